#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <vector>

#include "state/DeviceList.h"

namespace mevo {

// The kiosks of the devices list. Each row's display text is the kiosk id, its description
// the dot's word ("Online"/"Offline"), OnlineRole the flag and SubtitleRole the line below.
class DeviceListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { OnlineRole = Qt::UserRole + 1, SubtitleRole };

    using QAbstractListModel::QAbstractListModel;
    // Same ids: only the changed rows are redrawn (the selection stays); else a reset.
    void setRows(std::vector<DeviceRow> rows);
    const std::vector<DeviceRow>& rows() const { return rows_; }
    int rowOf(const std::string& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<DeviceRow> rows_;
};

// A row: the status dot, then the id (cut in the middle) over the subtitle.
class DeviceRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The dot's colour: green online, else the secondary text colour, faded.
QColor deviceDotColor(bool online, const QPalette& palette);

}  // namespace mevo
