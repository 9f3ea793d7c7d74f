#pragma once

#include "ui/common/CellBackgroundDelegate.h"

namespace mevo {

// Draws the job history's Source and Status cells as badges, and its Delivery cell as the
// route badge followed by the destination, cut at its end, or a dash when it has neither.
class JobHistoryDelegate : public CellBackgroundDelegate {
    Q_OBJECT

public:
    using CellBackgroundDelegate::CellBackgroundDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace mevo
