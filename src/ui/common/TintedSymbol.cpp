/*
 * Recolours symbols for places where the icon's own colour does not fit, by painting over the
 * pixmap that symbolIcon yields. The two icon builders combine tinted and untouched pixmaps under
 * Qt's icon modes, so the widget that draws the icon picks the right one by its state.
 */
#include "ui/common/TintedSymbol.h"

#include <QPainter>

#include "ui/common/SymbolIcons.h"

namespace mevo {

QPixmap tintedSymbol(std::string_view symbol, const QColor& color, int side) {
    QPixmap pixmap = symbolIcon(symbol).pixmap(side, side);
    // A QPainter cannot draw on a null pixmap, so an unknown symbol leaves here.
    if (pixmap.isNull()) return pixmap;
    QPainter painter(&pixmap);
    // Keeps the symbol's shape and coverage, replaces its colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The fill's alpha is multiplied by the pixel's: an opaque colour over an edge pixel of alpha
    // 128 stays at 128, and empty pixels stay empty.
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

QIcon tintedSymbolIcon(std::string_view symbol, const QColor& color, int side) {
    QIcon icon;
    // addPixmap ignores a null pixmap, so an unknown symbol ends as a null icon.
    icon.addPixmap(tintedSymbol(symbol, color, side), QIcon::Normal);
    icon.addPixmap(symbolIcon(symbol).pixmap(side, side, QIcon::Disabled), QIcon::Disabled);
    return icon;
}

QIcon symbolIconForRows(std::string_view symbol, const QColor& selected, int side) {
    const QIcon own = symbolIcon(symbol);
    if (own.isNull()) return own;
    QIcon icon;
    icon.addPixmap(own.pixmap(side, side), QIcon::Normal);
    icon.addPixmap(own.pixmap(side, side, QIcon::Disabled), QIcon::Disabled);
    icon.addPixmap(tintedSymbol(symbol, selected, side), QIcon::Selected);
    return icon;
}

}  // namespace mevo
