#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "ui/themebuilder/advanced/preview/PreviewContext.h"
#include "ui/themebuilder/advanced/preview/PreviewScene.h"

// The screen mocks, one per builder screen that has one, and the blocks only they draw. Every
// mock takes the canvas's top-left corner (preview coordinates) and places its blocks at
// their kiosk design places times the preview scale.
namespace mevo {

// A design rectangle on the canvas, in preview coordinates.
inline QRectF designRect(const PreviewContext& context, const QPointF& canvas, double x, double y, double width,
                         double height) {
    return {canvas.x() + context(x), canvas.y() + context(y), context(width), context(height)};
}

void addGalleryMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas);
void addPackageSelectionMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas);
void addEditPhotoMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas);
void addOrderSummaryMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas);
void addMarketingPromptMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas);
void addDigitalDeliveryMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas);
void addCodeEntryMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas);

// The heading and three sample package cards, stacked down from the top of `frame`.
void addPackageColumn(SceneBuilder& scene, const PreviewContext& context, const QRectF& frame);
// The bar along the bottom of the screen with the cart note and a sample total.
void addCartBar(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas);
// The "EDIT PHOTO" heading at design size `headingSize` and four tool rows, tinted `color`,
// stacked down from `top`, `width` wide (preview units).
void addEditToolPanel(SceneBuilder& scene, const PreviewContext& context, const QPointF& top, double width,
                      double headingSize, const QColor& color);

// The code entry and delivery keypad: rows of 10, 9 and 8 blank keys `keyHeight` high,
// centred across the screen from design height `top`. It takes the pointer.
void addKeypad(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas, double top,
               double keyHeight, const QString& part);

}  // namespace mevo
