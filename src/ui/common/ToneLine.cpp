/*
 * Builds small toned text: a free-standing caption, and a row of icon and caption whose content
 * showLine replaces as a whole. The row starts with empty text in the secondary tone, and both
 * showLine forms end in the four-argument one, which recomputes icon size and colours from the
 * current font and palette.
 */
#include "ui/common/ToneLine.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/common/TintedSymbol.h"
#include "ui/common/ToneColors.h"

namespace mevo {

namespace {

constexpr double kCaptionScale = 0.9;

// Scales the font the widget has now, so a second call shrinks it again: 10 pt becomes 9, then
// 8.1.
void makeCaptionSize(QWidget& widget) {
    QFont small = widget.font();
    small.setPointSizeF(small.pointSizeF() * kCaptionScale);
    widget.setFont(small);
}

}  // namespace

QLabel* toneCaption(const char* name, const QString& text, TextTone tone, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    makeCaptionSize(*label);
    setTone(*label, tone);
    return label;
}

ToneLine::ToneLine(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    icon_ = new QLabel(this);
    icon_->setObjectName("lineIcon");
    // Top alignment keeps the icon beside the first line when the text wraps.
    row->addWidget(icon_, 0, Qt::AlignTop);
    text_ = toneCaption("lineText", QString(), TextTone::secondary, this);
    row->addWidget(text_, 1);
}

void ToneLine::showLine(std::string_view symbol, TextTone tone, const QString& text) {
    showLine(symbol, tone, tone, text);
}

void ToneLine::showLine(std::string_view symbol, TextTone iconTone, TextTone textTone, const QString& text) {
    // The icon is as tall as one line of the caption's font, so it follows a font change at the
    // next call.
    const int side = text_->fontMetrics().height();
    icon_->setVisible(!symbol.empty());
    if (!symbol.empty()) icon_->setPixmap(tintedSymbol(symbol, toneColor(iconTone, palette()), side));
    // From this line's own palette: the label's may hold an earlier tone.
    const QColor colour = toneColor(textTone, palette());
    QPalette shown = text_->palette();
    shown.setColor(QPalette::WindowText, colour);
    shown.setColor(QPalette::Text, colour);
    text_->setPalette(shown);
    text_->setText(text);
    // The row itself carries the text for screen readers, so it has to change with the label.
    setAccessibleName(text);
}

QString ToneLine::text() const { return text_->text(); }

void ToneLine::setSelectable(bool selectable) {
    text_->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                              : Qt::NoTextInteraction);
}

}  // namespace mevo
