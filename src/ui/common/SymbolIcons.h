#pragma once

#include <QIcon>
#include <string_view>
#include <vector>

namespace mevo {

// The icon of a symbol name as the state and the views use them ("server.rack", "printer"):
// the desktop theme's icon of the mapped freedesktop name, else the image built into the
// program. A null icon for a name the table does not know.
QIcon symbolIcon(std::string_view symbol);

// Every symbol name the table knows.
std::vector<std::string_view> knownSymbols();

}  // namespace mevo
