#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "models/RemoteOrderGroup.h"
#include "ui/remoteprints/RemoteJobThumbnail.h"

namespace mevo {

class BackgroundTask;

// The remote prints pane's orders, one row per order in the order loaded. Thumbnail, Code,
// Delivery and Status are drawn by RemoteOrdersDelegate from the roles below. A row's
// picture is read when the view first asks for it (rows on screen), off the UI thread on a
// small pool of the model's own, so a reload of hundreds of orders never queues ahead of
// the settings writes and reads the panes share; it is kept until the next load. Decodes of
// a load replaced meanwhile are skipped before they start.
class RemoteOrdersModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { thumbnail, time, orderId, code, prints, products, delivery, accountLocation, status, kColumnCount };
    enum Role {
        thumbnailRole = Qt::UserRole + 1,  // QImage; null while loading or when there is none
        tableRole,                         // the order's table; invalid when it has none
        routesRole,                        // QVariantList of RemotePrintRoute values as int
    };
    // The picture's frame in the table.
    static constexpr QSize kThumbnailSize{44, 33};

    // `decodes` runs the picture reads (tests hold them); empty: a pool of two threads.
    explicit RemoteOrdersModel(RemoteJobThumbnail::ImagesFolder imagesFolder, QObject* parent = nullptr,
                               std::function<void(std::function<void()>)> decodes = {});
    ~RemoteOrdersModel() override;

    // Replaces the rows; their pictures are read for a screen of `devicePixelRatio`.
    void setGroups(std::vector<RemoteOrderGroup> groups, qreal devicePixelRatio);
    const std::vector<RemoteOrderGroup>& groups() const { return groups_; }
    // Pictures asked for and not yet read, of the current load.
    int pendingThumbnails() const { return pending_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant displayText(const RemoteOrderGroup& group, int column) const;
    QString accessibleText(const RemoteOrderGroup& group, int column) const;
    // Starts reading row's picture once; the view asks while painting it.
    void requestThumbnail(std::size_t row) const;

    std::unique_ptr<BackgroundTask> decodes_;
    RemoteJobThumbnail::ImagesFolder imagesFolder_;
    std::vector<RemoteOrderGroup> groups_;
    std::vector<QImage> thumbnails_;
    // Asked for during painting, which is const.
    mutable std::vector<bool> requested_;
    mutable int pending_ = 0;
    QSize pixels_;
    // The current load, read by decodes not yet started to skip a replaced one.
    std::shared_ptr<std::atomic<std::uint64_t>> load_ = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace mevo
