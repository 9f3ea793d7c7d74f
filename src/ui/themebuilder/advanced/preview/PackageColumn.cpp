/*
 * Draws a heading and three sample package cards from the top of a frame downwards.
 * addPackageColumn keeps a running y: it places the heading, then has addCard draw each sample and
 * moves on by the height that returns plus a gap. addCard measures its texts before adding any
 * item, because the backing is drawn first and its height depends on them. The finished run of
 * items is tagged as one part.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "ui/common/FixedColors.h"
#include "ui/themebuilder/advanced/preview/ScreenMockBlocks.h"

namespace mevo {

namespace {

struct SamplePackage {
    const char* name;
    const char* description;  // nullptr: none
    const char* price;
};

// Fixed samples: nothing here comes from the theme's packages or a cart.
const std::array<SamplePackage, 3> kSamplePackages = {{
    {"CHRISTMAS CARD", "(6) 4x6 Christmas Cards", "$25"},
    {"DIGITAL FILE", "(1) Digital Image", "$15"},
    {"(1) 6\u00d78", nullptr, "$20"},
}};
// Compared with a sample's whole name by its characters, so renaming that sample means changing
// this too, or no card gets the banner.
constexpr std::string_view kFavourite = "CHRISTMAS CARD";

struct CardText {
    QString text;
    double pixels;
    QFont::Weight weight;
    QColor color;
};

// One card, `width` wide with its top at `top`; returns its height.
double addCard(SceneBuilder& scene, const PreviewContext& context, const SamplePackage& package, const QPointF& top,
               double width) {
    const auto& colors = context.colors;
    const auto& theme = context.theme;
    const QColor onBackground = colors.onBackground;

    const bool favourite = package.name == kFavourite;
    const double bannerPixels = context.font(11, 5);
    // Zero for the other cards, so the height and row sums below need no separate case.
    const double bannerHeight = favourite ? lineHeight(bannerPixels, QFont::Bold) + 2 * context(5) : 0;

    std::vector<CardText> lines;
    const double namePixels = context.font(theme.packageHeadingSize.value_or(20), 7);
    lines.push_back({QString::fromUtf8(package.name), namePixels, QFont::ExtraBold,
                     themeColor(colorFromHex(theme.packageHeadingColor.value_or("")), onBackground)});
    if (package.description)
        lines.push_back({package.description, context.font(11, 5), QFont::Normal, withOpacity(onBackground, 0.55)});
    lines.push_back({package.price, context.font(26, 8), QFont::Black, colors.accent});
    // One gap fewer than there are lines: three lines take two gaps, and a card without a
    // description takes one.
    double textHeight = context(2) * static_cast<double>(lines.size() - 1);
    for (const auto& line : lines) textHeight += lineHeight(line.pixels, line.weight);

    const QSizeF button(context(56), context(36));
    // The taller of texts and button sets the row. At scale 1, texts 50 high give a row of 50 and
    // a card of 74 before any banner; texts 30 high leave the button's 36 in charge and give 60.
    const double rowInner = std::max(textHeight, button.height());
    const double height = bannerHeight + rowInner + 2 * context(12);
    const QRectF card(top, QSizeF(width, height));

    auto& back = scene.addFill(card, withOpacity(colors.background, 0.55), context(10));
    back.stroke = withOpacity(onBackground, 0.15);
    back.lineWidth = context(1);
    back.strokeInside = true;

    if (favourite) {
        // The card's clip gives the band the card's upper corners and square lower ones.
        const QRectF band(card.topLeft(), QSizeF(width, bannerHeight));
        scene.addFill(band, colors.secondary, context(10));
        // The square fill starts one radius down and squares the band's lower corners: at scale 1
        // a band 24 high gets it over the lower 14. A band no higher than the radius has no room
        // for it.
        if (bannerHeight > context(10))
            scene.addFill(band.adjusted(0, context(10), 0, 0), colors.secondary);
        scene.addText(band, QStringLiteral("CUSTOMER FAVORITE \u2014 BEST DEAL!"), bannerPixels, QFont::Bold,
                      colors.onPrimary);
    }

    const double rowTop = card.top() + bannerHeight + context(12);
    const double left = card.left() + context(14);
    const double right = card.right() - context(14);
    // What the side margins, the button and its gap leave: 278 for a card 372 wide at scale 1. On
    // a very narrow card it stops at zero instead of turning negative.
    const double textWidthAvailable = std::max(0.0, right - left - button.width() - context(10));
    double y = rowTop + (rowInner - textHeight) / 2;
    for (const auto& line : lines) {
        const double lineH = lineHeight(line.pixels, line.weight);
        scene.addText(QRectF(left, y, textWidthAvailable, lineH), line.text, line.pixels, line.weight, line.color,
                      Qt::AlignLeft | Qt::AlignVCenter);
        // The gap must equal the one counted in textHeight, or the lines no longer sit centred in
        // the row.
        y += lineH + context(2);
    }

    const QRectF add(QPointF(right - button.width(), rowTop + (rowInner - button.height()) / 2), button);
    scene.addFill(add, colors.accent, context(6));
    scene.addText(add, "ADD", context.font(13, 5), QFont::ExtraBold, colors.background);
    return height;
}

}  // namespace

void addPackageColumn(SceneBuilder& scene, const PreviewContext& context, const QRectF& frame) {
    // Remembered before anything is added, so that the tag at the end covers this column's items
    // and none from earlier blocks.
    const std::size_t first = scene.size();
    const double left = frame.left() + context(14);
    const double width = frame.width() - 2 * context(14);
    double y = frame.top() + context(16);

    const double headingPixels = context.font(context.theme.packageSectionHeadingSize.value_or(15), 7);
    const double headingHeight = lineHeight(headingPixels, QFont::ExtraBold);
    auto& heading = scene.addText(QRectF(left, y, width, headingHeight), "SELECT PRINT PACKAGE", headingPixels,
                                  QFont::ExtraBold,
                                  textColor(context.theme, "selectPackage.heading", context.colors.onBackground));
    heading.letterSpacing = context(1.5);
    y += headingHeight + context(10);

    for (const auto& package : kSamplePackages) y += addCard(scene, context, package, QPointF(left, y), width) + context(10);
    scene.tag(first, "packageColumn");
}

}  // namespace mevo
