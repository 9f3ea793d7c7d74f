#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "services/cloud/EntitlementGrant.h"

class QTableView;

namespace mevo {

// The grants waiting to be sent: photo code and sale.
class PendingGrantsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;
    void setGrants(std::vector<EntitlementGrant> grants);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<EntitlementGrant> grants_;
};

// The sent history, newest first: photo code, sale, sale id ("—" without one) and when,
// as short date and time with seconds in the user's locale.
class SentGrantsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;
    void setHistory(std::vector<SentGrant> history);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<SentGrant> history_;
};

// A table of either model: its first column takes the room left, the others keep their
// widths; shaded alternate rows; tall enough for every row, so the pane scrolls instead.
QTableView* grantTable(QAbstractTableModel* model, const std::vector<int>& fixedWidths, QWidget* parent);
// Keeps the table as tall as its rows after a load.
void fitTableHeight(QTableView* table);

}  // namespace mevo
