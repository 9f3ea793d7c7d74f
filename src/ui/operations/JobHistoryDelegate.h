#pragma once

#include <QStyledItemDelegate>

namespace mevo {

// Draws the job history's Source and Status cells as badges, and its Delivery cell as the
// route badge followed by the destination, cut at its end, or a dash when it has neither.
class JobHistoryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace mevo
