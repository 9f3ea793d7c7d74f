/*
 * Pairs a stored colour text with a swatch button and lets staff replace the text through the
 * colour picker. setColorText sets text and swatch together, while showColor repaints the swatch
 * alone, so the two can differ until the next setColorText. pick hands the picker's live colours
 * and its final outcome to write, which stores and announces a text only when it differs from the
 * current one.
 */
#include "ui/themebuilder/ColorWell.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include "models/ThemeColors.h"
#include "ui/common/DialogPresenter.h"
#include "ui/common/FixedColors.h"
#include "ui/common/ToneColors.h"
#include "ui/themebuilder/CaptionText.h"

namespace mevo {
namespace {

// Text that colorFromHex cannot read falls back to a default RgbColor, so the swatch has a colour
// for whatever is stored.
QColor shownColor(const QString& text) {
    return toQColor(colorFromHex(text.toStdString()).value_or(RgbColor{}));
}

// The button's face is the colour itself.
class Swatch : public QToolButton {
public:
    using QToolButton::QToolButton;
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor outline = palette().color(QPalette::Mid);
        painter.setPen(hasFocus() ? QPen(palette().color(QPalette::Highlight), 2) : QPen(outline));
        painter.setBrush(color);
        // The 2-wide focus pen reaches 1 beyond its path on each side, so the 1.5 inset keeps it
        // inside the widget: a 44 by 24 swatch gets a 41 by 21 face.
        const QRectF face = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.drawRoundedRect(face, 5, 5);
        // A clear colour: a slash says there is none rather than leaving a blank face.
        if (color.alpha() == 0) painter.drawLine(face.bottomLeft() + QPointF(3, -3), face.topRight() + QPointF(-3, 3));
    }
};

}  // namespace

ColorWell::ColorWell(DialogPresenter& dialogs, QString pickerTitle, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), pickerTitle_(std::move(pickerTitle)) {
    setObjectName("ColorWell");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* swatch = new Swatch(this);
    swatch->setObjectName("colorSwatch");
    swatch->setFixedSize(44, 24);
    swatch->setFocusPolicy(Qt::StrongFocus);
    swatch->setAccessibleName(pickerTitle_);
    swatch_ = swatch;
    connect(swatch_, &QToolButton::clicked, this, &ColorWell::pick);
    row->addWidget(swatch_);
    label_ = new QLabel(this);
    label_->setObjectName("colorText");
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    useCaptionFont(*label_);
    setTone(*label_, TextTone::secondary);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label_);
    // Comes last because it uses both label_ and swatch_; it also gives the swatch its first
    // colour.
    setColorText({});
}

void ColorWell::setColorText(const QString& text) {
    text_ = text;
    label_->setText(text);
    showColor(shownColor(text));
}

void ColorWell::showColor(const QColor& color) {
    // The cast holds because the constructor only ever puts a Swatch in swatch_.
    static_cast<Swatch*>(swatch_)->color = color;
    swatch_->update();
}

QColor ColorWell::swatchColor() const { return static_cast<Swatch*>(swatch_)->color; }

void ColorWell::setTextVisible(bool visible) { label_->setVisible(visible); }

void ColorWell::setTextColumnWidth(int width) { label_->setFixedWidth(width); }

void ColorWell::write(const QString& text) {
    if (text == text_) return;
    // Stored before the signal, so a slot that reads colorText() already gets the new text.
    setColorText(text);
    Q_EMIT colorTextEdited(text);
}

void ColorWell::pick() {
    const QString before = text_;
    // The well may be destroyed while the picker is open, so both the live callback and the code
    // after chooseColor check this pointer before touching a member.
    QPointer<ColorWell> alive(this);
    const auto hex = [](const QColor& color) {
        return QString::fromStdString(hexFromColor({color.redF(), color.greenF(), color.blueF()}));
    };
    const QColor shown = swatchColor();
    const auto chosen = dialogs_.chooseColor(this, {pickerTitle_, shown}, [alive, this, hex](const QColor& color) {
        if (alive) write(hex(color));
    });
    if (!alive) return;
    // Live colours have already been written, so accepting the last one shown changes nothing and
    // stays silent; cancelling writes the earlier text back and signals only if a live colour had
    // replaced it.
    write(chosen ? hex(*chosen) : before);
}

}  // namespace mevo
