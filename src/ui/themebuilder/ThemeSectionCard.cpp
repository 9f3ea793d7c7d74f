/*
 * Lays out a bold heading above an empty column that callers fill through content(), and paints
 * the panel behind them itself. Colours are read from the palette at each paint, so a palette
 * change needs no extra handling.
 */
#include "ui/themebuilder/ThemeSectionCard.h"

#include "ui/common/AccessibleTextRole.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace mevo {

ThemeSectionCard::ThemeSectionCard(const QString& title, QWidget* parent) : QFrame(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);
    auto* heading = new QLabel(title, this);
    heading->setObjectName("cardTitle");
    markAsHeading(*heading);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    heading->setFont(font);
    column->addWidget(heading);
    content_ = new QVBoxLayout();
    content_->setSpacing(8);
    column->addLayout(content_);
}

void ThemeSectionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = palette().color(QPalette::Mid);
    border.setAlphaF(0.5);
    painter.setPen(border);
    painter.setBrush(palette().color(QPalette::AlternateBase));
    // The one-pixel border is centred on the path, so half a pixel of inset keeps it whole: a 100
    // px wide card draws from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

}  // namespace mevo
