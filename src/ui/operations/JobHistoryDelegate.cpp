/*
 * Draws the source, status and delivery cells of the job history as badges and leaves the other
 * columns to the standard delegate. Source and status come from the cell's display text, delivery
 * from two extra model roles. sizeHint() makes rows tall enough for the badges paint() draws.
 */
#include "ui/operations/JobHistoryDelegate.h"

#include <QApplication>
#include <QPainter>

#include "ui/common/JobBadgeWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/operations/JobHistoryModel.h"

namespace mevo {
namespace {

constexpr int kInset = 4;
constexpr int kGap = 6;

}  // namespace

void JobHistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int column = index.column();
    if (column != JobHistoryModel::source && column != JobHistoryModel::status && column != JobHistoryModel::delivery) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // These columns skip the base paint(), so the background is drawn here, before anything that
    // goes on top.
    paintBackground(painter, option, index);

    QRect area = option.rect.adjusted(kInset, 0, -kInset, 0);
    // The view's painter is shared between cells; font and pen changes must be undone by the
    // restore() below.
    painter->save();
    painter->setFont(option.font);
    if (column == JobHistoryModel::source) {
        paintBadge(*painter, area, sourceBadgeContent(index.data().toString()), option.palette);
    } else if (column == JobHistoryModel::status) {
        paintBadge(*painter, area, statusBadgeContent(index.data().toString()), option.palette);
    } else {
        const QVariant route = index.data(JobHistoryModel::routeRole);
        const QVariant destination = index.data(JobHistoryModel::destinationRole);
        const QColor secondary = toneColor(TextTone::secondary, option.palette);
        // With neither role set, the cell shows its display text instead.
        if (!route.isValid() && !destination.isValid()) {
            painter->setPen(secondary);
            painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        } else {
            if (route.isValid()) {
                const auto content = routeBadgeContent(RemotePrintRoute::Value(route.toInt()));
                paintBadge(*painter, area, content, option.palette);
                // Moves only the left edge: from 104, a 50 px badge and the gap put the
                // destination at 160.
                area.setLeft(area.left() + badgeSize(content, option.font).width() + kGap);
            }
            // A wide badge can use up the cell, leaving no room for text.
            if (destination.isValid() && area.width() > 0) {
                QFont caption = option.font;
                caption.setPointSizeF(caption.pointSizeF() * 0.9);
                painter->setFont(caption);
                painter->setPen(secondary);
                const QString elided = QFontMetrics(caption).elidedText(destination.toString(), Qt::ElideRight, area.width());
                painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, elided);
            }
        }
    }
    painter->restore();
}

QSize JobHistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height matters, so any letter serves: a 16 px badge asks for 24.
    const int badgeHeight = badgeSize({QStringLiteral("X"), {}, {}}, option.font).height() + 2 * kInset;
    size.setHeight(std::max(size.height(), badgeHeight));
    return size;
}

}  // namespace mevo
