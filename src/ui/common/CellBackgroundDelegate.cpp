/*
 * Draws an item cell through the widget's style with its text and icon removed, leaving room for a
 * subclass's own painting.
 */
#include "ui/common/CellBackgroundDelegate.h"

#include <QApplication>

namespace mevo {

void CellBackgroundDelegate::paintBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Must follow initStyleOption, which fills both from the model.
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
}

}  // namespace mevo
