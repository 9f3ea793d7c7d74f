/*
 * Lists the assets of one set and paints each as a framed tile with picture, label, pixel size and
 * language badge. setAssets filters and sorts the library into the list handed to the model, whose
 * rows then stay fixed; only the pictures can change, which thumbnailsChanged reports. The
 * delegate reads it all through the model's roles, and an empty text drops that part of the tile.
 * tileHeight and paint add up the same parts, so a change to one needs the other.
 */
#include "ui/themebuilder/LibraryAssetGrid.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <iterator>

#include "models/ScreenArtworkCatalog.h"
#include "ui/common/Badge.h"
#include "ui/common/OutsideText.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ImageTiles.h"

namespace mevo {
namespace {

constexpr int kPadding = 6;
constexpr int kGap = 4;
constexpr int kLabelLines = 2;

QRect pictureArea(const QRect& tile) {
    // Inset by the padding on three sides: a tile 150 wide has a picture area of 138 by 72
    // starting at 6, 6.
    return {tile.left() + kPadding, tile.top() + kPadding, tile.width() - 2 * kPadding,
            LibraryAssetDelegate::kPictureHeight};
}

QString sizeText(const MediaAsset& asset) {
    // Both sides must be known; one alone gives no text.
    if (!asset.pixelWidth || !asset.pixelHeight) return {};
    return QString("%1 \u00D7 %2").arg(*asset.pixelWidth).arg(*asset.pixelHeight);
}

QString languageText(const MediaAsset& asset) {
    // No language means the base image, and the empty text leaves the tile without a badge.
    if (!asset.language) return {};
    return *asset.language == "es" ? QStringLiteral("Spanish") : QStringLiteral("French");
}

BadgeContent languageBadge(const QString& text) { return {text, {}, BadgeLook{TextTone::blue}}; }

}  // namespace

LibrarySetModel::LibrarySetModel(std::vector<MediaAsset> assets, Thumbnail thumbnail, QObject* parent)
    : QAbstractListModel(parent), assets_(std::move(assets)), thumbnail_(std::move(thumbnail)) {}

std::vector<MediaAsset> LibrarySetModel::setAssets(const std::vector<MediaAsset>& library, const std::string& setName) {
    std::vector<MediaAsset> assets;
    std::copy_if(library.begin(), library.end(), std::back_inserter(assets),
                 [&](const MediaAsset& asset) { return asset.setName == setName; });
    // UTF-8 byte order is code-point order.
    std::stable_sort(assets.begin(), assets.end(),
                     [](const MediaAsset& a, const MediaAsset& b) { return a.slotKey < b.slotKey; });
    return assets;
}

void LibrarySetModel::thumbnailsChanged() {
    // An empty list has no first or last row to name, so nothing is emitted. Naming ThumbnailRole
    // tells views that the texts are unchanged.
    if (!assets_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {ThumbnailRole});
}

int LibrarySetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(assets_.size());
}

QVariant LibrarySetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& asset = assets_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return QString::fromStdString(ScreenArtworkCatalog::slotLabel(asset.slotKey));
    case IdRole: return QString::fromStdString(asset.id);
    case SizeTextRole: return sizeText(asset);
    case LanguageRole: return languageText(asset);
    // Calling an empty std::function throws, so a model made without one answers with a null
    // image.
    case ThumbnailRole: return thumbnail_ ? thumbnail_(asset) : QImage();
    case RemoveNameRole:
        return QStringLiteral("Remove ") + QString::fromStdString(ScreenArtworkCatalog::slotLabel(asset.slotKey));
    case Qt::ToolTipRole: return plainTextToolTip(QString::fromStdString(asset.slotKey));
    // What Delete (or the mark) does to the tile.
    case Qt::AccessibleDescriptionRole: return QStringLiteral("Remove this image from the library");
    default: return {};
    }
}

int LibraryAssetDelegate::tileHeight(const QFont& font) {
    const QFont caption = imagetiles::captionFont(font);
    const int line = QFontMetrics(caption).height();
    // Measured with a sample badge, so tiles with and without a language come out equally high.
    const int badge = badgeSize(languageBadge("Spanish"), caption).height();
    // With a line height of 14 and a badge 18 high: 6 + 72 + 4 + 28 + 4 + 18 + 6 = 138.
    return kPadding + kPictureHeight + kGap + kLabelLines * line + kGap + std::max(line, badge) + kPadding;
}

// Measured from the inset picture, not the tile's edge: for a tile 150 wide at 0, 0 the mark
// starts at 120, 10.
QRect LibraryAssetDelegate::removeMarkRect(const QRect& tile) { return imagetiles::removeMarkRect(pictureArea(tile)); }

QSize LibraryAssetDelegate::fallbackSize(const QFont& font) const { return {150, tileHeight(font)}; }

void LibraryAssetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QRect tile = tileOf(option, index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor frame = toneColor(TextTone::secondary, option.palette);
    frame.setAlphaF(0.35);
    painter->setPen(QPen(frame, 1));
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1-wide pen on whole pixels and keeps the frame inside the
    // tile.
    painter->drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->restore();

    const QRect picture = pictureArea(tile);
    imagetiles::paintPicture(*painter, picture, index.data(LibrarySetModel::ThumbnailRole).value<QImage>(),
                             option.palette);
    imagetiles::paintRemoveMark(*painter, removeMarkRect(tile));

    const QFont caption = imagetiles::captionFont(option.font);
    const int line = QFontMetrics(caption).height();
    const int inner = tile.width() - 2 * kPadding;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    // QRect::bottom() is the last row inside the picture, hence the + 1: for a tile at 0 the
    // picture ends at 77 and the label starts at 82.
    const int labelTop = picture.bottom() + 1 + kGap;
    imagetiles::paintCaption(*painter, QRect(tile.left() + kPadding, labelTop, inner, kLabelLines * line),
                             index.data(Qt::DisplayRole).toString(), caption, kLabelLines);
    painter->restore();

    // The size and the badge share a centred row.
    const QString size = index.data(LibrarySetModel::SizeTextRole).toString();
    const QString language = index.data(LibrarySetModel::LanguageRole).toString();
    // Steps over both label lines even when the label took one, so the bottom rows of neighbouring
    // tiles line up; the height paintCaption returns is not used for that reason.
    const int rowTop = labelTop + kLabelLines * line + kGap;
    const int sizeWidth = size.isEmpty() ? 0 : QFontMetrics(caption).horizontalAdvance(size);
    const QSize badge = language.isEmpty() ? QSize() : badgeSize(languageBadge(language), caption);
    // Without a language the badge is a default QSize with height -1, so the text line sets the
    // row's height.
    const int rowHeight = std::max(line, badge.height());
    // The gap counts only when there are two parts to separate.
    const int spacing = size.isEmpty() || language.isEmpty() ? 0 : 6;
    // In a tile 150 wide, a size text of 60, the gap of 6 and a badge of 44 leave 40 over; the
    // text starts at 20 and the badge at 86.
    int x = tile.left() + (tile.width() - sizeWidth - spacing - badge.width()) / 2;
    painter->save();
    if (!size.isEmpty()) {
        painter->setFont(caption);
        painter->setPen(toneColor(TextTone::secondary, option.palette));
        painter->drawText(QRect(x, rowTop, sizeWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, size);
        x += sizeWidth + spacing;
    }
    if (!language.isEmpty()) {
        paintBadge(*painter, QRect(x, rowTop, badge.width(), rowHeight), languageBadge(language), option.palette);
    }
    painter->restore();
    // Drawn last, since the outline runs along the frame and would otherwise be covered by it.
    paintFocus(*painter, option, tile);
}

}  // namespace mevo
