#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <string_view>

namespace mevo {

// A symbol drawn wholly in one colour (a green check mark, a red trash can), at `side` pixels.
QPixmap tintedSymbol(std::string_view symbol, const QColor& color, int side);
// The same as an icon whose disabled look is the platform's own greyed one.
QIcon tintedSymbolIcon(std::string_view symbol, const QColor& color, int side);
// The symbol as it is, and drawn in `selected` on a selected row of a list, where its own grey
// would vanish into the highlight. A null icon for an unknown symbol.
QIcon symbolIconForRows(std::string_view symbol, const QColor& selected, int side);

}  // namespace mevo
