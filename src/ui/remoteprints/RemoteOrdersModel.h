#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

#include "models/RemoteOrderGroup.h"
#include "ui/remoteprints/RemoteJobThumbnail.h"

namespace mevo {

class BackgroundTask;

// The remote prints pane's orders, one row per order in the order loaded. Thumbnail, Code,
// Delivery and Status are drawn by RemoteOrdersDelegate from the roles below. Each row's
// picture is read once per load, off the UI thread, and kept until the next load.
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

    RemoteOrdersModel(BackgroundTask& tasks, RemoteJobThumbnail::ImagesFolder imagesFolder, QObject* parent = nullptr);

    // Replaces the rows and reads their pictures for a screen of `devicePixelRatio`.
    void setGroups(std::vector<RemoteOrderGroup> groups, qreal devicePixelRatio);
    const std::vector<RemoteOrderGroup>& groups() const { return groups_; }
    int pendingThumbnails() const { return pending_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant displayText(const RemoteOrderGroup& group, int column) const;
    QString accessibleText(const RemoteOrderGroup& group, int column) const;
    void loadThumbnails(qreal devicePixelRatio);

    BackgroundTask& tasks_;
    RemoteJobThumbnail::ImagesFolder imagesFolder_;
    std::vector<RemoteOrderGroup> groups_;
    std::vector<QImage> thumbnails_;
    std::uint64_t load_ = 0;
    int pending_ = 0;
};

}  // namespace mevo
