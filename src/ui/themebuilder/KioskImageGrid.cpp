/*
 * Lists a folder's images as a model and paints each as a tile with picture, remove mark and file
 * name. Painting drives the loading: paint asks the model for ThumbnailRole, and data passes the
 * path and the current thumbnail size to the loader. Until the loader reports an image ready, the
 * model answers null and the tile shows the placeholder.
 */
#include "ui/themebuilder/KioskImageGrid.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/common/OutsideText.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/ImageTiles.h"

namespace mevo {
namespace {

constexpr int kCaptionGap = 4;
constexpr int kCaptionLines = 2;

QRect pictureArea(const QRect& tile) { return {tile.left(), tile.top(), tile.width(), KioskImageDelegate::kPictureHeight}; }

}  // namespace

KioskImageListModel::KioskImageListModel(ScaledImageLoader& loader, QObject* parent)
    : QAbstractListModel(parent), loader_(loader) {}

void KioskImageListModel::setImages(std::vector<KioskImage> images) {
    // The reset must enclose the swap: views drop their indexes and selection, which would
    // otherwise point at rows of the old list.
    beginResetModel();
    images_ = std::move(images);
    endResetModel();
}

int KioskImageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(images_.size());
}

QVariant KioskImageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto& image = images_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return QString::fromStdString(image.name);
    case Qt::ToolTipRole: return plainTextToolTip(QString::fromStdString(image.name));
    case PathRole: return QString::fromStdString(image.path.string());
    case ThumbnailRole: {
        const auto loaded =
            loader_.image(QString::fromStdString(image.path.string()), thumbnailSize_, ImageFit::fillCrop);
        // Loading and failed states both become a null image, which paintPicture draws as the
        // placeholder.
        return loaded.state == ScaledImageLoader::State::ready ? loaded.image : QImage();
    }
    default: return {};
    }
}

int KioskImageDelegate::tileHeight(const QFont& font) {
    // Room for two caption lines is reserved whatever the name's length, so tiles in one font are
    // equally high: with a line height of 14 this is 90 + 4 + 28 = 122.
    return kPictureHeight + kCaptionGap + kCaptionLines * QFontMetrics(imagetiles::captionFont(font)).height();
}

// Used by paint and, through markOf, by the click test, so the two cannot drift apart.
QRect KioskImageDelegate::removeMarkRect(const QRect& tile) { return imagetiles::removeMarkRect(pictureArea(tile)); }

QSize KioskImageDelegate::fallbackSize(const QFont& font) const { return {140, tileHeight(font)}; }

// Order matters here: the mark goes over the picture, and the focus outline over everything.
void KioskImageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect tile = tileOf(option, index);
    imagetiles::paintPicture(*painter, pictureArea(tile), index.data(KioskImageListModel::ThumbnailRole).value<QImage>(),
                             option.palette, imagetiles::PictureFit::fill);
    imagetiles::paintRemoveMark(*painter, removeMarkRect(tile));
    painter->save();
    painter->setPen(toneColor(TextTone::secondary, option.palette));
    // The caption starts below picture and gap, at 94 from the tile's top, and takes what height
    // remains.
    imagetiles::paintCaption(*painter,
                             QRect(tile.left(), tile.top() + kPictureHeight + kCaptionGap, tile.width(),
                                   tile.height() - kPictureHeight - kCaptionGap),
                             index.data(Qt::DisplayRole).toString(), imagetiles::captionFont(option.font), kCaptionLines);
    painter->restore();
    paintFocus(*painter, option, tile);
}

}  // namespace mevo
