/*
 * Builds the photo editing screen from shared blocks: top bar, sample photo at the left, tool
 * panel at the right, cart bar, and a gesture hint added last.
 */
#include "models/themebuilder/MockElementRules.h"
#include "ui/common/FixedColors.h"
#include "ui/themebuilder/advanced/preview/MockElements.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

void addEditPhotoMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas) {
    addTopBar(scene, context, canvas);
    addPhotoPlaceholder(scene, context, designRect(context, canvas, 80, 154, 940, 746));
    // Only the corner of this rectangle is used, hence the zero size: the panel finds its own
    // height from its rows. It spans 1100 to 1820.
    addEditToolPanel(scene, context, designRect(context, canvas, 1100, 166, 0, 0).topLeft(), context(720),
                     editHeadingStyle(context.theme).designSize, editHeadingColor(context));
    addCartBar(scene, context, canvas);

    const QString hint = QStringLiteral("PINCH TO ZOOM \u2014 DRAG FINGER TO REPOSITION");
    const double pixels = context.font(20, 6);
    const QColor color = textColor(context.theme, "preview.cartBar", context.colors.onPrimary);
    // At design y 1008 the hint lies inside the cart bar (940 to 1080), so it has to be added
    // after the bar's fill.
    auto& item = scene.addText(QRectF(canvas + QPointF(context(340), context(1008)),
                                      QSizeF(textWidth(hint, pixels, QFont::Bold) + 1, lineHeight(pixels, QFont::Bold))),
                               hint, pixels, QFont::Bold, withOpacity(color, 0.8), Qt::AlignLeft | Qt::AlignTop);
    item.part = "editHint";
}

}  // namespace mevo
