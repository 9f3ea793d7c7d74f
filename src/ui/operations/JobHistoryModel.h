#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "models/JobHistoryRecords.h"

namespace mevo {

// The job history's rows, in the order the database answered them. Source, Status and
// Delivery are drawn as badges by JobHistoryDelegate from the roles below.
class JobHistoryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { time, jobId, order, code, kiosk, source, delivery, status, kColumnCount };
    enum Role {
        // The job's route (RemotePrintRoute's value as int); invalid when it has none.
        routeRole = Qt::UserRole + 1,
        // The destination text; invalid when there is none.
        destinationRole,
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setJobs(std::vector<JobRecord> jobs);
    const std::vector<JobRecord>& jobs() const { return jobs_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant deliveryData(const JobRecord& job, int role) const;

    std::vector<JobRecord> jobs_;
};

}  // namespace mevo
