/*
 * Draws the gallery screen: a top bar with a sample title over two rows of photo cells.
 */
#include "ui/themebuilder/advanced/preview/MockElements.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

void addGalleryMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas) {
    addTopBar(scene, context, canvas, QStringLiteral("Customer \"1234\" \u2014 8 Images"));
    const QSizeF cell(461, 369);
    scene.tagged("photoGrid", [&] {
        // Row tops fall at 222 and 222 + 383 = 605, so the grid ends at 974.
        for (int row = 0; row < 2; ++row)
            addGalleryRow(scene, context, canvas + QPointF(context(16), context(222 + row * (cell.height() + 14))), cell);
    });
}

}  // namespace mevo
