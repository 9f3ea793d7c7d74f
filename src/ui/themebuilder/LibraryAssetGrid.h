#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "models/MediaLibraryIndex.h"
#include "ui/themebuilder/ImageTileDelegate.h"

namespace mevo {

// One set's assets for the media library browser, by slot key in code-point order (assets
// with the same key keep the library's order).
class LibrarySetModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,  // QString
        SizeTextRole,               // QString "W × H", empty when a size is unknown
        LanguageRole,               // QString "Spanish", "French", or empty for the base image
        ThumbnailRole,              // QImage, null for the placeholder
        RemoveNameRole,             // QString, the remove mark's accessible name
    };
    // The asset's picture when one is ready; a null image shows the placeholder.
    using Thumbnail = std::function<QImage(const MediaAsset&)>;

    LibrarySetModel(std::vector<MediaAsset> assets, Thumbnail thumbnail, QObject* parent = nullptr);

    // The assets of `setName` from the library's list, in tile order.
    static std::vector<MediaAsset> setAssets(const std::vector<MediaAsset>& library, const std::string& setName);

    const std::vector<MediaAsset>& assets() const { return assets_; }
    // The pictures may have changed (a thumbnail pass ended, an image arrived).
    void thumbnailsChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<MediaAsset> assets_;
    Thumbnail thumbnail_;
};

// A framed tile: the 72-point picture with the remove mark, the element's label, the pixel
// size and the language badge.
class LibraryAssetDelegate : public ImageTileDelegate {
    Q_OBJECT

public:
    static constexpr int kPictureHeight = 72;

    using ImageTileDelegate::ImageTileDelegate;

    static int tileHeight(const QFont& font);
    static QRect removeMarkRect(const QRect& tile);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QRect markOf(const QRect& tile) const override { return removeMarkRect(tile); }
    QSize fallbackSize(const QFont& font) const override;
};

}  // namespace mevo
