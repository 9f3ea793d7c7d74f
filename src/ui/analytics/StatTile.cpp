/*
 * Builds one tile as two stacked labels, the value above its caption. The labels hold the only
 * copy of both texts, so value() and label() read them back from there, while the tone is kept
 * apart.
 */
#include "ui/analytics/StatTile.h"

#include <QFontDatabase>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/analytics/AnalyticsWidgets.h"

namespace mevo {

StatTile::StatTile(const statistics::StatTile& tile, QWidget* parent) : QWidget(parent), tone_(tile.tone) {
    setObjectName("statTile");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    value_ = new QLabel(QString::fromStdString(tile.value), this);
    value_->setObjectName("statValue");
    // Plain text keeps a value containing markup characters from being taken for rich text.
    value_->setTextFormat(Qt::PlainText);
    value_->setAlignment(Qt::AlignCenter);
    QFont valueFont = value_->font();
    // Scaled from the inherited size: a 10 pt font gives a 13.5 pt value and an 8.5 pt caption.
    valueFont.setPointSizeF(valueFont.pointSizeF() * 1.35);
    valueFont.setBold(true);
    valueFont.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    value_->setFont(valueFont);
    setFigureTone(*value_, tile.tone);
    label_ = new QLabel(QString::fromStdString(tile.label), this);
    label_->setObjectName("statLabel");
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    QFont captionFont = label_->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 0.85);
    label_->setFont(captionFont);
    setFigureTone(*label_, TextTone::secondary);
    column->addWidget(value_);
    column->addWidget(label_);
    // A value 12 labelled Orders is named "Orders: 12".
    setAccessibleName(label_->text() + ": " + value_->text());
}

QString StatTile::value() const { return value_->text(); }
QString StatTile::label() const { return label_->text(); }

StatTile* statRow(const statistics::StatTile& tile, QWidget* parent) { return new StatTile(tile, parent); }

}  // namespace mevo
