#pragma once

#include <QRectF>
#include <string_view>

#include "ui/themebuilder/advanced/preview/PreviewContext.h"
#include "ui/themebuilder/advanced/preview/PreviewScene.h"

namespace mevo {

// What the kiosk screen shows around its elements (photo grid, keypad, order table ...),
// drawn between the large elements and the rest. `canvas` is the scaled kiosk screen.
void addScreenMock(SceneBuilder& scene, const PreviewContext& context, std::string_view screenKey,
                   const QRectF& canvas);

}  // namespace mevo
