/*
 * Checks what the advanced preview draws for a screen and which of the drawn blocks stop a click.
 * A test picks a screen by key, sometimes after changing the fixture's theme, and reads the item
 * list back by block name, kind or text. Clicks are mouse events sent to the widget, and their
 * result is the slot key that the preview signals. Expected positions are widget pixels at half
 * the canvas size, so a theme size of 30 appears as 15. Changes to the theme member are handed
 * over with setTheme().
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>

#include "ui/common/BackgroundTask.h"
#include "ui/common/FixedColors.h"
#include "ui/support/TestApplication.h"
#include "ui/themebuilder/PreviewTestSupport.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

namespace mevo {
namespace {

using testing::builderScreen;
using testing::partItems;
using testing::textItem;

constexpr double kTolerance = 1e-6;

// Each side is compared on its own within kTolerance, since scaled positions need not be exact to
// the last bit; `what` names the case in the failure message.
void expectRect(const QRectF& actual, const QRectF& expected, const std::string& what) {
    EXPECT_NEAR(actual.x(), expected.x(), kTolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), kTolerance) << what;
    EXPECT_NEAR(actual.width(), expected.width(), kTolerance) << what;
    EXPECT_NEAR(actual.height(), expected.height(), kTolerance) << what;
}

// A preview exactly 960 x 540: scale 0.5, the canvas at the widget's origin.
class ScreenMocksTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so `theme` is ready although it is declared after
    // `preview`.
    ScreenMocksTest() {
        preview.resize(960, 540);
        preview.setTheme(theme);
        preview.show();
    }

    void show(const char* key) { preview.setScreen(builderScreen(key)); }
    void setTheme() { preview.setTheme(theme); }
    std::vector<const SceneItem*> part(const char* name, std::optional<SceneItemKind> kind = std::nullopt) const {
        return partItems(preview.sceneItems(), name, kind);
    }
    // Throws when the text was not drawn, which fails the test at once and spares callers a null
    // check. The reference points into the preview's list, so fetch it afresh after a change of
    // screen, theme or size.
    const SceneItem& text(const QString& shown) const {
        const auto* item = textItem(preview.sceneItems(), shown);
        if (!item) throw std::runtime_error("no text " + shown.toStdString());
        return *item;
    }
    // Follows Qt's convention for mouse events: the button argument is the one that caused the
    // event, none for a move, while `buttons` are those still held down, so a release passes
    // NoButton. sendEvent delivers before it returns, so results can be read straight after.
    void send(QEvent::Type type, const QPointF& point, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, preview.mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &event);
    }
    // Press, release: the element clicked, if any.
    std::optional<QString> clickAt(const QPointF& point) {
        // The spy has to exist before the press, or a signal sent during the click would be
        // missed. An empty spy means that no slot was reported; otherwise the first signal's first
        // argument is the key.
        QSignalSpy clicked(&preview, &AdvancedScreenPreview::slotClicked);
        send(QEvent::MouseButtonPress, point, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, point, Qt::NoButton);
        if (clicked.isEmpty()) return std::nullopt;
        return clicked.front().front().toString();
    }

    // Declaration order matters: a widget needs the application object first, and the preview is
    // built on `tasks`. Destruction runs backwards, so the preview goes before both.
    testing::TestApplication app;
    BackgroundTask tasks{1};
    AdvancedScreenPreview preview{tasks};
    Theme theme = testing::samplePreviewTheme();
};

TEST_F(ScreenMocksTest, ScreensWithoutAMockShowTheirElementsAlone) {
    for (const char* key : {"home", "videoEmail", "orderConfirmation"}) {
        show(key);
        for (const auto& item : preview.sceneItems()) EXPECT_TRUE(item.part.isEmpty()) << key << " " << item.part.toStdString();
    }
}

// The bar sits above the elements, z 1 over z 0, yet takes no pointer, so a click at (30.75, 23.5)
// reaches the logo below it.
TEST_F(ScreenMocksTest, TheCommonScreenHasTheTopBarOverItsElementsAndClicksGoThrough) {
    show("common");
    // Guards the loop, whose checks would all be skipped on a screen that drew no bar.
    bool any = false;
    for (const auto& item : preview.sceneItems()) {
        if (item.part.isEmpty()) continue;
        any = true;
        EXPECT_EQ(item.part, "topBar");
        EXPECT_EQ(item.z, 1);
        EXPECT_FALSE(item.takesPointer);
    }
    EXPECT_TRUE(any);
    // Every element lies on the lower layer, under the bar.
    for (const auto& item : preview.sceneItems()) {
        if (!item.slotKey.isEmpty()) {
            EXPECT_EQ(item.z, 0) << item.slotKey.toStdString();
        }
    }
    // The logo's centre, under the house symbol's box.
    EXPECT_EQ(clickAt(QPointF((24 + 37.5) / 2, (9 + 38) / 2)), "nav.logo");
}

TEST_F(ScreenMocksTest, TheGalleryShowsTwoRowsOfFourPhotosUnderItsTitle) {
    show("selectPackage");
    EXPECT_EQ(text(QStringLiteral("Customer \"1234\" \u2014 8 Images")).part, "topBar");
    std::vector<QRectF> cells;
    for (const auto* item : part("photoGrid", SceneItemKind::shape)) cells.push_back(item->rect);
    ASSERT_EQ(cells.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        // Cells come row by row: the remainder picks the column and the integer division the row.
        // Cell 5 is column 1, row 1, so x = 8 + 237.5 = 245.5 and y = 111 + 191.5 = 302.5.
        const QRectF expected(8 + (i % 4) * (230.5 + 7), 111 + (i / 4) * (184.5 + 7), 230.5, 184.5);
        expectRect(cells[static_cast<std::size_t>(i)], expected, "cell " + std::to_string(i));
    }
    for (const auto* item : part("photoGrid")) EXPECT_FALSE(item->takesPointer);
}

// Tells a block that stops a click from one that lets it pass: the photo placeholder keeps it,
// while the package column hands it to the background slot underneath.
TEST_F(ScreenMocksTest, PackageSelectionClicksAndColumn) {
    show("preview");
    const auto placeholder = part("photoPlaceholder", SceneItemKind::shape);
    ASSERT_EQ(placeholder.size(), 1u);
    expectRect(placeholder.front()->rect, QRectF(10, 47, 740, 423), "placeholder");
    EXPECT_EQ(clickAt(QPointF(380, 250)), std::nullopt);
    // The column lets clicks through: an empty part and a card alike.
    EXPECT_EQ(clickAt(QPointF(850, 440)), "preview.background");
    EXPECT_EQ(clickAt(text("ADD").rect.center()), "preview.background");
    // This point, (798, 508), lies in the strip from y 470 down where the CartBar test finds the
    // cart bar, and the click still reaches the button.
    EXPECT_EQ(clickAt(QPointF(648 + 150, 488 + 20)), "selectPackage.nextButton");

    const auto& heading = text("SELECT PRINT PACKAGE");
    EXPECT_DOUBLE_EQ(heading.fontPixels, 7.5);
    EXPECT_EQ(heading.color, QColor("#E0E0E0"));
    for (const char* name : {"CHRISTMAS CARD", "DIGITAL FILE"}) EXPECT_DOUBLE_EQ(text(name).fontPixels, 10) << name;
    EXPECT_DOUBLE_EQ(text(QStringLiteral("(1) 6\u00d78")).fontPixels, 10);

    // The banner only on the first card, no description on the third.
    const auto banner = QStringLiteral("CUSTOMER FAVORITE \u2014 BEST DEAL!");
    int banners = 0;
    // A bool adds 0 or 1, so the sum is the number of banners.
    for (const auto* item : part("packageColumn", SceneItemKind::text)) banners += item->text == banner;
    EXPECT_EQ(banners, 1);
    // Being above the first name and ending above the second places the single banner on the first
    // card.
    EXPECT_LT(text(banner).rect.top(), text("CHRISTMAS CARD").rect.top());
    EXPECT_LT(text(banner).rect.bottom(), text("DIGITAL FILE").rect.top());
    const double thirdName = text(QStringLiteral("(1) 6\u00d78")).rect.top();
    const auto& thirdPrice = text("$20");
    // The price starts one pixel under the bottom edge of the name, which leaves no room for a
    // description between them.
    EXPECT_NEAR(thirdPrice.rect.top(), thirdName + text(QStringLiteral("(1) 6\u00d78")).rect.height() + 1, kTolerance);
    EXPECT_NE(textItem(preview.sceneItems(), "(6) 4x6 Christmas Cards"), nullptr);
    EXPECT_NE(textItem(preview.sceneItems(), "(1) Digital Image"), nullptr);
}

TEST_F(ScreenMocksTest, PackageHeadingSizesAndColours) {
    // At a quarter scale the heading keeps its minimum.
    preview.resize(480, 270);
    show("preview");
    EXPECT_DOUBLE_EQ(text("SELECT PRINT PACKAGE").fontPixels, 7);
    preview.resize(960, 540);

    // The text colour entry reaches the section heading only. The card names ignore it, and as
    // packageHeadingColor is no colour they take textOnBackground.
    theme.textColors = Theme::StringMap{{"selectPackage.heading", "#00FF00"}};
    theme.packageHeadingColor = "not a colour";
    setTheme();
    EXPECT_EQ(text("SELECT PRINT PACKAGE").color, QColor("#00FF00"));
    EXPECT_EQ(text("CHRISTMAS CARD").color, QColor("#E0E0E0"));
    EXPECT_EQ(text("$25").color, QColor("#FFAA00"));

    // Back at scale 0.5, sizes 30 and 40 become 15 and 20 pixels. With textOnBackground invalid as
    // well, the card names end at white.
    theme.packageHeadingSize = 30;
    theme.packageSectionHeadingSize = 40;
    theme.textOnBackground = "bad";
    setTheme();
    EXPECT_DOUBLE_EQ(text("CHRISTMAS CARD").fontPixels, 15);
    EXPECT_DOUBLE_EQ(text("SELECT PRINT PACKAGE").fontPixels, 20);
    EXPECT_EQ(text("CHRISTMAS CARD").color, fixedColor(FixedColor::white));
}

// An accent that is no colour turns into yellow and such a secondary into red. "#GGGGGG" has the
// length of a hex colour but not its digits.
TEST_F(ScreenMocksTest, InvalidColoursFallBack) {
    theme.accent = "nope";
    theme.secondary = "#GGGGGG";
    setTheme();
    show("preview");
    const auto& banner = text(QStringLiteral("CUSTOMER FAVORITE \u2014 BEST DEAL!"));
    // The band is found by what it does: a red shape in the column that holds the centre of the
    // banner's text.
    bool redBand = false;
    for (const auto* item : part("packageColumn", SceneItemKind::shape))
        redBand |= item->fill == fixedColor(FixedColor::red) && item->rect.contains(banner.rect.center());
    EXPECT_TRUE(redBand);
    const QColor yellow = fixedColor(FixedColor::yellow);
    for (const char* price : {"$25", "$15", "$20"}) EXPECT_EQ(text(price).color, yellow) << price;
    // Fill and width together pick out the ADD buttons, one for each of the three prices.
    int addButtons = 0;
    for (const auto* item : part("packageColumn", SceneItemKind::shape))
        addButtons += item->fill == yellow && std::abs(item->rect.width() - 28) < kTolerance;
    EXPECT_EQ(addButtons, 3);

    show("edit");
    int switches = 0;
    // Equality includes alpha, so only shapes in the full yellow count. That gives four here,
    // while EditPhotoPanel compares rgb() alone and counts eight.
    for (const auto* item : part("editPanel", SceneItemKind::shape)) switches += item->fill == yellow;
    EXPECT_EQ(switches, 4);
}

// The fill is the first valid colour of cartBarColor, background and black. An empty note is
// treated like no note, while one made of spaces is drawn.
TEST_F(ScreenMocksTest, CartBar) {
    struct Case {
        const char* name;
        std::optional<std::string> color;
        std::string background;
        std::optional<std::string> note;
        QColor fill;
        std::optional<QString> shownNote;
    };
    const std::vector<Case> cases = {
        {"own colour", "#123456", "#101010", "Ask about frames", QColor("#123456"), "Ask about frames"},
        {"background", std::nullopt, "#101010", "", QColor("#101010"), std::nullopt},
        {"black", "nope", "nope", "   ", fixedColor(FixedColor::black), "   "},
        {"no note", std::nullopt, "#101010", std::nullopt, QColor("#101010"), std::nullopt},
    };
    for (const auto& screen : {"preview", "edit", "orderSummary"}) {
        show(screen);
        // Each case sets all three fields, so nothing carries over from the case or the screen
        // before.
        for (const auto& c : cases) {
            theme.cartBarColor = c.color;
            theme.background = c.background;
            theme.cartBarNote = c.note;
            setTheme();
            const auto bar = part("cartBar", SceneItemKind::shape);
            ASSERT_EQ(bar.size(), 1u) << c.name;
            expectRect(bar.front()->rect, QRectF(0, 470, 960, 70), c.name);
            EXPECT_EQ(bar.front()->fill, c.fill) << c.name;
            const auto barTexts = part("cartBar", SceneItemKind::text);
            // The price is the last text and the note, if drawn, the first. Without a note,
            // front() and back() are the same item.
            ASSERT_EQ(barTexts.size(), c.shownNote ? 2u : 1u) << c.name;
            if (c.shownNote) {
                EXPECT_EQ(barTexts.front()->text, *c.shownNote) << c.name;
                EXPECT_TRUE(barTexts.front()->italic);
            }
            EXPECT_EQ(barTexts.back()->text, "$24.95") << c.name;
            EXPECT_NEAR(barTexts.back()->rect.center().x(), 246, kTolerance) << c.name;
            // The middle of the bar's height: 470 + 70 / 2 = 505.
            EXPECT_NEAR(barTexts.back()->rect.center().y(), 505, kTolerance) << c.name;
            for (const auto* item : part("cartBar")) EXPECT_FALSE(item->takesPointer);
        }
    }
}

// A style on the edit.header slot beats the theme's own heading size: 40 gives 20 pixels, where
// editHeadingSize 30 would give 15. Its text colour also tints the symbols, row fills and borders
// of the panel.
TEST_F(ScreenMocksTest, EditPhotoPanel) {
    theme.slotStyles = std::map<std::string, ThemeSlotStyle>{{"edit.header", ThemeSlotStyle{}}};
    theme.slotStyles->at("edit.header").textSize = 40;
    theme.slotStyles->at("edit.header").textColor = "#336699";
    theme.editHeadingSize = 30;
    setTheme();
    show("edit");
    const auto placeholder = part("photoPlaceholder", SceneItemKind::shape);
    ASSERT_EQ(placeholder.size(), 1u);
    expectRect(placeholder.front()->rect, QRectF(40, 77, 470, 373), "placeholder");

    const auto& heading = text("EDIT PHOTO");
    EXPECT_DOUBLE_EQ(heading.fontPixels, 20);
    const QColor panel("#336699");
    EXPECT_EQ(heading.color, panel);
    std::vector<QString> titles;
    for (const auto* item : part("editPanel", SceneItemKind::text))
        if (item->fontPixels == 10) titles.push_back(item->text);
    EXPECT_EQ(titles, (std::vector<QString>{"BACKGROUND", "LOGO OVERLAY", "ZOOM & CROP", "AUTO ENHANCE"}));
    std::vector<QString> symbols;
    for (const auto* item : part("editPanel", SceneItemKind::symbol)) {
        symbols.push_back(item->text);
        EXPECT_EQ(item->color, panel);
    }
    EXPECT_EQ(symbols, (std::vector<QString>{"photo.fill", "rectangle.stack.fill", "arrow.up.left.and.arrow.down.right",
                                             "sparkles"}));
    // Switches in the accent, row fills and borders in the panel colour.
    int switchParts = 0;
    for (const auto* item : part("editPanel", SceneItemKind::shape)) {
        // rgb() leaves alpha out, so translucent shapes in the accent colour count as switch parts
        // too. What remains must match the row fill and border exactly, opacity included.
        if (item->fill.rgb() == QColor("#FFAA00").rgb()) {
            ++switchParts;
            continue;
        }
        EXPECT_EQ(item->fill, withOpacity(panel, 0.06));
        EXPECT_EQ(item->stroke, withOpacity(panel, 0.12));
    }
    EXPECT_EQ(switchParts, 8);
    EXPECT_EQ(text(QStringLiteral("PINCH TO ZOOM \u2014 DRAG FINGER TO REPOSITION")).rect.topLeft(), QPointF(170, 504));
    EXPECT_EQ(clickAt(QPointF(40 + 235, 77 + 180)), std::nullopt);
    // The panel lets clicks through to the heading element under it.
    EXPECT_EQ(clickAt(QPointF(552 + 150, 85 + 16)), "edit.header");
}

TEST_F(ScreenMocksTest, OrderTableAndCodeKeypadTakeThePointer) {
    show("orderSummary");
    const auto table = part("orderTable", SceneItemKind::shape);
    ASSERT_FALSE(table.empty());
    const QRectF backing = table.front()->rect;
    // The table's height is left open: the backing has to be centred on (480, 280), the middle of
    // the 600 x 320 box at (180, 120), and stay within that box.
    EXPECT_NEAR(backing.width(), 600, kTolerance);
    EXPECT_NEAR(backing.center().x(), 180 + 300, kTolerance);
    EXPECT_NEAR(backing.center().y(), 120 + 160, kTolerance);
    EXPECT_TRUE(QRectF(180, 120, 600, 320).contains(backing));
    EXPECT_TRUE(table.front()->takesPointer);
    EXPECT_EQ(clickAt(backing.center()), std::nullopt);

    show("codeEntry");
    const auto field = part("codeField", SceneItemKind::shape);
    ASSERT_EQ(field.size(), 1u);
    expectRect(field.front()->rect, QRectF(40, 125, 880, 55), "CODE field");
    EXPECT_EQ(text("CODE").part, "codeField");
    std::vector<int> perRow;
    double lastTop = -1;
    // Shapes that take the pointer are the keypad's backing and are skipped, leaving the keys. A
    // changed top edge opens a new row counter, so the count relies on keys being drawn row by
    // row; starting at -1 makes the first key open the first row.
    for (const auto* item : part("keypad", SceneItemKind::shape)) {
        if (item->takesPointer) continue;
        EXPECT_NEAR(item->rect.width(), 87, kTolerance);
        EXPECT_NEAR(item->rect.height(), 70, kTolerance);
        if (item->rect.top() != lastTop) perRow.push_back(0);
        ++perRow.back();
        lastTop = item->rect.top();
    }
    EXPECT_EQ(perRow, (std::vector<int>{10, 9, 8}));
    EXPECT_EQ(clickAt(QPointF(480, 330)), std::nullopt);
    // The CODE field covers y 125 to 180 but lets the click through to the background, unlike the
    // keypad just checked.
    EXPECT_EQ(clickAt(QPointF(480, 150)), "codeEntry.background");
}

// The email field, the confirm field and the keyboard start 55 pixels apart, at y 145, 200 and
// 255.
TEST_F(ScreenMocksTest, DigitalDeliveryFieldsKeyboardAndNext) {
    show("digitalDownload");
    const auto email = part("emailField", SceneItemKind::shape);
    const auto confirm = part("confirmField", SceneItemKind::shape);
    ASSERT_EQ(email.size(), 1u);
    ASSERT_EQ(confirm.size(), 1u);
    EXPECT_EQ(email.front()->rect.topLeft(), QPointF(40, 145));
    EXPECT_EQ(confirm.front()->rect.topLeft(), QPointF(40, 200));
    const SceneItem* keyboard = nullptr;
    // The keyboard's backing is the shape that takes the pointer; if several did, the last one
    // would be kept.
    for (const auto* item : part("keyboard", SceneItemKind::shape))
        if (item->takesPointer) keyboard = item;
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->rect.topLeft(), QPointF(20, 255));
    EXPECT_DOUBLE_EQ(keyboard->rect.width(), 920);
    // Neither language changes the label. The button stays centred on the 960 pixel width: 330 +
    // 300 / 2 = 480.
    for (const auto& language : {std::optional<std::string>("es"), std::optional<std::string>("fr")}) {
        preview.setLanguage(language);
        const auto next = part("nextButton", SceneItemKind::shape);
        ASSERT_EQ(next.size(), 1u);
        expectRect(next.front()->rect, QRectF(330, 425, 300, 40), "NEXT");
        const auto label = part("nextButton", SceneItemKind::text);
        ASSERT_EQ(label.size(), 1u);
        EXPECT_EQ(label.front()->text, "NEXT");
    }
}

}  // namespace
}  // namespace mevo
