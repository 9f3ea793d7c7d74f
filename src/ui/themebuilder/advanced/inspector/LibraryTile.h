#pragma once

#include <QAbstractButton>
#include <QImage>

#include "models/MediaLibraryIndex.h"

class QLabel;
class QProgressBar;

namespace mevo {

// One library image offered for the element ("libraryTile_" + asset id): its thumbnail (or a
// placeholder), its set name, and an orange mark when its pixels differ from the size the
// element is drawn at. Pressing it asks for the image to go on the element.
class LibraryTile : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kThumbnailHeight = 62;

    LibraryTile(const MediaAsset& asset, const std::string& slotKey, QWidget* parent = nullptr);

    const MediaAsset& asset() const { return asset_; }
    // A null image shows the placeholder.
    void showThumbnail(const QImage& image);
    QWidget* busyIndicator() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MediaAsset asset_;
    QLabel* thumbnail_ = nullptr;
    QProgressBar* busy_ = nullptr;
};

}  // namespace mevo
