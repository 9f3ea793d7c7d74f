#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "models/ContactRecords.h"

namespace mevo {

// The loaded contacts and the rows the search and the "Pending only" switch leave of them,
// in the order the database answered (newest first). The contact cell and the status badge
// are drawn by RegistrationsDelegate from the roles below.
class RegistrationsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { code, contact, kiosk, time, status, kColumnCount };
    enum Role {
        emailRole = Qt::UserRole + 1,  // the e-mail line; invalid when not shown
        phoneRole,                     // the phone line; invalid when not shown
        statusRole,                    // RegistrationStatus as int
    };

    using QAbstractTableModel::QAbstractTableModel;

    // A new load: the filter stays as it is.
    void setRows(std::vector<ContactSummary> rows);
    void setFilter(const QString& search, bool pendingOnly);

    const std::vector<ContactSummary>& rows() const { return rows_; }
    const std::vector<ContactSummary>& shown() const { return shown_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // After every change of the loaded or the shown rows.
    void rowsChanged();

private:
    void refilter();

    std::vector<ContactSummary> rows_;
    std::vector<ContactSummary> shown_;
    QString search_;
    bool pendingOnly_ = false;
};

}  // namespace mevo
