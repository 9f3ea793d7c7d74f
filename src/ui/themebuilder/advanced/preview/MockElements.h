#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>
#include <string_view>

#include "ui/themebuilder/advanced/preview/PreviewContext.h"
#include "ui/themebuilder/advanced/preview/PreviewScene.h"

// The small drawing elements the standard looks and the screen mocks share. Each adds its
// items to the scene at the place it is given (preview coordinates); none takes the pointer.
namespace mevo {

// The welcome texts over the home screen's colour halves.
void addWelcomeBlock(SceneBuilder& scene, const PreviewContext& context, const QRectF& slot);
// The e-mail screen's upper band with its title.
void addEmailTopBand(SceneBuilder& scene, const PreviewContext& context, const QRectF& slot);
// The kiosk's navigation bar across the canvas, raised over every element but letting the
// pointer through to them. A screen's own title replaces the store label.
void addTopBar(SceneBuilder& scene, const PreviewContext& context, const QPointF& origin,
               const std::optional<QString>& title = std::nullopt);
// Four photo cells of the given design size.
void addGalleryRow(SceneBuilder& scene, const PreviewContext& context, const QPointF& origin, const QSizeF& cell);
// Three sample order lines and their total, `designWidth` wide; returns the height it took.
double addOrderTable(SceneBuilder& scene, const PreviewContext& context, const QPointF& origin, double designWidth);
// "THANK YOU!" and the card's message, centred in the card.
void addConfirmationMessage(SceneBuilder& scene, const PreviewContext& context, std::string_view slotKey,
                            const QRectF& card);
void addWaitingOverlay(SceneBuilder& scene, const PreviewContext& context, const QRectF& slot);
void addAttendantOverlay(SceneBuilder& scene, const PreviewContext& context, const QRectF& slot);
// The code entry title and hint, stacked down from `top` and centred across `width`.
void addCodeEntryTexts(SceneBuilder& scene, const PreviewContext& context, const QPointF& top, double width,
                       double spacing);
// The delivery symbol, title and hint, stacked down from `top` and centred across `width`.
void addDigitalDeliveryHeader(SceneBuilder& scene, const PreviewContext& context, const QPointF& top, double width,
                              double spacing);
// A text field with its placeholder at the leading edge; `rect` in preview coordinates.
void addInputField(SceneBuilder& scene, const PreviewContext& context, const QRectF& rect, const QString& placeholder,
                   double placeholderOpacity = 0.45);
// `keys` blank keys of a design size, corner radius and gap, left to right.
void addKeyboardRow(SceneBuilder& scene, const PreviewContext& context, const QPointF& origin, int keys,
                    const QSizeF& keySize, double radius, double gap);
// A stand-in for the guest's photo; it takes the pointer, so the element beneath cannot be
// picked through it.
void addPhotoPlaceholder(SceneBuilder& scene, const PreviewContext& context, const QRectF& rect);
// Keyboard rows stacked down from `origin`, each centred across `designWidth`; returns the
// height they took. Sizes are design units.
double addKeyRows(SceneBuilder& scene, const PreviewContext& context, const QPointF& origin, double designWidth,
                  const std::vector<int>& rows, const QSizeF& keySize, double radius, double gap, double spacing);
// The edit tool panel's heading colour: the element's own, the theme's heading colour, or
// the on-background colour.
QColor editHeadingColor(const PreviewContext& context);

}  // namespace mevo
