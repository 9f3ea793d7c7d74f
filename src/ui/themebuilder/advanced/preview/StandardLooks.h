#pragma once

#include <QRectF>
#include <string_view>

#include "ui/themebuilder/advanced/preview/PreviewContext.h"
#include "ui/themebuilder/advanced/preview/PreviewScene.h"

namespace mevo {

// How the kiosk draws the element without artwork, filling its frame (preview coordinates).
void addStandardLook(SceneBuilder& scene, const PreviewContext& context, std::string_view slotKey,
                     const QRectF& frame);

}  // namespace mevo
