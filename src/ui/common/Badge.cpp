/*
 * Measures and paints a small rounded label with an optional icon. The size function and the paint
 * function derive the same smaller font and the same icon side from the base font they are given,
 * so a badge fits exactly the space it asked for. The widget keeps only its content and hands both
 * jobs to these free functions, which other painting code can also call directly with its own
 * painter.
 */
#include "ui/common/Badge.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/common/AccessibleTextRole.h"
#include "ui/common/ToneColors.h"

namespace mevo {
namespace {

constexpr int kPadX = 6;
constexpr int kPadY = 2;
constexpr int kIconGap = 3;
constexpr qreal kRadius = 4;

// Expects the badge's own font, not the base font; measuring and painting must pass the same one
// or the text shifts against the box.
int iconSide(const QFont& font) { return QFontMetrics(font).height() - 2; }

}  // namespace

QFont badgeFont(const QFont& base) {
    QFont font = base;
    // A font set in pixels reports a point size of -1, hence the fixed 8 points; otherwise a 10
    // point base gives 8.
    font.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() * 0.8 : 8);
    font.setBold(true);
    return font;
}

QSize badgeSize(const BadgeContent& badge, const QFont& base) {
    const QFont font = badgeFont(base);
    const QFontMetrics metrics(font);
    // Text 40 wide gives 40 + 12 = 52; an icon of side 12 adds 12 + 3, making 67.
    int width = metrics.horizontalAdvance(badge.text) + 2 * kPadX;
    if (!badge.icon.isNull()) width += iconSide(font) + kIconGap;
    return {width, metrics.height() + 2 * kPadY};
}

void paintBadge(QPainter& painter, const QRect& area, const BadgeContent& badge, const QPalette& palette) {
    const QFont font = badgeFont(painter.font());
    // Takes the painter's unscaled font, since badgeSize shrinks it itself; passing `font` would
    // shrink it twice.
    const QSize size = badgeSize(badge, painter.font());
    const QRect box(area.left(), area.top() + (area.height() - size.height()) / 2, std::min(size.width(), area.width()),
                    size.height());
    const QColor colour = toneColor(badge.look.tone, palette);
    QColor fill = colour;
    fill.setAlphaF(static_cast<float>(badge.look.fillOpacity));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // When the area is narrower than the badge, this cuts the icon and text at the box's edge.
    painter.setClipRect(box);
    QPainterPath path;
    path.addRoundedRect(QRectF(box), kRadius, kRadius);
    painter.fillPath(path, fill);
    int x = box.left() + kPadX;
    if (!badge.icon.isNull()) {
        const int side = iconSide(font);
        badge.icon.paint(&painter, QRect(x, box.top() + (box.height() - side) / 2, side, side));
        x += side + kIconGap;
    }
    painter.setFont(font);
    painter.setPen(colour);
    // QRect::right() is left + width - 1, hence the + 1: a box 52 wide at 0 without an icon leaves
    // 51 - 6 - 6 + 1 = 40 for the text.
    painter.drawText(QRect(x, box.top(), box.right() - x - kPadX + 1, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     badge.text);
    painter.restore();
}

Badge::Badge(BadgeContent content, QWidget* parent) : QWidget(parent), content_(std::move(content)) {
    setAccessibleName(content_.text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // It paints its own text: without a role screen readers skip it.
    setAccessibleTextRole(*this, QAccessible::StaticText);
}

void Badge::setContent(BadgeContent content) {
    content_ = std::move(content);
    setAccessibleName(content_.text);
    // The size policy is fixed, so the layout must ask for the new hint before the width can
    // change.
    updateGeometry();
    update();
}

QSize Badge::sizeHint() const { return badgeSize(content_, font()); }

void Badge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    paintBadge(painter, rect(), content_, palette());
}

}  // namespace mevo
