#pragma once

#include <QStyledItemDelegate>

namespace mevo {

// Draws the registrations table: the e-mail above the phone (smaller, secondary), the kiosk
// and time in the secondary colour, and the status as a badge at the cell's right.
class RegistrationsDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Two lines of text with room around them: every row has this height.
    static int rowHeight(const QFont& font);
};

}  // namespace mevo
