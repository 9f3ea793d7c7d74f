#pragma once

#include <QStyledItemDelegate>

namespace mevo {

// A delegate that draws some cells itself (badges, pictures) over the row's own background.
class CellBackgroundDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The cell's background as the style draws it (selection, alternate rows), without text.
    void paintBackground(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace mevo
