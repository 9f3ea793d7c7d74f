/*
 * Lays out a centred block of keys and puts one pointer-taking area behind all of it, gaps
 * included.
 */
#include "models/themebuilder/MockElementRules.h"
#include "ui/themebuilder/advanced/preview/MockElements.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

void addKeypad(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas, double top,
               double keyHeight, const QString& part) {
    const std::size_t first = scene.size();
    // Its area is known once the rows are laid out.
    scene.addFill(QRectF(), Qt::transparent).takesPointer = true;
    const QPointF origin = canvas + QPointF(context(40), context(top));
    // 1840 is the 1920 frame less the 40 unit margin on both sides.
    const double height = addKeyRows(scene, context, origin, 1840, keypadRows(), QSizeF(174, keyHeight), 8, 10, 10);
    // The area is fetched again by index, since the keys were added after it.
    scene.itemAt(first).rect = QRectF(origin, QSizeF(context(1840), height));
    scene.tag(first, part);
}

}  // namespace mevo
