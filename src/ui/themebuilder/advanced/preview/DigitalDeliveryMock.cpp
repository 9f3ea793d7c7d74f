#include "ui/themebuilder/advanced/preview/MockElements.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"
#include "ui/themebuilder/advanced/preview/StandardLooks.h"

namespace mevo {

void addDigitalDeliveryMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas) {
    scene.tagged("header", [&] {
        addDigitalDeliveryHeader(scene, context, canvas + QPointF(0, context(60)), context(1920), context(14));
    });
    scene.tagged("emailField", [&] {
        addInputField(scene, context, designRect(context, canvas, 80, 290, 1760, 90), "Email address");
    });
    scene.tagged("confirmField", [&] {
        addInputField(scene, context, designRect(context, canvas, 80, 400, 1760, 90), "Confirm email");
    });
    addKeypad(scene, context, canvas, 510, 100, "keyboard");
    // The screen's own button, drawn like the kiosk's and never translated; the element of the
    // same name lies elsewhere.
    scene.tagged("nextButton", [&] {
        addGenericButton(scene, context, designRect(context, canvas, 660, 850, 600, 80), context.colors.accent, "NEXT");
    });
}

}  // namespace mevo
