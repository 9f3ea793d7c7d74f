/*
 * Paints four of the orders table's columns itself and leaves the others to the base delegate.
 * paint draws the cell's background first and then picks the content by column, taking picture,
 * table and routes from the model's own roles and plain texts from the display role. Nothing is
 * kept between calls, so what a cell shows depends on the index and the option alone.
 */
#include "ui/remoteprints/RemoteOrdersDelegate.h"

#include <QApplication>
#include <algorithm>
#include <QPainter>

#include "ui/common/JobBadgeWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/remoteprints/RemoteOrdersModel.h"
#include "ui/remoteprints/RemoteThumbnailImage.h"

namespace mevo {
namespace {

constexpr int kInset = 4;
constexpr int kBadgeGap = 4;

using M = RemoteOrdersModel;

void drawElided(QPainter& painter, const QRect& area, const QString& text, const QFont& font, int flags) {
    // The same font draws and measures the text; otherwise the ellipsis would come too early or
    // too late.
    painter.setFont(font);
    painter.drawText(area, flags, QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width()));
}

void paintCode(QPainter& painter, const QRect& area, const QStyleOptionViewItem& option, const QModelIndex& index) {
    QFont bold = option.font;
    bold.setBold(true);
    const QVariant table = index.data(M::tableRole);
    const bool selected = option.state & QStyle::State_Selected;
    painter.setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    if (!table.isValid()) {
        drawElided(painter, area, index.data().toString(), bold, Qt::AlignVCenter | Qt::AlignLeft);
        return;
    }
    QFont caption = bold;
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    const int codeHeight = QFontMetrics(bold).height();
    const int tableHeight = QFontMetrics(caption).height();
    // Both lines are centred as one block: in an area 41 high with lines of 16 and 14, the block
    // starts (41 - 30) / 2 = 5 below the top.
    const int top = area.top() + (area.height() - codeHeight - tableHeight) / 2;
    drawElided(painter, QRect(area.left(), top, area.width(), codeHeight), index.data().toString(), bold,
               Qt::AlignVCenter | Qt::AlignLeft);
    // On a selected row the pen stays at the highlighted text colour set above, so the table line
    // keeps its contrast with the highlight.
    if (!selected) painter.setPen(toneColor(TextTone::secondary, option.palette));
    drawElided(painter, QRect(area.left(), top + codeHeight, area.width(), tableHeight),
               QApplication::translate("RemoteOrdersModel", "Table %1").arg(table.toString()), caption,
               Qt::AlignVCenter | Qt::AlignLeft);
}

}  // namespace

void RemoteOrdersDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int column = index.column();
    if (column != M::thumbnail && column != M::code && column != M::delivery && column != M::status) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    paintBackground(painter, option, index);

    QRect area = option.rect.adjusted(kInset, 0, -kInset, 0);
    // The view shares one painter between cells, so the pen and font changed below are undone by
    // the restore at the end.
    painter->save();
    painter->setFont(option.font);
    switch (column) {
    case M::thumbnail: {
        QRectF frame(QPointF(), QSizeF(M::kThumbnailSize));
        frame.moveCenter(QRectF(option.rect).center());
        paintRemoteThumbnail(*painter, frame, index.data(M::thumbnailRole).value<QImage>(), option.palette);
        break;
    }
    case M::code: paintCode(*painter, area, option, index); break;
    case M::status: paintBadge(*painter, area, statusBadgeContent(index.data().toString()), option.palette); break;
    case M::delivery: {
        const QVariantList routes = index.data(M::routesRole).toList();
        if (routes.isEmpty()) {
            painter->setPen(toneColor(TextTone::secondary, option.palette));
            painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
            break;
        }
        for (const QVariant& value : routes) {
            if (area.width() <= 0) break;
            const auto content = routeBadgeContent(RemotePrintRoute::Value(value.toInt()));
            paintBadge(*painter, area, content, option.palette);
            // setLeft keeps the right edge, so the area shrinks: a badge 60 wide moves the left
            // edge by 64. The loop ends once no width is left.
            area.setLeft(area.left() + badgeSize(content, option.font).width() + kBadgeGap);
        }
        break;
    }
    default: break;
    }
    painter->restore();
}

QSize RemoteOrdersDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are at least 33 + 2 * 4 = 41 high, and taller when the base hint asks for more.
    size.setHeight(std::max(size.height(), M::kThumbnailSize.height() + 2 * kInset));
    return size;
}

}  // namespace mevo
