/*
 * Lays out a row with texts on the left and controls on the right, and makes the buttons and
 * coloured message lines used with it. The helpers build on each other: clearButton recolours a
 * smallButton, resultLine is a refusalLine that wraps, and showResult picks the tone before
 * leaving text and visibility to showRefusal. Both kinds of line therefore vanish when given an
 * empty text.
 */
#include "ui/maintenance/AdvancedRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/PaneWidgets.h"
#include "ui/common/ToneColors.h"
#include "ui/common/ToneLine.h"

namespace mevo {

namespace {
constexpr double kCaptionScale = 0.85;
}  // namespace

// Plain text format shows any markup in the texts literally. Only the text column has a stretch
// factor, so extra width goes to it and the controls keep to the right edge.
AdvancedRow::AdvancedRow(const QString& title, const QString& caption, QWidget* parent) : QWidget(parent) {
    title_ = new QLabel(title, this);
    title_->setObjectName("rowTitle");
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(scaledFont(font(), 1.0, QFont::Medium));
    caption_ = new QLabel(caption, this);
    caption_->setObjectName("rowCaption");
    caption_->setTextFormat(Qt::PlainText);
    caption_->setWordWrap(true);
    caption_->setFont(scaledFont(font(), kCaptionScale));
    setTone(*caption_, TextTone::secondary);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(caption_);
    controls_ = new QHBoxLayout;
    controls_->setContentsMargins(0, 0, 0, 0);
    controls_->setSpacing(8);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(16);
    row->addLayout(texts, 1);
    row->addLayout(controls_);
}

void AdvancedRow::setTexts(const QString& title, const QString& caption) {
    title_->setText(title);
    caption_->setText(caption);
}

QPushButton* smallButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Push buttons inside a dialog are auto-default unless told otherwise, and would then react to
    // Return.
    button->setAutoDefault(false);
    button->setFont(scaledFont(button->font(), kCaptionScale));
    return button;
}

QPushButton* clearButton(QWidget* parent) {
    auto* button = smallButton("clearButton", QObject::tr("Clear"), parent);
    // The palette is copied, changed and set back, as palette() gives only read access. The red is
    // worked out from the button's own palette.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, toneColor(TextTone::red, palette));
    button->setPalette(palette);
    return button;
}

void tintDestructive(QPushButton* button) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, toneColor(TextTone::red, palette));
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
}

QLabel* refusalLine(const char* name, QWidget* parent) {
    auto* line = toneCaption(name, QString(), TextTone::red, parent);
    line->setTextFormat(Qt::PlainText);
    // A hidden widget takes no room in a layout, so the line leaves no gap until it has something
    // to say.
    line->hide();
    return line;
}

void showRefusal(QLabel* line, const QString& error) {
    line->setText(error);
    line->setVisible(!error.isEmpty());
}

QLabel* resultLine(const char* name, QWidget* parent) {
    auto* line = refusalLine(name, parent);
    line->setWordWrap(true);
    return line;
}

void showResult(QLabel* line, const QString& text, bool failed) {
    // Set on each call, because one line may report a failure first and a success later.
    setTone(*line, failed ? TextTone::red : TextTone::green);
    showRefusal(line, text);
}

}  // namespace mevo
