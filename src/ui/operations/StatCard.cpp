/*
 * Builds one dashboard figure as two rows, a tinted symbol with a small caption above a large bold
 * value, and paints the rounded shade behind them. Symbol, tone and caption are fixed at
 * construction. Afterwards setValue is the way to change the figure, and value reads it back from
 * the label, so no second copy can drift from what is shown.
 */
#include "ui/operations/StatCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"

namespace mevo {

StatCard::StatCard(std::string_view symbol, TextTone tone, const QString& caption, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    auto* top = new QHBoxLayout();
    top->setSpacing(6);
    auto* image = new QLabel(this);
    image->setPixmap(tintedSymbol(symbol, toneColor(tone, palette()), 16));
    top->addWidget(image);
    auto* captionLabel = new QLabel(caption, this);
    captionLabel->setObjectName("caption");
    QFont small = captionLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    captionLabel->setFont(small);
    setTone(*captionLabel, TextTone::secondary);
    top->addWidget(captionLabel);
    top->addStretch(1);
    column->addLayout(top);

    value_ = new QLabel(this);
    value_->setObjectName("value");
    value_->setTextFormat(Qt::PlainText);
    QFont large = value_->font();
    // Sized from the inherited font, so the card follows the application's font: at 10 points the
    // value is 16 and the caption 8.5.
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    large.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    value_->setFont(large);
    column->addWidget(value_);
    setAccessibleName(caption);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The caption is the accessible name and the figure its description, so both texts must change
// together here.
void StatCard::setValue(const QString& value) {
    value_->setText(value);
    setAccessibleDescription(value);
}

QString StatCard::value() const { return value_->text(); }

void StatCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, palette().color(QPalette::AlternateBase));
}

}  // namespace mevo
