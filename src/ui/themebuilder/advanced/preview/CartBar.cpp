/*
 * Draws the bar across the foot of a kiosk screen: its fill, then the theme's note if there is
 * one, then a sample total, all tagged as one part.
 */
#include "ui/common/FixedColors.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

void addCartBar(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas) {
    const std::size_t first = scene.size();
    const auto& theme = context.theme;
    const QColor text = context.colors.onBackground;
    const QRectF bar = designRect(context, canvas, 0, 940, 1920, 140);
    // Design y 940 plus height 140 ends at 1080, the foot of the 1920 by 1080 frame. The theme's
    // background stands in when no bar colour can be read.
    scene.addFill(bar, themeColor(colorFromHex(theme.cartBarColor.value_or("")), context.colors.background));

    if (theme.cartBarNote && !theme.cartBarNote->empty()) {
        const QString note = QString::fromStdString(*theme.cartBarNote);
        const double pixels = context.font(14, 6);
        auto& item = scene.addText(QRectF(bar.left() + context(20), bar.top(), bar.width() - context(20), bar.height()),
                                   note, pixels, QFont::Medium, withOpacity(text, 0.7), Qt::AlignLeft | Qt::AlignVCenter);
        item.italic = true;
    }

    // A fixed sample, whatever the theme's packages.
    const QString total = "$24.95";
    const double pixels = context.font(26, 8);
    const QSizeF size(textWidth(total, pixels, QFont::ExtraBold) + 1, lineHeight(pixels, QFont::ExtraBold));
    // The total is placed by its middle, 492 units in and 70 down (half of 140), so longer text
    // grows equally to both sides.
    const QPointF centre = bar.topLeft() + QPointF(context(492), context(70));
    scene.addText(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), total, pixels, QFont::ExtraBold,
                  text);
    scene.tag(first, "cartBar");
}

}  // namespace mevo
