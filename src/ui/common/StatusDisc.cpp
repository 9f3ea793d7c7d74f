/*
 * Paints a disc that fills the widget in the stored colour; setColour only schedules the repaint
 * through update(), so several changes before the next paint event cost one repaint.
 */
#include "ui/common/StatusDisc.h"

#include <QPainter>

namespace mevo {

StatusDisc::StatusDisc(QColor colour, int diameter, QWidget* parent)
    : QWidget(parent), colour_(colour), diameter_(diameter) {
    setFixedSize(diameter, diameter);
}

void StatusDisc::setColour(QColor colour) {
    colour_ = colour;
    update();
}

void StatusDisc::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(rect());
}

}  // namespace mevo
