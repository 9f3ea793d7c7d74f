/*
 * Draws the health capsule and the small pipeline icons by hand instead of using a style's button.
 * The capsule measures and paints with the same font and constants, so its size hint and drawing
 * must change together. Mouse presses and the activation keys emit activated() directly, while
 * QAbstractButton's clicked signal is forwarded to it for other ways of pressing. A pipeline icon
 * takes its state once, at construction, and shows it by colour, badge, tooltip and accessible
 * name.
 */
#include "ui/health/HealthCapsule.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/common/OutsideText.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/ToneColors.h"

namespace mevo {

namespace {

// Pixels: the disc's diameter, the gap between disc and word, then the padding at the sides and at
// top and bottom.
constexpr int kDisc = 7;
constexpr int kGap = 5;
constexpr int kPadX = 10;
constexpr int kPadY = 4;

}  // namespace

HealthCapsule::HealthCapsule(QWidget* parent) : QAbstractButton(parent) {
    setObjectName("healthCapsule");
    // A mouse press activates at once (below); a click comes only from a press action.
    connect(this, &QAbstractButton::clicked, this, &HealthCapsule::activated);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HealthCapsule::setHealth(const QString& word, QColor colour) {
    word_ = word;
    colour_ = colour;
    setAccessibleName(tr("Health: %1").arg(word));
    // The size hint depends on the word and the size policy is fixed, so the layout must ask
    // again; update() alone would repaint at the old width.
    updateGeometry();
    update();
}

QFont HealthCapsule::wordFont() const {
    QFont bold = font();
    // A font set in pixels reports a point size of -1 and keeps its size; a 10 pt font becomes 8.8
    // pt.
    if (bold.pointSizeF() > 0) bold.setPointSizeF(bold.pointSizeF() * 0.88);
    bold.setBold(true);
    return bold;
}

QSize HealthCapsule::sizeHint() const {
    const QFontMetrics metrics(wordFont());
    // The extra 2 leaves a pixel for the outline on each side. A word 50 px wide in a font 16 px
    // high gives 84 by 26.
    return {kPadX * 2 + kDisc + kGap + metrics.horizontalAdvance(word_) + 2, kPadY * 2 + metrics.height() + 2};
}

void HealthCapsule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards centres the 1 px pen on the pixel row, so the outline is neither
    // blurred nor cut at the edge.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colour_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, outline.height() / 2, outline.height() / 2);
    const qreal middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(QPointF(kPadX + kDisc / 2.0, middle), kDisc / 2.0, kDisc / 2.0);
    painter.setPen(colour_);
    painter.setFont(wordFont());
    // The word starts at x = 22: 10 of padding, 7 of disc and 5 of gap.
    painter.drawText(QRect(kPadX + kDisc + kGap, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, word_);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline.adjusted(1, 1, -1, -1), outline.height() / 2 - 1, outline.height() / 2 - 1);
    }
}

// On press: a press that closes the open popover is not handed on, so it never reopens it.
void HealthCapsule::mousePressEvent(QMouseEvent* event) {
    // The base class is not called, so the button never goes down by mouse and its release sends
    // no clicked, which would activate a second time.
    if (event->button() == Qt::LeftButton) Q_EMIT activated();
}

void HealthCapsule::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returning here keeps Space from the base class, which would click on its release and
        // activate twice.
        Q_EMIT activated();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The symbol is kept as a bare pointer, so the string must outlive the icon; a literal does.
PipelineIcon::PipelineIcon(const QString& name, const char* symbol, bool running, QWidget* parent)
    : QWidget(parent), symbol_(symbol), running_(running) {
    const QString state = running ? tr("running") : tr("not running");
    setToolTip(plainTextToolTip(QStringLiteral("%1 — %2").arg(name, state)));
    setAccessibleName(QStringLiteral("%1: %2").arg(name, state));
    setFixedSize(sizeHint());
}

void PipelineIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = toneColor(running_ ? TextTone::green : TextTone::red, palette());
    QColor fill = colour;
    fill.setAlphaF(0.18);
    // The widget is 22 px square; the 18 px disc sits at its lower left, leaving 4 px above and to
    // the right for the badge.
    const QRectF disc(0, 4, kSize, kSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    const QRect glyph = QRect(0, 0, 10, 10);
    // The disc's centre is (9, 13) and the glyph's integer centre (4, 4), so the glyph moves by
    // (5, 9).
    symbolIcon(symbol_).paint(&painter, glyph.translated(disc.center().toPoint() - glyph.center()));
    if (running_) return;
    // The warning badge at the top-trailing corner, on a disc of the window's colour.
    const QRectF badge(kSize - 5, 0, 9, 9);
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawEllipse(badge);
    symbolIcon("exclamationmark.triangle.fill").paint(&painter, badge.adjusted(1, 1, -1, -1).toRect());
}

}  // namespace mevo
