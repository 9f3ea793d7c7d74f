/*
 * Serves a list of job records to a view as a read-only table, one row per job. setJobs replaces
 * the whole list, and data answers from the record at the index's row. The Delivery column hands
 * its roles to deliveryData, which reads the record's optional route and destination; the other
 * columns are settled in data itself. A missing order, or a delivery with neither part, displays a
 * dash, and roles that do not apply get an invalid QVariant.
 */
#include "ui/operations/JobHistoryModel.h"

#include <QFontDatabase>

#include "ui/common/ElidedLabel.h"
#include "ui/common/JobBadgeWidgets.h"

namespace mevo {
namespace {

const QString kNone = QStringLiteral("\u2014");

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

void JobHistoryModel::setJobs(std::vector<JobRecord> jobs) {
    // The swap must sit between the two reset calls: the reset makes attached views drop their old
    // indexes and selection and read the row count again.
    beginResetModel();
    jobs_ = std::move(jobs);
    endResetModel();
}

int JobHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(jobs_.size());
}

int JobHistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant JobHistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const JobRecord& job = jobs_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    // Must come before the display switch below, which has no case for this column and would
    // answer with an invalid value.
    if (column == delivery) return deliveryData(job, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (column) {
        case time: return text(timeOfDayPart(job.createdAt));
        case jobId: return text(job.jobId);
        case order: return job.orderId ? text(*job.orderId) : kNone;
        case code: return text(job.code);
        case kiosk: return text(job.kioskId);
        case source: return text(job.source);
        case status: return text(job.status);
        default: return {};
        }
    }
    if (role == Qt::FontRole) {
        if (column == time || column == jobId || column == order) {
            QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setPointSizeF(font.pointSizeF() * 0.9);
            return font;
        }
        if (column == code) {
            QFont font;
            font.setBold(true);
            return font;
        }
    }
    if (role == Qt::ToolTipRole && (column == jobId || column == order)) {
        // Taken from the display text, so a job without an order shows the dash here too.
        return plainTextToolTip(data(index, Qt::DisplayRole).toString());
    }
    return {};
}

QVariant JobHistoryModel::deliveryData(const JobRecord& job, int role) const {
    const auto route = job.route();
    const auto destination = job.destination();
    switch (role) {
    case routeRole: return route ? QVariant(static_cast<int>(RemotePrintRoute::Value(*route))) : QVariant();
    case destinationRole: return destination ? QVariant(text(*destination)) : QVariant();
    case Qt::ToolTipRole: return destination ? QVariant(plainTextToolTip(text(*destination))) : QVariant();
    // The dash is given only when both parts are absent. With either one the text is empty, and
    // the content comes through routeRole and destinationRole instead.
    case Qt::DisplayRole: return !route && !destination ? kNone : QString();
    case Qt::AccessibleTextRole: {
        if (!route && !destination) return tr("No delivery details");
        QStringList parts;
        // A route and a destination are joined by a comma; with just one of them no separator
        // appears.
        if (route) parts << routeAccessibleName(*route);
        if (destination) parts << text(*destination);
        return parts.join(QStringLiteral(", "));
    }
    default: return {};
    }
}

QVariant JobHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case time: return tr("Time");
    case jobId: return tr("Job ID");
    case order: return tr("Order");
    case code: return tr("Code");
    case kiosk: return tr("Kiosk");
    case source: return tr("Source");
    case delivery: return tr("Delivery");
    case status: return tr("Status");
    default: return {};
    }
}

}  // namespace mevo
