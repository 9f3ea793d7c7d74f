/*
 * Draws an element that has no artwork by mapping its slot key to a standard look and appending
 * that look's shapes, texts and symbols to the scene. Sizes are mostly fractions of the frame,
 * often with a lower limit in pixels, and colours come from the context. The plain button is open
 * to other callers too, who pass their own fill and label; the button look here picks both from
 * the slot key.
 */
#include "ui/themebuilder/advanced/preview/StandardLooks.h"

#include "models/themebuilder/StandardLookRules.h"
#include "ui/common/FixedColors.h"
#include "ui/themebuilder/advanced/preview/MockElements.h"

namespace mevo {

namespace {

void addHeading(SceneBuilder& scene, const PreviewContext& context, std::string_view slotKey, const QRectF& frame,
                Qt::Alignment horizontal) {
    // The font takes 55.8% of the frame height but at least 10 pixels: a frame 50 high gives 27.9,
    // one 15 high gives 10 instead of 8.37.
    auto& item = scene.addText(frame, QString::fromStdString(headingText(slotKey, context.language)),
                               std::max(0.558 * frame.height(), 10.0), QFont::ExtraBold,
                               textColor(context.theme, headingTextKey(slotKey), context.colors.onBackground),
                               horizontal | Qt::AlignVCenter);
    item.fit = TextFit::shrinkThenElide;
}

void addMenuBars(SceneBuilder& scene, const PreviewContext& context, const QRectF& frame) {
    const double w = frame.width() * 0.5;
    const double h = std::max(frame.height() * 0.07, 1.5);
    const double gap = frame.height() * 0.12;
    // Three bars and two gaps are centred as one block. In a frame 100 high a bar is 7 and a gap
    // 12, so the block is 45 high and starts 22.5 above the centre.
    double y = frame.center().y() - (3 * h + 2 * gap) / 2;
    for (int i = 0; i < 3; ++i, y += h + gap)
        scene.addFill(QRectF(frame.center().x() - w / 2, y, w, h), context.colors.onPrimary, h / 2);
}

void addButton(SceneBuilder& scene, const PreviewContext& context, std::string_view slotKey, const QRectF& frame) {
    addGenericButton(scene, context, frame, isAccentButton(slotKey) ? context.colors.accent : context.colors.primary,
                     QString::fromStdString(buttonLabel(slotKey, context.language)));
}

}  // namespace

void addGenericButton(SceneBuilder& scene, const PreviewContext& context, const QRectF& frame, const QColor& fill,
                      const QString& label) {
    const double h = frame.height();
    // The reference points into the builder's growing list, so the shape must be finished before
    // addText below adds another item, which may move the list in memory.
    auto& shape = scene.addFill(frame, fill, 0.22 * h);
    shape.stroke = withOpacity(fixedColor(FixedColor::black), 0.18);
    shape.lineWidth = 1.5;
    shape.strokeInside = true;
    shape.shadowOffset = QPointF(0, context(2));
    shape.shadowColor = withOpacity(fixedColor(FixedColor::black), 0.38);
    // The label keeps 6% of the width free on each side, so a button 200 wide leaves 176 for text
    // before it has to shrink.
    const double inset = 0.06 * frame.width();
    auto& text = scene.addText(frame.adjusted(inset, 0, -inset, 0), label, std::max(0.38 * h, 8.0), QFont::Bold,
                               context.colors.onPrimary);
    text.fit = TextFit::shrinkThenElide;
}

void addStandardLook(SceneBuilder& scene, const PreviewContext& context, std::string_view slotKey,
                     const QRectF& frame) {
    const auto& colors = context.colors;
    // There is no default case, so a look without a case here would add nothing.
    switch (standardLookFor(slotKey)) {
    case StandardLook::welcome: {
        const double half = frame.width() / 2;
        scene.addFill(QRectF(frame.left(), frame.top(), half, frame.height()), colors.secondary);
        scene.addFill(QRectF(frame.left() + half, frame.top(), frame.width() - half, frame.height()), colors.primary);
        // Added after the two halves so that, at equal z, it is painted over both.
        addWelcomeBlock(scene, context, frame);
        break;
    }
    case StandardLook::backgroundFill: scene.addFill(frame, colors.background); break;
    case StandardLook::emailTopBand: addEmailTopBand(scene, context, frame); break;
    case StandardLook::emailBottomBand: scene.addFill(frame, withOpacity(colors.secondary, 0.35)); break;
    case StandardLook::navBackground: scene.addFill(frame, colors.primary); break;
    case StandardLook::navLogo:
        scene.addSymbol(frame, "camera.fill", std::max(0.55 * frame.height(), 10.0), colors.onPrimary);
        break;
    case StandardLook::navMenu: addMenuBars(scene, context, frame); break;
    case StandardLook::heading: addHeading(scene, context, slotKey, frame, Qt::AlignHCenter); break;
    case StandardLook::trailingHeading: addHeading(scene, context, slotKey, frame, Qt::AlignRight); break;
    case StandardLook::confirmationCard:
        // The tinted card goes in before the message; the other way round it would be painted over
        // the text.
        scene.addFill(frame, withOpacity(colors.primary, 0.12), context(14));
        addConfirmationMessage(scene, context, slotKey, frame);
        break;
    case StandardLook::waitingOverlay: addWaitingOverlay(scene, context, frame); break;
    case StandardLook::attendantOverlay: addAttendantOverlay(scene, context, frame); break;
    case StandardLook::button: addButton(scene, context, slotKey, frame); break;
    }
}

}  // namespace mevo
