/*
 * Paints the cells of the registrations table, choosing by column. Kiosk and time keep the
 * standard drawing in a quieter colour, contact and status get the style's background with their
 * own content on top, and other columns go to the base class unchanged. Contact and status values
 * come from the model through its roles. The row height is computed from the same two font sizes
 * that the contact cell is painted with, so these must change together.
 */
#include "ui/settings/RegistrationsDelegate.h"

#include <QApplication>
#include <QPainter>

#include "ui/common/Badge.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"
#include "ui/settings/RegistrationRows.h"
#include "ui/settings/RegistrationsModel.h"

namespace mevo {
namespace {

// Used left and right of painted content, and above and below the two lines in rowHeight.
constexpr int kInset = 6;

// Expects a font sized in points, since pointSizeF is -1 for one sized in pixels. A 10-point font
// gives 9.5 at 0.95.
QFont smaller(const QFont& font, double factor) {
    QFont out = font;
    out.setPointSizeF(font.pointSizeF() * factor);
    return out;
}

// The symbol in the badge's own colour, so the badge reads as one mark.
QIcon inTone(const QIcon& icon, const QColor& colour) {
    QPixmap pixmap = icon.pixmap(32, 32);
    // There is nothing to paint on in a null pixmap, so the icon is returned as it came.
    if (pixmap.isNull()) return icon;
    QPainter painter(&pixmap);
    // SourceIn keeps the symbol's transparency and replaces its colour, so the fill lands only
    // where the symbol has pixels.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return QIcon(pixmap);
}

BadgeContent registrationBadgeContent(RegistrationStatus status, const QPalette& palette) {
    const RegistrationBadge badge = registrationBadge(status);
    return {badge.title, inTone(symbolIcon(badge.symbol), toneColor(badge.tone, palette)), {badge.tone, 0.15}};
}

// The row's background as the style draws it, without the text.
void paintBackground(QPainter* painter, QStyleOptionViewItem option) {
    // The option is passed by value, so clearing its text leaves the caller's copy intact.
    option.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
}

}  // namespace

int RegistrationsDelegate::rowHeight(const QFont& font) {
    // With line heights of 16 and 14 this gives 16 + 14 + 12 = 42.
    return QFontMetrics(smaller(font, 0.95)).height() + QFontMetrics(smaller(font, 0.85)).height() + 2 * kInset;
}

void RegistrationsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int column = index.column();
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QColor secondary = toneColor(TextTone::secondary, option.palette);
    if (column == RegistrationsModel::kiosk || column == RegistrationsModel::time) {
        // Only the normal text colour changes; the palette's highlighted text colour for selected
        // rows is left as it was.
        item.palette.setColor(QPalette::Text, secondary);
        QStyledItemDelegate::paint(painter, item, index);
        return;
    }
    if (column != RegistrationsModel::contact && column != RegistrationsModel::status) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    paintBackground(painter, item);
    const QRect area = option.rect.adjusted(kInset, 0, -kInset, 0);
    // Paired with the restore at the end, so the font and pen set here do not leak into the next
    // cell. The early returns above come before it.
    painter->save();
    if (column == RegistrationsModel::status) {
        painter->setFont(option.font);
        const auto content =
            registrationBadgeContent(RegistrationStatus(index.data(RegistrationsModel::statusRole).toInt()), option.palette);
        // A badge wider than the cell is cut to the cell's width. QRect's right() is the last
        // pixel inside, hence the + 1: with right() at 73 and a width of 50 the badge starts at 24
        // and ends at 73.
        const int width = std::min(badgeSize(content, option.font).width(), area.width());
        paintBadge(*painter, QRect(area.right() - width + 1, area.top(), width, area.height()), content, option.palette);
    } else {
        const QVariant email = index.data(RegistrationsModel::emailRole);
        const QVariant phone = index.data(RegistrationsModel::phoneRole);
        const QFont callout = smaller(option.font, 0.95);
        const QFont caption = smaller(option.font, 0.85);
        if (!email.isValid() && !phone.isValid()) {
            painter->setPen(secondary);
            painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        } else {
            // An absent line counts as 0, so what remains is centred. In a 42-pixel row, lines of
            // 16 and 14 start 6 down; the 16 alone starts 13 down.
            const int emailHeight = email.isValid() ? QFontMetrics(callout).height() : 0;
            const int phoneHeight = phone.isValid() ? QFontMetrics(caption).height() : 0;
            int y = area.top() + (area.height() - emailHeight - phoneHeight) / 2;
            // Moves y down after drawing, so the e-mail must be drawn before the phone.
            const auto line = [&](const QFont& font, const QColor& colour, const QString& text, int height) {
                painter->setFont(font);
                painter->setPen(colour);
                const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width());
                painter->drawText(QRect(area.left(), y, area.width(), height), Qt::AlignVCenter | Qt::AlignLeft, shown);
                y += height;
            };
            // On a selected row the e-mail takes the highlighted text colour, to stand out from
            // the selection background.
            const QColor primary = option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                                          : option.palette.color(QPalette::Text);
            if (email.isValid()) line(callout, primary, email.toString(), emailHeight);
            if (phone.isValid()) line(caption, secondary, phone.toString(), phoneHeight);
        }
    }
    painter->restore();
}

QSize RegistrationsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The base height wins when it is larger, for instance because of a taller style; the width
    // stays as the base class gave it.
    size.setHeight(std::max(size.height(), rowHeight(option.font)));
    return size;
}

}  // namespace mevo
