#pragma once

#include <QStyledItemDelegate>

namespace mevo {

// A tile of an AdaptiveGridView with a picture area and a remove mark in its top-right
// corner: sized by the grid, a click on the mark reported instead of reaching the view.
class ImageTileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

Q_SIGNALS:
    void removeRequested(const QModelIndex& index);

protected:
    // Where the item's tile is drawn within the rectangle the view gives it.
    QRect tileOf(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual QRect markOf(const QRect& tile) const = 0;
    // The size outside a grid (a plain list view).
    virtual QSize fallbackSize(const QFont& font) const = 0;
    // The keyboard's mark on the current or selected tile, painted last.
    static void paintFocus(QPainter& painter, const QStyleOptionViewItem& option, const QRect& tile);
};

}  // namespace mevo
