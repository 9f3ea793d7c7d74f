#pragma once

#include <QAbstractListModel>
#include <QSize>
#include <vector>

#include "services/media/KioskFolderImages.h"
#include "ui/themebuilder/ImageTileDelegate.h"

namespace mevo {

class ScaledImageLoader;

// The selected folder's images for the Media Library pane's grid. Thumbnails come from the
// loader at the size the tiles ask for, so only the tiles drawn are ever decoded.
class KioskImageListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        PathRole = Qt::UserRole + 1,  // QString, the file's path
        ThumbnailRole,                // QImage, null while loading or when it does not decode
    };

    KioskImageListModel(ScaledImageLoader& loader, QObject* parent = nullptr);

    void setImages(std::vector<KioskImage> images);
    const std::vector<KioskImage>& images() const { return images_; }
    // What tiles decode to, in device pixels: the widest tile's picture area, cropped to it.
    void setThumbnailSize(QSize size) { thumbnailSize_ = size; }
    QSize thumbnailSize() const { return thumbnailSize_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ScaledImageLoader& loader_;
    std::vector<KioskImage> images_;
    QSize thumbnailSize_{160, 90};
};

// A tile of the pane's grid: the picture filling a 90-point area, the remove mark, the file
// name under it.
class KioskImageDelegate : public ImageTileDelegate {
    Q_OBJECT

public:
    static constexpr int kPictureHeight = 90;

    using ImageTileDelegate::ImageTileDelegate;

    // The tile's height for captions in `font`.
    static int tileHeight(const QFont& font);
    // Where the remove mark of the tile at `tile` is.
    static QRect removeMarkRect(const QRect& tile);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QRect markOf(const QRect& tile) const override { return removeMarkRect(tile); }
    QSize fallbackSize(const QFont& font) const override;
};

}  // namespace mevo
