/*
 * Builds the titled card and paints its panel. The constructor puts the headline into the column
 * layout first, so what callers add through content() lands below it.
 */
#include "ui/themebuilder/editor/GroupBox.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/ToneColors.h"

namespace mevo {

GroupBox::GroupBox(const QString& title, QWidget* parent) : QFrame(parent) {
    setObjectName("GroupBox");
    setAccessibleName(title);
    content_ = new QVBoxLayout(this);
    content_->setContentsMargins(16, 16, 16, 16);
    content_->setSpacing(10);
    auto* headline = new QLabel(title, this);
    headline->setObjectName("groupTitle");
    markAsHeading(*headline);
    headline->setTextFormat(Qt::PlainText);
    QFont font = headline->font();
    font.setBold(true);
    // Scales the inherited size: a 10 pt font gives an 11.5 pt headline.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    headline->setFont(font);
    content_->addWidget(headline);
}

void GroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read from the palette on each paint, so a palette change shows at the next repaint.
    QColor tint = toneColor(TextTone::secondary, palette());
    tint.setAlphaF(0.05);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(panel, tint);
}

}  // namespace mevo
