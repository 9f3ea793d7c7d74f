/*
 * Builds individual pieces of the mock kiosk screens into a SceneBuilder and inspects the
 * resulting items: their texts, colours, sizes and order. Each test starts from the sample theme,
 * changes the fields under test, wraps it in a context with a chosen scale, and calls one add
 * function. Expected sizes are already scaled, so changing a context's scale changes them too. A
 * TestApplication is created first in each test, before scene code runs.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/MockElementRules.h"
#include "ui/common/FixedColors.h"
#include "ui/support/TestApplication.h"
#include "ui/themebuilder/PreviewTestSupport.h"
#include "ui/themebuilder/advanced/preview/MockElements.h"

namespace mevo {
namespace {

using testing::textItem;
using testing::texts;

// Only scale, theme and artwork vary between tests; the remaining argument stays unset and the
// palette is the default one, so theme colours drive the results. The images map is keyed by slot
// name, such as "nav.storeLabel".
PreviewContext contextFor(double scale, Theme theme, std::map<std::string, QString> images = {}) {
    return makePreviewContext(scale, std::move(theme), std::nullopt, std::move(images), QPalette());
}

TEST(MockElementsTest, EmailBandTitle) {
    testing::TestApplication app;
    // An unset title and an empty one differ: unset falls back to the built-in question, while
    // empty draws no text item at all. A custom title is shown in capitals.
    struct Case {
        std::optional<std::string> title;
        std::vector<QString> shown;
    };
    const std::vector<Case> cases = {
        {"Join our list", {"JOIN OUR LIST"}},
        {std::nullopt, {"WHERE SHOULD WE SEND YOUR PHOTOS?"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        Theme theme = testing::samplePreviewTheme();
        theme.emailCaptureTitle = c.title;
        SceneBuilder scene;
        addEmailTopBand(scene, contextFor(0.5, theme), QRectF(0, 47, 960, 220));
        EXPECT_EQ(texts(scene.items()), c.shown) << c.title.value_or("unset");
        // The band's background has to be the first item added, and it is there even when the
        // title is empty.
        EXPECT_EQ(scene.items().front().fill, withOpacity(QColor("#204080"), 0.85));
    }
}

TEST(MockElementsTest, TopBarLabel) {
    testing::TestApplication app;
    // An unset `shown` means that no label is expected besides the two closing texts, and `pixels`
    // is then not looked at. The sizes are for scale 0.25: 7 comes from 28 unscaled and 8 from 32.
    struct Case {
        const char* name;
        std::optional<std::string> storeLabel;
        std::map<std::string, QString> images;
        std::optional<QString> title;
        std::optional<QString> shown;
        double pixels;
    };
    // Artwork for the label slot suppresses the label text, but an explicit title wins over both
    // the artwork and the store label.
    const std::map<std::string, QString> artwork = {{"nav.storeLabel", "/art/label.png"}};
    const std::vector<Case> cases = {
        {"default", std::nullopt, {}, std::nullopt, "SELF-SERVE TOUCHSCREEN", 7},
        {"spaces kept", "   ", {}, std::nullopt, "   ", 7},
        {"artwork draws itself", "Pier 39", artwork, std::nullopt, std::nullopt, 0},
        {"a title is shown anyway", "Pier 39", artwork, QString("Gallery"), "Gallery", 8},
    };
    for (const auto& c : cases) {
        Theme theme = testing::samplePreviewTheme();
        theme.navStoreLabel = c.storeLabel;
        SceneBuilder scene;
        addTopBar(scene, contextFor(0.25, theme, c.images), QPointF(0, 0), c.title);
        const auto shown = texts(scene.items());
        // "$0.00" and "(0)" always close the bar.
        ASSERT_GE(shown.size(), 2u) << c.name;
        // Counted from the end, because the label in front of these two may be absent. The size
        // check above keeps the subtraction from wrapping around.
        EXPECT_EQ(shown[shown.size() - 2], "$0.00") << c.name;
        EXPECT_EQ(shown.back(), "(0)") << c.name;
        if (c.shown) {
            ASSERT_EQ(shown.size(), 3u) << c.name;
            const auto* label = textItem(scene.items(), *c.shown);
            ASSERT_NE(label, nullptr) << c.name;
            EXPECT_DOUBLE_EQ(label->fontPixels, c.pixels) << c.name;
        } else {
            EXPECT_EQ(shown.size(), 2u) << c.name;
        }
        // The bar stays on one layer and lets pointer events through, whichever label it has.
        for (const auto& item : scene.items()) {
            EXPECT_EQ(item.z, 1) << c.name;
            EXPECT_FALSE(item.takesPointer) << c.name;
        }
    }
}

TEST(MockElementsTest, TopBarColoursAndCartChip) {
    testing::TestApplication app;
    Theme theme = testing::samplePreviewTheme();
    // An empty colour counts as not set, so the texts fall back to fixed white.
    theme.textOnPrimary = "";
    SceneBuilder plain;
    addTopBar(plain, contextFor(0.5, theme), QPointF(0, 0));
    const QColor white = fixedColor(FixedColor::white);
    for (const auto& item : plain.items()) {
        EXPECT_EQ(item.kind == SceneItemKind::shape, false) << "no chip fill without a cart colour";
        // rgb() leaves the opacity out, which is needed because "(0)" is drawn fainter than the
        // price; the alpha values are compared separately below.
        EXPECT_EQ(item.color.rgb(), white.rgb()) << item.text.toStdString();
    }
    EXPECT_NEAR(textItem(plain.items(), "(0)")->color.alphaF(), 0.7, 0.01);
    EXPECT_NEAR(textItem(plain.items(), "$0.00")->color.alphaF(), 1.0, 0.01);

    // Setting the cart colour adds exactly one shape, the chip, and the "nav.title" entry
    // recolours the label.
    theme.cartIconColor = "#112233";
    theme.textColors = Theme::StringMap{{"nav.title", "#445566"}};
    SceneBuilder coloured;
    addTopBar(coloured, contextFor(0.5, theme), QPointF(0, 0));
    const auto fills = testing::itemsOf(coloured.items(), SceneItemKind::shape);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->fill, QColor("#112233"));
    EXPECT_EQ(textItem(coloured.items(), "SELF-SERVE TOUCHSCREEN")->color, QColor("#445566"));
    // At scale 0.5, a spacing of 1.0 corresponds to 2 unscaled.
    EXPECT_DOUBLE_EQ(textItem(coloured.items(), "SELF-SERVE TOUCHSCREEN")->letterSpacing, 1.0);
}

TEST(MockElementsTest, WelcomeBlock) {
    testing::TestApplication app;
    Theme theme = testing::samplePreviewTheme();
    theme.welcomeTitle = "Hello";
    theme.welcomeSubtitle = "";
    // The "teal" entry does not reach the title: it keeps the theme's own on-primary colour, and
    // turns white once that is emptied below.
    theme.textColors = Theme::StringMap{{"home.welcome", "teal"}};
    SceneBuilder scene;
    addWelcomeBlock(scene, contextFor(0.25, theme), QRectF(0, 0, 480, 270));
    const auto* title = textItem(scene.items(), "Hello");
    ASSERT_NE(title, nullptr);
    // At scale 0.25 the unscaled sizes are 90 for the title, 34 for the subtitle and 2 for the
    // shadow offset.
    EXPECT_DOUBLE_EQ(title->fontPixels, 22.5);
    EXPECT_EQ(title->color, QColor("#F0F0F0"));
    ASSERT_TRUE(title->shadowOffset);
    EXPECT_DOUBLE_EQ(title->shadowOffset->y(), 0.5);
    const auto* subtitle = textItem(scene.items(), "");
    ASSERT_NE(subtitle, nullptr);  // an empty subtitle stays an empty line
    EXPECT_DOUBLE_EQ(subtitle->fontPixels, 8.5);

    theme.textOnPrimary = "";
    SceneBuilder white;
    addWelcomeBlock(white, contextFor(0.25, theme), QRectF(0, 0, 480, 270));
    EXPECT_EQ(textItem(white.items(), "Hello")->color, fixedColor(FixedColor::white));
}

TEST(MockElementsTest, EditHeadingColourFallsThroughAnUnparseableStyleColour) {
    testing::TestApplication app;
    Theme theme = testing::samplePreviewTheme();
    ThemeSlotStyle style;
    // Five hex digits are not a form QColor can parse, so this style colour must be passed over
    // instead of giving an invalid colour. A "edit.heading" text colour is then used when present.
    style.textColor = "#12345";
    theme.slotStyles = std::map<std::string, ThemeSlotStyle>{{"edit.header", style}};
    EXPECT_EQ(editHeadingColor(contextFor(0.5, theme)), QColor("#E0E0E0"));
    theme.textColors = Theme::StringMap{{"edit.heading", "#00AA00"}};
    EXPECT_EQ(editHeadingColor(contextFor(0.5, theme)), QColor("#00AA00"));
}

TEST(MockElementsTest, OrderTableConfirmationAndOverlayTexts) {
    testing::TestApplication app;
    const auto context = contextFor(0.5, testing::samplePreviewTheme());
    SceneBuilder table;
    addOrderTable(table, context, QPointF(0, 0), 1200);
    // The total agrees with the lines: 24.95 + 19.95 + 4.95 = 49.85. Changing a price means
    // changing the total with it.
    EXPECT_EQ(texts(table.items()), (std::vector<QString>{"Print Package", "$24.95", "Digital Bundle", "$19.95",
                                                          "Extra 4x6", "$4.95", "Total", "$49.85"}));
    EXPECT_EQ(textItem(table.items(), "Total")->color, QColor("#FFAA00"));
    EXPECT_DOUBLE_EQ(textItem(table.items(), "Total")->fontPixels, 20);
    EXPECT_EQ(testing::itemsOf(table.items(), SceneItemKind::shape).size(), 3u);  // a divider after each line

    for (const auto& [key, message] :
         std::vector<std::pair<std::string, QString>>{{"orderConfirmation.digitalDownload", "Your digital download is on its way."},
                                                      {"orderConfirmation.noDigitalDownload",
                                                       "Please see an exhibitor\nto pick up your prints."}}) {
        SceneBuilder card;
        addConfirmationMessage(card, context, key, QRectF(0, 0, 419, 419));
        EXPECT_EQ(texts(card.items()), (std::vector<QString>{"THANK YOU!", message})) << key;
        // The heading follows the card's size: 0.14 × 419 = 58.66 here. The minimum of 14 would
        // apply to cards below 100.
        EXPECT_DOUBLE_EQ(textItem(card.items(), "THANK YOU!")->fontPixels, std::max(0.14 * 419, 14.0));
    }

    SceneBuilder waiting;
    addWaitingOverlay(waiting, context, QRectF(0, 0, 960, 540));
    EXPECT_EQ(texts(waiting.items()), std::vector<QString>{QStringLiteral("Please wait\u2026")});
    EXPECT_EQ(textItem(waiting.items(), QStringLiteral("Please wait\u2026"))->weight, QFont::DemiBold);
    SceneBuilder attendant;
    addAttendantOverlay(attendant, context, QRectF(0, 0, 240, 450));
    EXPECT_EQ(texts(attendant.items()), std::vector<QString>{"Attendant"});
    EXPECT_DOUBLE_EQ(textItem(attendant.items(), "Attendant")->fontPixels, 13.5);
}

TEST(MockElementsTest, KeyboardRows) {
    testing::TestApplication app;
    const auto context = contextFor(0.5, testing::samplePreviewTheme());
    // Builds each row in its own scene, so the item count is the key count. The last item must be
    // the rightmost key, with rows starting at x = 0 and both width and gap scaled: for ten keypad
    // keys, 9 × (174 + 10) × 0.5 = 828.
    const auto keysPerRow = [&](const std::vector<int>& rows, QSizeF key, double radius, double gap) {
        std::vector<int> counts;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            SceneBuilder row;
            addKeyboardRow(row, context, QPointF(0, 0), rows[r], key, radius, gap);
            counts.push_back(static_cast<int>(row.items().size()));
            EXPECT_DOUBLE_EQ(row.items().back().rect.left(), (rows[r] - 1) * (key.width() + gap) * 0.5);
        }
        return counts;
    };
    EXPECT_EQ(keysPerRow(keypadRows(), {174, 140}, 8, 10), (std::vector<int>{10, 9, 8}));
    EXPECT_EQ(keysPerRow(onScreenKeyboardRows(), {52, 52}, 7, 7), (std::vector<int>{10, 10, 9, 8, 4}));
}

}  // namespace
}  // namespace mevo
