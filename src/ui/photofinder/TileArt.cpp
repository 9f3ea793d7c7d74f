/*
 * Keeps drawn art in maps keyed by what sets its look, so a repeated request is only a lookup. The
 * references returned point into those maps: icons and symbols stay as long as the object,
 * placeholders only until their map is full.
 */
#include "ui/photofinder/TileArt.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/common/SymbolIcons.h"
#include "ui/common/TintedSymbol.h"
#include "ui/photofinder/PhotoThumbnails.h"

namespace mevo {
namespace {

constexpr std::size_t kPlaceholderSizes = 4;

}  // namespace

const QIcon& TileArt::icon(std::string_view name) {
    if (const auto found = icons_.find(name); found != icons_.end()) return found->second;
    return icons_.emplace(std::string(name), symbolIcon(name)).first->second;
}

const QPixmap& TileArt::symbol(std::string_view name, const QColor& colour, int side) {
    const auto key = std::make_tuple(std::string(name), colour.rgba(), side);
    if (const auto found = symbols_.find(key); found != symbols_.end()) return found->second;
    return symbols_.emplace(key, tintedSymbol(name, colour, side)).first->second;
}

const QPixmap& TileArt::placeholder(QSize size, qreal ratio, const QColor& fill, const QColor& ring) {
    const auto key = std::make_tuple(size.width(), size.height(), ratio, fill.rgba(), ring.rgba());
    if (const auto found = placeholders_.find(key); found != placeholders_.end()) return found->second;
    // A fifth look drops all four kept ones, so don't hold an earlier reference across this call.
    if (placeholders_.size() >= kPlaceholderSizes) placeholders_.clear();
    // Sized in device pixels but painted in logical ones: a 110 x 74 tile at ratio 2 gets 220 x
    // 148 pixels.
    QPixmap box(size * ratio);
    box.setDevicePixelRatio(ratio);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile{QPointF(0, 0), QSizeF(size)};
    QPainterPath shape;
    shape.addRoundedRect(tile, PhotoThumbnails::kCornerRadius, PhotoThumbnails::kCornerRadius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(ring, 2));
    // Angles are in sixteenths of a degree: 270 degrees clockwise from 12 o'clock, leaving the top
    // left quarter open.
    painter.drawArc(QRectF(tile.center().x() - 7, tile.center().y() - 7, 14, 14), 90 * 16, -270 * 16);
    painter.end();
    return placeholders_.emplace(key, box).first->second;
}

}  // namespace mevo
