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

}  // namespace mevo
