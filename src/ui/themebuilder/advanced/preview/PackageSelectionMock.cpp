/*
 * Builds one screen mock from shared blocks; the photo ends at design x 1500 (20 + 1480), exactly
 * where the package column begins.
 */
#include "ui/themebuilder/advanced/preview/MockElements.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

void addPackageSelectionMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas) {
    addTopBar(scene, context, canvas);
    addPhotoPlaceholder(scene, context, designRect(context, canvas, 20, 94, 1480, 846));
    addPackageColumn(scene, context, designRect(context, canvas, 1500, 94, 400, 846));
    addCartBar(scene, context, canvas);
}

}  // namespace mevo
