/*
 * Finds the mock for a screen key in a fixed table of function pointers and runs it from the
 * canvas's top-left corner. The mock appends to the caller's scene, so at equal z its items lie
 * over those added earlier and under those added later.
 */
#include "ui/themebuilder/advanced/preview/ScreenMocks.h"

#include <array>
#include <utility>

#include "ui/themebuilder/advanced/preview/MockElements.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

namespace {

using MockBuilder = void (*)(SceneBuilder&, const PreviewContext&, const QPointF&);

// Gives the top bar the table's function type, so the "common" screen gets that bar and nothing
// more.
void addCommonMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas) {
    addTopBar(scene, context, canvas);
}

// Screens missing here (the home screen, the video e-mail and the order confirmation) show
// their elements alone.
constexpr std::array<std::pair<std::string_view, MockBuilder>, 8> kMocks = {{
    {"selectPackage", addGalleryMock},
    {"preview", addPackageSelectionMock},
    {"edit", addEditPhotoMock},
    {"orderSummary", addOrderSummaryMock},
    {"common", addCommonMock},
    {"initialEmail", addMarketingPromptMock},
    {"digitalDownload", addDigitalDeliveryMock},
    {"codeEntry", addCodeEntryMock},
}};

}  // namespace

void addScreenMock(SceneBuilder& scene, const PreviewContext& context, std::string_view screenKey,
                   const QRectF& canvas) {
    for (const auto& [key, build] : kMocks) {
        // Keys must match exactly, case included. An unknown key runs out of the loop and adds
        // nothing.
        if (key != screenKey) continue;
        build(scene, context, canvas.topLeft());
        return;
    }
}

}  // namespace mevo
