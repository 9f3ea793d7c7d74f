/*
 * Draws the editing panel: a heading with a stack of sample tool rows below it, each with a
 * symbol, two lines of text and a switch. Each row measures its own text and returns the height it
 * took, and the panel uses that to place the next one. Positions coming in are already scaled,
 * while the constants here are design units passed through the context.
 */
#include <algorithm>
#include <array>

#include "ui/common/FixedColors.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

namespace {

// The pointers refer to string literals, so the table owns nothing.
struct SampleTool {
    const char* symbol;
    const char* title;
    const char* subtitle;
};

// Listed in the order drawn, top to bottom. The array size must change along with the number of
// entries.
const std::array<SampleTool, 4> kTools = {{
    {"photo.fill", "BACKGROUND", "Replace background"},
    {"rectangle.stack.fill", "LOGO OVERLAY", "Add / remove logo"},
    {"arrow.up.left.and.arrow.down.right", "ZOOM & CROP", "Pinch to zoom, drag to reposition"},
    {"sparkles", "AUTO ENHANCE", "Smart color & lighting"},
}};

// One tool row, `width` wide with its top at `top`; returns its height.
double addToolRow(SceneBuilder& scene, const PreviewContext& context, const SampleTool& tool, const QPointF& top,
                  double width, const QColor& color) {
    const double symbolPixels = context.font(22, 8);
    const double titlePixels = context.font(20, 7);
    const double subtitlePixels = context.font(15, 6);
    const double titleHeight = lineHeight(titlePixels, QFont::ExtraBold);
    const double subtitleHeight = lineHeight(subtitlePixels, QFont::Normal);
    const double textHeight = titleHeight + context(2) + subtitleHeight;
    const QSizeF track(context(44), context(26));
    // The tallest of symbol, text block and switch sets the row height, so text that grows
    // relative to the scale cannot spill out of the row. The switch alone gives at least 26 + 2 *
    // 14 = 54 units.
    const double inner = std::max({symbolPixels, textHeight, track.height()});
    const double inset = context(14);
    const QRectF row(top, QSizeF(width, inner + 2 * inset));

    auto& back = scene.addFill(row, withOpacity(color, 0.06), context(10));
    back.stroke = withOpacity(color, 0.12);
    back.lineWidth = context(1);
    back.strokeInside = true;

    const double centreY = row.top() + inset + inner / 2;
    double x = row.left() + inset;
    scene.addSymbol(QRectF(x, centreY - symbolPixels / 2, context(28), symbolPixels), tool.symbol, symbolPixels, color);
    x += context(28) + context(10);

    const double right = row.right() - inset;
    // What is left between symbol and switch. At scale 1 a 720 wide row starting at 0 has x = 52
    // and right = 706, which leaves 706 - 44 - 10 - 52 = 600. The floor at zero keeps a very
    // narrow row from getting a negative width.
    const double textSpace = std::max(0.0, right - track.width() - context(10) - x);
    double y = centreY - textHeight / 2;
    scene.addText(QRectF(x, y, textSpace, titleHeight), tool.title, titlePixels, QFont::ExtraBold, color,
                  Qt::AlignLeft | Qt::AlignVCenter);
    y += titleHeight + context(2);
    scene.addText(QRectF(x, y, textSpace, subtitleHeight), tool.subtitle, subtitlePixels, QFont::Normal,
                  withOpacity(color, 0.6), Qt::AlignLeft | Qt::AlignVCenter);

    // The switch, on.
    const QRectF capsule(QPointF(right - track.width(), centreY - track.height() / 2), track);
    const QColor accent = context.colors.accent;
    scene.addFill(capsule, withOpacity(accent, 0.3), track.height() / 2);
    const double knob = context(22);
    // The 22 unit knob in the 26 unit track leaves 2 units above, below and at the right, the side
    // that means on.
    scene.addFill(QRectF(capsule.right() - context(2) - knob, centreY - knob / 2, knob, knob), accent, knob / 2);
    return row.height();
}

}  // namespace

void addEditToolPanel(SceneBuilder& scene, const PreviewContext& context, const QPointF& top, double width,
                      double headingSize, const QColor& color) {
    const std::size_t first = scene.size();
    double y = top.y() + context(4);
    const double pixels = context.font(headingSize, 7);
    const double height = lineHeight(pixels, QFont::ExtraBold);
    auto& heading = scene.addText(QRectF(top.x(), y, width, height), "EDIT PHOTO", pixels, QFont::ExtraBold, color);
    heading.letterSpacing = context(2);
    y += height + context(4) + context(12);
    // The row is placed at the current y before its height and the 12 unit gap are added to it.
    for (const auto& tool : kTools) y += addToolRow(scene, context, tool, QPointF(top.x(), y), width, color) + context(12);
    scene.tag(first, "editPanel");
}

}  // namespace mevo
