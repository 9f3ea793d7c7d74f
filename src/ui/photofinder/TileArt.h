#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace mevo {

// What the pane's code sections and photo tiles draw besides the photos, made once per look
// and then only copied: symbol icons, tinted symbols (stars, marks) and the placeholder of a
// tile size. A section built as it scrolls in then decodes no symbol file.
class TileArt {
public:
    // One icon per symbol: its copies share the pixmaps drawn at each size.
    const QIcon& icon(std::string_view name);
    const QPixmap& symbol(std::string_view name, const QColor& colour, int side);
    // A box of `colour` with a small still progress ring, the corners of a tile.
    const QPixmap& placeholder(QSize size, qreal ratio, const QColor& fill, const QColor& ring);

private:
    std::map<std::string, QIcon, std::less<>> icons_;
    std::map<std::tuple<std::string, QRgb, int>, QPixmap> symbols_;
    // A few tile sizes: the strip's and the grid's last ones (its size control moves).
    std::map<std::tuple<int, int, qreal, QRgb, QRgb>, QPixmap> placeholders_;
};

}  // namespace mevo
