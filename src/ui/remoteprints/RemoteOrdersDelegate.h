#pragma once

#include "ui/common/CellBackgroundDelegate.h"

namespace mevo {

// Draws the orders table's picture, its Code cell (codes over the table), its Delivery cell
// (one route badge per route, or a dash) and its Status badge.
class RemoteOrdersDelegate : public CellBackgroundDelegate {
    Q_OBJECT

public:
    using CellBackgroundDelegate::CellBackgroundDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace mevo
