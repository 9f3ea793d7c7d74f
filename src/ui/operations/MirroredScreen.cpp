/*
 * Shows one decoded frame across the widget's width, or a placeholder while the image is null.
 * setImage swaps the picture and asks for a new layout only when its size changed; heightForWidth
 * then gives the height that keeps the aspect. The frame and the background are painted here,
 * whereas the placeholder's icon and text are a child widget that resizeEvent keeps at full size.
 */
#include "ui/operations/MirroredScreen.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/common/ToneColors.h"
#include "ui/operations/MonitorWidgets.h"

namespace mevo {

namespace mw = monitor_widgets;

namespace {

constexpr double kPlaceholderAspect = 1.6;
constexpr double kRadius = 6;

}  // namespace

MirroredScreen::MirroredScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("mirroredScreen");
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    placeholder_ = new QWidget(this);
    placeholder_->setObjectName("framePlaceholder");
    auto* column = new QVBoxLayout(placeholder_);
    column->setSpacing(6);
    column->addStretch(1);
    auto* symbol = new QLabel(placeholder_);
    symbol->setPixmap(mw::tintedSymbol("display", 28, toneColor(TextTone::secondary, palette())));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    auto* text = mw::plainLabel(tr("Awaiting first frame"), placeholder_, "framePlaceholderText");
    text->setFont(mw::scaledFont(text->font(), 0.85));
    text->setAlignment(Qt::AlignCenter);
    setTone(*text, TextTone::secondary);
    column->addWidget(text);
    column->addStretch(1);
    setAccessibleName(tr("Kiosk screen"));
}

void MirroredScreen::setImage(QImage image) {
    // Compared before the move overwrites the old image. Frames of an unchanged size need just a
    // repaint, so a running mirror does not lay the card out again at each one.
    const bool shapeChanged = image.size() != image_.size();
    image_ = std::move(image);
    placeholder_->setVisible(image_.isNull());
    if (shapeChanged) updateGeometry();
    update();
}

int MirroredScreen::heightForWidth(int width) const {
    // Without a picture, a width of 320 gives a height of 320 / 1.6 = 200.
    if (image_.isNull() || image_.width() <= 0) return static_cast<int>(width / kPlaceholderAspect);
    // Worked out in floating point and cut to whole pixels at the end: a 1920 x 1080 frame at
    // width 320 is 180 high.
    return static_cast<int>(static_cast<double>(width) * image_.height() / image_.width());
}

QSize MirroredScreen::sizeHint() const { return {320, heightForWidth(320)}; }

void MirroredScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the placeholder within this widget, so its geometry is set by hand at each
    // resize.
    placeholder_->setGeometry(rect());
}

void MirroredScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF area(rect());
    if (!image_.isNull()) {
        // Fit inside the widget, top-aligned, in case the layout gave other than our height.
        const QSizeF drawn = QSizeF(image_.size()).scaled(area.size(), Qt::KeepAspectRatio);
        // Centred across, flush with the top. A 1920 x 1080 frame in a 320 x 90 widget is drawn
        // 160 x 90 starting at x = 80; in a 320 x 240 one it fills the width and leaves 60 pixels
        // free below.
        area = QRectF(QPointF((width() - drawn.width()) / 2, 0), drawn);
    }
    QPainterPath path;
    path.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    QColor secondary = toneColor(TextTone::secondary, palette());
    // Paints just a faint rounded background without an outline; the placeholder child draws its
    // icon and text over it.
    if (image_.isNull()) {
        QColor fill = secondary;
        fill.setAlphaF(0.10f);
        painter.fillPath(path, fill);
        return;
    }
    // The clip must be gone before the outline is drawn, or the outer half of the stroke would be
    // lost.
    painter.save();
    painter.setClipPath(path);
    painter.drawImage(area, image_);
    painter.restore();
    QColor stroke = secondary;
    stroke.setAlphaF(0.30f);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(path);
}

}  // namespace mevo
