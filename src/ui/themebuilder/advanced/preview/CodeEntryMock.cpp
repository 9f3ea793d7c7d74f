/*
 * Draws the code entry screen from the top down: heading texts, code field and keypad, each under
 * its own part name.
 */
#include "ui/themebuilder/advanced/preview/MockElements.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

// No submit button: the screen's element draws it.
void addCodeEntryMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas) {
    scene.tagged("header", [&] {
        addCodeEntryTexts(scene, context, canvas + QPointF(0, context(80)), context(1920), context(14));
    });
    scene.tagged("codeField", [&] {
        addInputField(scene, context, designRect(context, canvas, 80, 250, 1760, 110), "CODE");
    });
    // The field ends at 250 + 110 = 360, so 200 units stay free above the keys.
    addKeypad(scene, context, canvas, 560, 140, "keypad");
}

}  // namespace mevo
