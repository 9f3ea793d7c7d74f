/*
 * Supplies the drawing blocks that the screen mocks share, such as bars, overlays, texts, fields
 * and key rows. Most text blocks are described as stack rows, each a known height plus a function
 * that adds its items; the stack totals the heights first and then calls the functions from top to
 * bottom. Origins and rectangles arrive in scaled canvas coordinates, while cell, key and table
 * sizes arrive in design units and are scaled here. Blocks of unknown height return it, so the
 * caller can go on below them.
 */
#include "ui/themebuilder/advanced/preview/MockElements.h"

#include <QFontMetricsF>
#include <functional>
#include <vector>

#include "models/themebuilder/MockElementRules.h"
#include "ui/common/FixedColors.h"

namespace mevo {

namespace {

// The length is passed on because a string_view need not end in a null character.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Rows of a vertical stack, centred as a whole in `area`, each given its own height.
struct StackRow {
    // Must be known before anything is drawn, since the stack is centred from the sum of all
    // heights.
    double height;
    // Receives the full width of the area at the row's final place; a row wanting less width
    // narrows it itself.
    std::function<void(const QRectF&)> add;
};
void addCentredStack(const QRectF& area, double spacing, const std::vector<StackRow>& rows) {
    double total = 0;
    for (const auto& row : rows) total += row.height;
    // There is one gap fewer than rows. The check matters because size() is unsigned, and 0 - 1
    // would wrap to a huge number.
    if (!rows.empty()) total += spacing * static_cast<double>(rows.size() - 1);
    // Rows of 30 and 20 with spacing 10 total 60; in an area centred on y 100 they start at 70 and
    // 110. A stack taller than its area sticks out equally at both ends.
    double y = area.center().y() - total / 2;
    for (const auto& row : rows) {
        row.add(QRectF(area.left(), y, area.width(), row.height));
        y += row.height + spacing;
    }
}

// The same stack with its top at `top`, centred across `width`.
void addTopStack(const QPointF& top, double width, double spacing, const std::vector<StackRow>& rows) {
    double total = 0;
    for (const auto& row : rows) total += row.height;
    if (!rows.empty()) total += spacing * static_cast<double>(rows.size() - 1);
    // An area exactly as high as the stack makes centring start at its top. The total must
    // therefore be computed just as addCentredStack does it.
    addCentredStack(QRectF(top.x(), top.y(), width, total), spacing, rows);
}

StackRow symbolRow(SceneBuilder& scene, const QString& symbol, double pixels, const QColor& color) {
    // The scene is captured by reference and the rest by value, so a row may outlive the arguments
    // it was made from but not the scene.
    return {pixels, [&scene, symbol, pixels, color](const QRectF& row) { scene.addSymbol(row, symbol, pixels, color); }};
}

StackRow wrappedTextRow(SceneBuilder& scene, const QString& text, double pixels, QFont::Weight weight,
                        const QColor& color, double width, int maxLines) {
    // Measured with the same text, font, width and line limit that the item gets below; if one
    // changes alone, the reserved height no longer fits the text.
    const double height = wrappedHeight(text, pixels, weight, width, maxLines);
    return {height, [&scene, text, pixels, weight, color, width, maxLines](const QRectF& row) {
                auto& item = scene.addText(QRectF(row.center().x() - width / 2, row.top(), width, row.height()), text,
                                           pixels, weight, color);
                item.fit = TextFit::wrap;
                item.maxLines = maxLines;
            }};
}

}  // namespace

void addWelcomeBlock(SceneBuilder& scene, const PreviewContext& context, const QRectF& slot) {
    const QColor color = textColor(context.theme, "home.welcome", context.colors.onPrimary);
    const double width = slot.width() * 0.9;
    auto title = wrappedTextRow(scene, qs(context.theme.welcomeTitle), context.font(90, 10), QFont::ExtraBold, color,
                                width, 2);
    // The original function is copied before title.add is replaced. The new one calls this copy;
    // calling title.add instead would not reach the original.
    const auto addTitle = title.add;
    title.add = [&scene, addTitle, &context](const QRectF& row) {
        addTitle(row);
        // The shadow goes on the item just added, which works because a wrapped text row adds
        // exactly one.
        auto& item = scene.last();
        item.shadowOffset = QPointF(0, context(2));
        item.shadowColor = withOpacity(fixedColor(FixedColor::black), 0.4);
    };
    addCentredStack(slot, slot.height() * 0.02,
                    {title, wrappedTextRow(scene, qs(context.theme.welcomeSubtitle), context.font(34, 8),
                                           QFont::Normal, withOpacity(color, 0.85), width, 2)});
}

void addEmailTopBand(SceneBuilder& scene, const PreviewContext& context, const QRectF& slot) {
    // The band is drawn even when the theme yields no title; only the text is skipped.
    scene.addFill(slot, withOpacity(context.colors.primary, 0.85));
    const auto title = emailBandTitle(context.theme);
    if (!title) return;
    // The 80 unit margins could exceed a very narrow slot, so the width stops at zero.
    const double width = std::max(0.0, slot.width() - 2 * context(80));
    addCentredStack(slot, 0,
                    {wrappedTextRow(scene, QString::fromStdString(*title), context.font(52, 10), QFont::ExtraBold,
                                    textColor(context.theme, "initialEmail.text", context.colors.onPrimary), width, 3)});
}

void addTopBar(SceneBuilder& scene, const PreviewContext& context, const QPointF& origin,
               const std::optional<QString>& title) {
    // Everything in the bar gets z 1. The function must reach the reset to 0 at its end, or
    // whatever the caller adds next would be raised too, so avoid returning early.
    scene.setZ(1);
    const std::size_t first = scene.size();
    const double height = context(94);
    const QColor onPrimary = context.colors.onPrimary;
    double x = origin.x();
    scene.addSymbol(QRectF(x, origin.y(), context(80), height), "house", context.font(26, 8), onPrimary);
    x += context(80);

    // The choice depends on the caller's title, the theme, and whether the store label has artwork
    // of its own.
    const auto label = topBarLabel(context.theme, title ? std::optional(title->toStdString()) : std::nullopt,
                                   context.slotImages.contains("nav.storeLabel"));
    const QColor labelColor = textColor(context.theme, "nav.title", onPrimary);
    // With no label the cart chip below is still drawn.
    if (label.kind != TopBarLabelKind::none) {
        const bool isTitle = label.kind == TopBarLabelKind::title;
        const double pixels = isTitle ? context.font(28, 8) : context.font(16, 7);
        const auto weight = isTitle ? QFont::Normal : QFont::ExtraBold;
        // The store label keeps at least 0.3 of letter spacing at small scales. The same value
        // goes into the width measurement and the item, so the measured box matches the drawn
        // text.
        const double spacing = isTitle ? 0 : std::max(context(2), 0.3);
        const QString text = QString::fromStdString(label.text);
        auto& item = scene.addText(QRectF(x, origin.y(), textWidth(text, pixels, weight, spacing) + 1, height), text,
                                   pixels, weight, labelColor, Qt::AlignLeft | Qt::AlignVCenter);
        item.letterSpacing = spacing;
    }

    // The cart chip at the trailing edge.
    const QString price = "$0.00";
    const QString count = "(0)";
    const double cartPixels = context.font(20, 6);
    const double pricePixels = context.font(16, 6);
    const double countPixels = context.font(12, 5);
    const double priceWidth = textWidth(price, pricePixels, QFont::Bold);
    const double countWidth = textWidth(count, countPixels, QFont::Normal);
    // Two 16 unit paddings, two 8 unit gaps and the three measured contents. The width has to be
    // known first because the chip is placed back from the right edge, at 1920 units.
    const double chipWidth = 2 * context(16) + cartPixels + priceWidth + countWidth + 2 * context(8);
    double chipX = origin.x() + context(1920) - chipWidth;
    // A fill is added only if the theme gives a readable colour; otherwise the symbol and texts
    // stand directly on what is behind the bar.
    if (const auto chipColor = colorFromHex(context.theme.cartIconColor.value_or("")))
        scene.addFill(QRectF(chipX, origin.y(), chipWidth, height), toQColor(*chipColor));
    chipX += context(16);
    scene.addSymbol(QRectF(chipX, origin.y(), cartPixels, height), "cart", cartPixels, onPrimary);
    chipX += cartPixels + context(8);
    scene.addText(QRectF(chipX, origin.y(), priceWidth, height), price, pricePixels, QFont::Bold, onPrimary);
    chipX += priceWidth + context(8);
    scene.addText(QRectF(chipX, origin.y(), countWidth, height), count, countPixels, QFont::Normal,
                  withOpacity(onPrimary, 0.7));
    scene.tag(first, "topBar");
    scene.setZ(0);
}

void addGalleryRow(SceneBuilder& scene, const PreviewContext& context, const QPointF& origin, const QSizeF& cell) {
    const QSizeF size(context(cell.width()), context(cell.height()));
    for (int i = 0; i < 4; ++i) {
        // The origin is already scaled but the cell is not. At scale 1, cells 461 wide starting at
        // 16 have left edges at 16, 491, 966 and 1441.
        const QRectF rect(origin.x() + i * (size.width() + context(14)), origin.y(), size.width(), size.height());
        scene.addFill(rect, withOpacity(fixedColor(FixedColor::white), 0.12), context(10));
        scene.addSymbol(rect, "photo", context.font(80), withOpacity(context.colors.onBackground, 0.4));
    }
}

double addOrderTable(SceneBuilder& scene, const PreviewContext& context, const QPointF& origin, double designWidth) {
    const double width = context(designWidth);
    const double inset = context(40);
    const QColor color = textColor(context.theme, "orderSummary.table", context.colors.onBackground);
    const double linePixels = context.font(34, 8);
    const double lineTextHeight = lineHeight(linePixels, QFont::Normal);
    double y = origin.y();
    // Adds one line at the current y and moves y past it. Name and price share one rectangle,
    // aligned to opposite sides, so both sit at the same height.
    const auto addLine = [&](std::string_view name, std::string_view price, double pixels, QFont::Weight weight,
                             const QColor& lineColor, double textHeight, double padding) {
        const QRectF row(origin.x() + inset, y + padding, width - 2 * inset, textHeight);
        scene.addText(row, qs(name), pixels, weight, lineColor, Qt::AlignLeft | Qt::AlignVCenter);
        scene.addText(row, qs(price), pixels, weight, lineColor, Qt::AlignRight | Qt::AlignVCenter);
        y += textHeight + 2 * padding;
    };
    for (const auto& line : sampleOrderLines()) {
        addLine(line.name, line.price, linePixels, QFont::Normal, color, lineTextHeight, context(26));
        // The rule is 1 high at every scale and spans the full table, while the text is inset by
        // 40 units. With text 40 high at scale 1, a line takes 40 + 2 * 26 + 1 = 93.
        scene.addFill(QRectF(origin.x(), y, width, 1), withOpacity(color, 0.2));
        y += 1;
    }
    const double totalPixels = context.font(40, 9);
    addLine(kSampleOrderTotal.name, kSampleOrderTotal.price, totalPixels, QFont::ExtraBold, context.colors.accent,
            lineHeight(totalPixels, QFont::ExtraBold), context(30));
    // The height used, including the padding below the total.
    return y - origin.y();
}

void addConfirmationMessage(SceneBuilder& scene, const PreviewContext& context, std::string_view slotKey,
                            const QRectF& card) {
    const double h = card.height();
    const QColor color = textColor(context.theme, "orderConfirmation.message", context.colors.onBackground);
    // Sizes here follow the card's height, not the context's scale. A card 500 high gives a 90
    // symbol, a 70 heading and a 27.5 message; below a height of 100 the heading stays at 14.
    const double thanksPixels = std::max(0.14 * h, 14.0);
    addCentredStack(card, 0.04 * h,
                    {symbolRow(scene, "checkmark.circle.fill", 0.18 * h, context.colors.accent),
                     wrappedTextRow(scene, "THANK YOU!", thanksPixels, QFont::ExtraBold, color, card.width(), 1),
                     wrappedTextRow(scene, qs(confirmationMessage(slotKey)), std::max(0.055 * h, 8.0), QFont::Normal,
                                    withOpacity(color, 0.7), 0.75 * card.width(), 4)});
}

// The context is unnamed because all sizes come from the slot's height and the colours are fixed.
void addWaitingOverlay(SceneBuilder& scene, const PreviewContext&, const QRectF& slot) {
    const double h = slot.height();
    const QColor white = fixedColor(FixedColor::white);
    scene.addFill(slot, withOpacity(fixedColor(FixedColor::black), 0.55));
    addCentredStack(slot, 0.03 * h,
                    {symbolRow(scene, "hourglass", 0.09 * h, white),
                     wrappedTextRow(scene, QStringLiteral("Please wait\u2026"), std::max(0.05 * h, 10.0),
                                    QFont::DemiBold, white, slot.width(), 1)});
}

void addAttendantOverlay(SceneBuilder& scene, const PreviewContext& context, const QRectF& slot) {
    const double h = slot.height();
    const QColor white = fixedColor(FixedColor::white);
    scene.addFill(slot, withOpacity(fixedColor(FixedColor::black), 0.75), context(10));
    // Sized from the slot like the waiting overlay: a height of 1000 gives a 60 symbol, 30 text
    // and a gap of 20. Only the corner radius uses the context.
    addCentredStack(slot, 0.02 * h,
                    {symbolRow(scene, "gearshape.fill", 0.06 * h, white),
                     wrappedTextRow(scene, "Attendant", std::max(0.03 * h, 9.0), QFont::DemiBold, white, slot.width(),
                                    1)});
}

// Width and spacing must already be scaled, as they go to the stack unchanged.
void addCodeEntryTexts(SceneBuilder& scene, const PreviewContext& context, const QPointF& top, double width,
                       double spacing) {
    const QColor color = textColor(context.theme, "codeEntry.text", context.colors.onBackground);
    addTopStack(top, width, spacing,
                {wrappedTextRow(scene, "ENTER YOUR PHOTO CODE", context.font(58, 12), QFont::ExtraBold, color, width,
                                1),
                 wrappedTextRow(scene, "Find it on your photo card or receipt.", context.font(28, 7), QFont::Normal,
                                withOpacity(color, 0.65), width, 1)});
}

void addDigitalDeliveryHeader(SceneBuilder& scene, const PreviewContext& context, const QPointF& top, double width,
                              double spacing) {
    const QColor color = textColor(context.theme, "digitalDownload.text", context.colors.onBackground);
    // The stack hangs from its top, so a change in text height moves the rows below it and leaves
    // the symbol in place.
    addTopStack(top, width, spacing,
                {symbolRow(scene, "arrow.down.doc.fill", context.font(56, 16), context.colors.accent),
                 wrappedTextRow(scene, "DIGITAL DOWNLOAD", context.font(58, 12), QFont::ExtraBold, color, width, 1),
                 wrappedTextRow(scene, "We'll send your photos to you directly.", context.font(28, 7), QFont::Normal,
                                withOpacity(color, 0.65), width, 1)});
}

void addInputField(SceneBuilder& scene, const PreviewContext& context, const QRectF& rect, const QString& placeholder,
                   double placeholderOpacity) {
    // The background must stay the first item: the e-mail form finds it by index to make the field
    // take the pointer.
    scene.addFill(rect, withOpacity(fixedColor(FixedColor::white), 0.92), context(10));
    scene.addText(rect.adjusted(context(24), 0, 0, 0), placeholder, context.font(34, 8), QFont::Normal,
                  withOpacity(fixedColor(FixedColor::black), placeholderOpacity), Qt::AlignLeft | Qt::AlignVCenter);
}

void addKeyboardRow(SceneBuilder& scene, const PreviewContext& context, const QPointF& origin, int keys,
                    const QSizeF& keySize, double radius, double gap) {
    const QColor fill = withOpacity(fixedColor(FixedColor::white), 0.22);
    for (int i = 0; i < keys; ++i)
        scene.addFill(QRectF(origin.x() + i * context(keySize.width() + gap), origin.y(), context(keySize.width()),
                             context(keySize.height())),
                      fill, context(radius));
}

void addPhotoPlaceholder(SceneBuilder& scene, const PreviewContext& context, const QRectF& rect) {
    const std::size_t first = scene.size();
    auto& shape = scene.addFill(rect, withOpacity(fixedColor(FixedColor::gray), 0.35), context(10));
    shape.takesPointer = true;
    scene.addSymbol(rect, "person.2.fill", context.font(160), withOpacity(fixedColor(FixedColor::white), 0.55));
    scene.tag(first, "photoPlaceholder");
}

double addKeyRows(SceneBuilder& scene, const PreviewContext& context, const QPointF& origin, double designWidth,
                  const std::vector<int>& rows, const QSizeF& keySize, double radius, double gap, double spacing) {
    double y = origin.y();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The gap goes before each row but the first, so the returned height has none at its end:
        // four rows of 140 with spacing 10 give 590. An empty list gives 0.
        if (r > 0) y += context(spacing);
        // Each row is centred on its own width. Ten keys of 174 with gaps of 10 take 1830, which
        // leaves 5 units on both sides of an 1840 wide block.
        const double rowWidth = rows[r] * keySize.width() + (rows[r] - 1) * gap;
        addKeyboardRow(scene, context, QPointF(origin.x() + context(designWidth - rowWidth) / 2, y), rows[r], keySize,
                       radius, gap);
        y += context(keySize.height());
    }
    return y - origin.y();
}

// The background's contrast colour is the fallback for a theme without a heading colour. The edit
// screen uses the result for the whole tool panel, not just its heading.
QColor editHeadingColor(const PreviewContext& context) {
    return themeColor(editHeadingStyle(context.theme).color, context.colors.onBackground);
}

}  // namespace mevo
