#include "ui/common/FixedColors.h"
#include "ui/themebuilder/advanced/preview/MockElements.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

void addOrderSummaryMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas) {
    // The table is as wide as its frame and as high as its lines; it is centred in the frame
    // once its height is known.
    const QRectF frame = designRect(context, canvas, 360, 240, 1200, 640);
    const std::size_t first = scene.size();
    auto& backing = scene.addFill(QRectF(), withOpacity(context.colors.primary, 0.18), context(12));
    backing.takesPointer = true;
    const double height = addOrderTable(scene, context, frame.topLeft(), 1200);
    scene.itemAt(first).rect = QRectF(frame.topLeft(), QSizeF(frame.width(), height));
    scene.translate(first, QPointF(0, (frame.height() - height) / 2));
    scene.tag(first, "orderTable");
    addCartBar(scene, context, canvas);
}

}  // namespace mevo
