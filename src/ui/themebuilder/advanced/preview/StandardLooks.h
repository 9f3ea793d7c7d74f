#pragma once

#include <QRectF>
#include <string_view>

#include "ui/themebuilder/advanced/preview/PreviewContext.h"
#include "ui/themebuilder/advanced/preview/PreviewScene.h"

namespace mevo {

// How the kiosk draws the element without artwork, filling its frame (preview coordinates).
void addStandardLook(SceneBuilder& scene, const PreviewContext& context, std::string_view slotKey,
                     const QRectF& frame);

// The kiosk's plain button filling `frame` (preview coordinates) with its label.
void addGenericButton(SceneBuilder& scene, const PreviewContext& context, const QRectF& frame, const QColor& fill,
                      const QString& label);

}  // namespace mevo
