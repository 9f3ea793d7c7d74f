/*
 * Shows one line of text shortened to the current width. The full text stays stored and the
 * shortened form is worked out at each paint, so resizing needs no bookkeeping. Tooltip and
 * accessible name are copies of the text and must be set again whenever it changes.
 */
#include "ui/common/ElidedLabel.h"

#include <QPainter>
#include <QTextDocument>

#include "ui/common/AccessibleTextRole.h"

namespace mevo {

ElidedLabel::ElidedLabel(QString text, QWidget* parent, Qt::TextElideMode mode)
    : QWidget(parent), text_(std::move(text)), mode_(mode) {
    setToolTip(plainTextToolTip(text_));
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // It paints its own text: without a role screen readers skip it.
    setAccessibleTextRole(*this, QAccessible::StaticText);
}

void ElidedLabel::setText(QString text) {
    // An unchanged text costs no new layout or repaint.
    if (text == text_) return;
    text_ = std::move(text);
    setToolTip(plainTextToolTip(text_));
    setAccessibleName(text_);
    updateGeometry();
    update();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

// Lets a layout squeeze the label well below its full text: an ellipsis 10 wide gives a minimum of
// 30.
QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("\u2026")) * 3, metrics.height()};
}

QString ElidedLabel::shownText() const { return QFontMetrics(font()).elidedText(text_, mode_, width()); }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
}

}  // namespace mevo
