/*
 * Draws the e-mail prompt screen: top bar, e-mail form, on-screen keyboard and skip link, with
 * guides on top while the form is being dragged. The form's box comes from its resting place in
 * the theme, overridden by the position held in the drag state. The same position feeds the guides
 * and their readout, so they agree with the form as drawn. Layout is worked out in 1920 by 1080
 * design units and scaled when items are added.
 */
#include <algorithm>
#include <array>

#include "models/themebuilder/EmailFormDrag.h"
#include "models/themebuilder/MockElementRules.h"
#include "ui/common/FixedColors.h"
#include "ui/themebuilder/advanced/preview/MockElements.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

namespace {

using namespace themebuilder;

// Sample addresses only: no real provider is named.
const std::array<const char*, 6> kQuickKeys = {"@example.com", "@example.net", "@example.org", "@mail.example",
                                               ".com", "\u2026"};

void addEmailForm(SceneBuilder& scene, const PreviewContext& context, const QRectF& form, const QColor& emailText) {
    const std::size_t first = scene.size();
    addInputField(scene, context, form, "name@example.com", 0.55);
    // This relies on addInputField adding its background first: the item at this index is the
    // whole field, not the placeholder text.
    scene.itemAt(first).takesPointer = true;
    // The move symbol appears only where the form may be moved, and gets stronger during a drag.
    if (context.formMovable) {
        const double pixels = context.font(22, 8);
        scene.addSymbol(QRectF(form.right() - context(12) - pixels, form.top(), pixels, form.height()),
                        "arrow.up.and.down.and.arrow.left.and.right", pixels,
                        withOpacity(emailText, context.formDrag.dragging ? 0.85 : 0.38));
    }
    scene.tag(first, "emailForm");
}

void addOnScreenKeyboard(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas) {
    const std::size_t first = scene.size();
    const auto& rows = onScreenKeyboardRows();
    double lettersWidth = 0;
    // The widest row sets the block's width. Ten keys, for example, take 10 * 52 + 9 * 7 = 583
    // units.
    for (int keys : rows) lettersWidth = std::max(lettersWidth, keys * 52.0 + (keys - 1) * 7.0);
    const double quickWidth = 160;
    // The letter block and the quick keys, side by side and centred across the frame.
    const double x = 120 + (1680 - (lettersWidth + 14 + quickWidth)) / 2;
    double y = 640;
    for (int keys : rows) {
        // Each row starts at the same x, so shorter rows are left-aligned, unlike those of
        // addKeyRows.
        addKeyboardRow(scene, context, canvas + QPointF(context(x), context(y)), keys, QSizeF(52, 52), 7, 7);
        y += 52 + 7;
    }

    const QColor label = context.colors.onPrimary;
    // Back to the top of the letter block, as the quick keys form a column beside it. Six keys of
    // 40 with gaps of 5 end at 905.
    y = 640;
    for (const char* key : kQuickKeys) {
        const bool more = QString::fromUtf8(key) == QStringLiteral("\u2026");
        const QRectF rect = designRect(context, canvas, x + lettersWidth + 14, y, quickWidth, 40);
        scene.addFill(rect, withOpacity(context.colors.accent, more ? 0.6 : 0.9), context(7));
        auto& text = scene.addText(rect.adjusted(context(6), 0, -context(6), 0), QString::fromUtf8(key),
                                   context.font(12, 5), QFont::Bold, label);
        text.fit = TextFit::shrinkThenElide;
        y += 40 + 5;
    }
    scene.tag(first, "keyboard");
}

void addGuides(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas, const EmailFormRest& rest,
               const FormPosition& position) {
    const std::size_t first = scene.size();
    const QColor guide = withOpacity(context.systemAccent, 0.45);
    const auto box = emailFormBox(rest, position);
    constexpr double kThickness = 1.5;  // points, at every scale
    // One line follows the form's top edge and the other its horizontal middle, both running
    // across the full canvas.
    scene.addFill(QRectF(canvas.x(), canvas.y() + context(box.y), context(1920), kThickness), guide);
    scene.addFill(QRectF(canvas.x() + context(box.x + box.width / 2), canvas.y(), kThickness, context(1080)), guide);
    scene.tag(first, "guide");

    // The readout is tagged apart from the lines, so its range must start after they have been
    // tagged.
    const std::size_t readoutFirst = scene.size();
    const QString readout = QString::fromStdString(positionReadout(position));
    const double pixels = context.font(26, 8);
    const QSizeF size(textWidth(readout, pixels, QFont::Bold) + 2 * context(10),
                      lineHeight(pixels, QFont::Bold) + 2 * context(5));
    // The chip stays at x 1280 and follows the form only vertically, 40 units above its top.
    const QRectF chip(canvas + QPointF(context(1280), context(box.y - 40)), size);
    scene.addFill(chip, withOpacity(context.systemAccent, 0.9), context(6));
    scene.addText(chip, readout, pixels, QFont::Bold, fixedColor(FixedColor::white));
    scene.tag(readoutFirst, "readout");
}

}  // namespace

void addMarketingPromptMock(SceneBuilder& scene, const PreviewContext& context, const QPointF& canvas) {
    addTopBar(scene, context, canvas);
    const QColor emailText = textColor(context.theme, "initialEmail.text", context.colors.onPrimary);
    const auto rest = themebuilder::emailFormRest(context.theme);
    const auto& drag = context.formDrag;
    // Each axis falls back on its own: a drag state holding only y keeps the resting x.
    const themebuilder::FormPosition position{drag.x.value_or(rest.position.x), drag.y.value_or(rest.position.y)};
    const auto box = themebuilder::emailFormBox(rest, position);
    addEmailForm(scene, context, designRect(context, canvas, box.x, box.y, box.width, box.height), emailText);
    addOnScreenKeyboard(scene, context, canvas);

    const QString skip = QStringLiteral("No thanks \u2014 skip");
    const double pixels = context.font(24, 7);
    auto& link = scene.addText(QRectF(canvas + QPointF(context(720), context(1025)),
                                      QSizeF(textWidth(skip, pixels, QFont::DemiBold) + 1,
                                             lineHeight(pixels, QFont::DemiBold))),
                               skip, pixels, QFont::DemiBold, withOpacity(emailText, 0.5), Qt::AlignLeft | Qt::AlignTop);
    link.part = "skipLink";

    // Added last, so the guides come after the form and keyboard in the scene.
    if (drag.dragging) addGuides(scene, context, canvas, rest, position);
}

}  // namespace mevo
