/*
 * Gives image tiles their size, their click handling for the remove mark and their focus outline.
 * Subclasses supply the mark's rectangle and a fallback size; tileOf ties them together, since
 * painting and hit testing must use the same rectangle.
 */
#include "ui/themebuilder/ImageTileDelegate.h"

#include <QPainter>
#include <QStyle>

#include "ui/themebuilder/AdaptiveGridView.h"
#include "ui/themebuilder/ImageTiles.h"

namespace mevo {

QSize ImageTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    if (const auto* grid = qobject_cast<const AdaptiveGridView*>(option.widget)) return grid->tileSize();
    return fallbackSize(option.font);
}

QRect ImageTileDelegate::tileOf(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Anchored top left and cut to the cell: a 150 by 140 hint in a 170 by 120 cell gives a 150 by
    // 120 tile.
    return {option.rect.topLeft(), sizeHint(option, index).boundedTo(option.rect.size())};
}

bool ImageTileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (imagetiles::isMarkClick(event, markOf(tileOf(option, index)))) {
        Q_EMIT removeRequested(index);
        // Returning true marks the release as handled, so the base delegate does not see it.
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void ImageTileDelegate::paintFocus(QPainter& painter, const QStyleOptionViewItem& option, const QRect& tile) {
    const bool focused = option.state & QStyle::State_HasFocus;
    if (!focused && !(option.state & QStyle::State_Selected)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Solid marks the focused tile, dotted one that is merely selected.
    painter.setPen(QPen(option.palette.color(QPalette::Highlight), 2, focused ? Qt::SolidLine : Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(tile).adjusted(1, 1, -1, -1), 8, 8);
    painter.restore();
}

}  // namespace mevo
