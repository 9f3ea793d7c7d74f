/*
 * Drives an AdvancedScreenPreview through screens, themes, artwork, languages and mouse events,
 * then reads back what it laid out. Tests feed the widget through its setters or through events
 * sent straight to it, and look at the scene items, the drawn slots with their frames, the clicked
 * signal and the hover state. Setters and events show their effect at once, whereas artwork comes
 * in from background work, so a check of a loaded picture must follow waitForImages(). The
 * expected sizes rest on the fixture's widget of 960 by 800, whose frame is 960 by 540 at scale
 * 0.5.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ui/common/BackgroundTask.h"
#include "ui/common/FixedColors.h"
#include "ui/support/TestApplication.h"
#include "ui/themebuilder/PreviewTestSupport.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

namespace mevo {
namespace {

using testing::builderScreen;
using testing::itemsOf;
using testing::textItem;

// The leading :: is needed: inside mevo, a plain testing names mevo::testing, where the helpers
// live, and not GoogleTest's namespace. GoogleTest builds a new fixture for each test, so an
// edited theme or a loaded picture does not reach the next one.
class AdvancedScreenPreviewTest : public ::testing::Test {
protected:
    AdvancedScreenPreviewTest() {
        preview.resize(960, 800);
        preview.setTheme(theme);
        preview.show();  // a hidden widget hears of a resize only when shown
    }

    // Keeps the order of drawnSlots(), so comparing the whole list catches a changed drawing order
    // as well as a lacking or extra element.
    std::vector<QString> drawnKeys() const {
        std::vector<QString> keys;
        for (const auto& [key, rect] : preview.drawnSlots()) keys.push_back(QString::fromStdString(key));
        return keys;
    }
    // The frame is in widget coordinates, so its centre can go straight to click() or move(). A
    // slot that is not drawn fails the test without stopping it, since GoogleTest's ASSERT macros
    // need a function returning void; the caller then gets an empty rectangle.
    QRectF frameOf(const std::string& key) const {
        for (const auto& [drawn, rect] : preview.drawnSlots())
            if (drawn == key) return rect;
        ADD_FAILURE() << key << " is not drawn";
        return {};
    }
    // The pointers lead into the preview's current scene. Fetch them again after a setter, a
    // resize or a mouse event, as the scene may have been rebuilt.
    std::vector<const SceneItem*> slotItems(const char* key, SceneItemKind kind) const {
        return itemsOf(preview.sceneItems(), kind, QString(key));
    }
    // A move with no button held, which is a hover and not a drag. sendEvent() delivers it before
    // returning, so the hover state can be checked on the next line.
    void move(const QPointF& point) {
        QMouseEvent event(QEvent::MouseMove, point, preview.mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &event);
    }
    // Sends a press without a release, so the tests expect slotClicked as soon as the button goes
    // down.
    void click(const QPointF& point) {
        QMouseEvent event(QEvent::MouseButtonPress, point, preview.mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&preview, &event);
    }
    // Results arrive through the event loop, so events have to be processed while waiting. Failed
    // loads must leave the pending count too: tests with a deleted file and with an unreadable one
    // also wait here for zero.
    void waitForImages() {
        ASSERT_TRUE(testing::processEventsUntil([&] { return preview.pendingImageLoads() == 0; }));
    }
    // The file lies in the temporary folder and goes away with the fixture. A failed save is
    // reported, but the path is returned all the same.
    QString writeImage(const char* name, int width, int height, const QColor& color) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Declaration order matters here. Qt needs its application object before the first widget, and
    // the preview takes a reference to tasks; as members are destroyed in reverse, the preview
    // goes before both.
    testing::TestApplication app;
    QTemporaryDir dir;
    BackgroundTask tasks{2};
    AdvancedScreenPreview preview{tasks};
    // Tests edit this theme and hand it over again with setTheme(). The constructor can use it
    // although it is declared last, because members are initialised before the constructor's body
    // runs.
    Theme theme = testing::samplePreviewTheme();
};

TEST_F(AdvancedScreenPreviewTest, TheFrameIsSixteenByNineAndScalesWithTheWidth) {
    // The height follows from the width, 960 x 9 / 16 = 540, and the scale of 0.5 means a design
    // width of 1920.
    EXPECT_DOUBLE_EQ(preview.frame().width, 960);
    EXPECT_DOUBLE_EQ(preview.frame().height, 540);
    EXPECT_DOUBLE_EQ(preview.frame().scale, 0.5);
    preview.setScreen(builderScreen("home"));
    const QRectF canvas = preview.canvasRect();
    // In design units the button is 551 by 100 at (684, 760); at scale 0.5 that gives 275.5 by 50
    // at (342, 380) from the canvas corner.
    EXPECT_EQ(frameOf("home.enterCodeButton"),
              QRectF(canvas.left() + 342, canvas.top() + 380, 275.5, 50));
    // Half the width halves both scale and height, 480 x 9 / 16 = 270, while the widget's
    // unchanged height of 800 plays no part.
    preview.resize(480, 800);
    EXPECT_DOUBLE_EQ(preview.frame().scale, 0.25);
    EXPECT_DOUBLE_EQ(preview.frame().height, 270);
}

TEST_F(AdvancedScreenPreviewTest, OrderConfirmationDrawsLargeElementsFirstAndOneCard) {
    preview.setScreen(builderScreen("orderConfirmation"));
    const auto& items = preview.sceneItems();
    ASSERT_FALSE(items.empty());
    // The first item is the ground that fills the whole canvas in the theme's background colour;
    // the elements are drawn over it.
    EXPECT_EQ(items.front().kind, SceneItemKind::shape);
    EXPECT_EQ(items.front().rect, preview.canvasRect());
    EXPECT_EQ(items.front().fill, QColor("#101010"));
    // Backgrounds precede the smaller elements they would otherwise cover. The screen has two
    // cards for one place, with and without a digital download, and without a selection the
    // digital download card is the one drawn.
    EXPECT_EQ(drawnKeys(), (std::vector<QString>{"orderConfirmation.background", "orderConfirmation.digitalDownload",
                                                 "nav.background", "orderConfirmation.startNewOrderButton",
                                                 "nav.storeLabel", "nav.menuButton", "nav.logo"}));
    // Shapes that belong to no slot lie at 100, above the slots' own items at 0. The ground has no
    // slot either, but it must stay at 0 or it would cover the elements.
    for (const auto& item : items) EXPECT_EQ(item.z, item.kind == SceneItemKind::shape && item.slotKey.isEmpty() &&
                                                         &item != &items.front() ? 100 : 0);

    // Selecting the other card swaps it in at the same position, index 1, so the number of drawn
    // elements stays at seven.
    preview.setSelectedSlot("orderConfirmation.noDigitalDownload");
    EXPECT_EQ(drawnKeys()[1], "orderConfirmation.noDigitalDownload");
    EXPECT_EQ(drawnKeys().size(), 7u);
}

TEST_F(AdvancedScreenPreviewTest, AnElementTheCatalogueLacksIsNeitherDrawnNorClickable) {
    preview.setScreen({"test", "Test", {"mystery.element"}, false});
    EXPECT_TRUE(preview.drawnSlots().empty());
    QSignalSpy clicked(&preview, &AdvancedScreenPreview::slotClicked);
    // Nothing may answer at the canvas centre or towards two opposite corners, so the bare ground
    // does not count as an element.
    for (const QPointF point : {QPointF(5, 5), preview.canvasRect().center(), QPointF(950, 530)}) click(point);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(AdvancedScreenPreviewTest, ClicksAndHoverFollowTheTopmostElement) {
    preview.setScreen(builderScreen("home"));
    QSignalSpy clicked(&preview, &AdvancedScreenPreview::slotClicked);
    click(frameOf("home.enterCodeButton").center());
    // The button lies over the background, so its centre must report the button. Ten pixels in
    // from the corner there is just the background left to hit.
    click(preview.canvasRect().topLeft() + QPointF(10, 10));
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(0).at(0).toString(), "home.enterCodeButton");
    EXPECT_EQ(clicked.at(1).at(0).toString(), "home.background");

    preview.setScreen(builderScreen("common"));
    move(frameOf("nav.logo").center());
    EXPECT_EQ(preview.hoveredSlot(), "nav.logo");
    move(frameOf("nav.storeLabel").center());
    EXPECT_EQ(preview.hoveredSlot(), "nav.storeLabel");
    // Without a reset on leave, the last element would stay outlined after the pointer has gone.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&preview, &leave);
    EXPECT_EQ(preview.hoveredSlot(), std::nullopt);
}

TEST_F(AdvancedScreenPreviewTest, HoverAndSelectionOutlinesWithTheLabelChip) {
    preview.setScreen(builderScreen("home"));
    const QRectF frame = frameOf("home.enterCodeButton");
    const QColor accent = systemAccentColor(preview.palette());
    // Picks the outlines out of the button's other shapes: an outline has a line, matches the
    // frame exactly and has a fully transparent fill, while the button's own body is filled.
    const auto outlines = [&] {
        std::vector<const SceneItem*> found;
        for (const auto* item : slotItems("home.enterCodeButton", SceneItemKind::shape))
            if (item->lineWidth > 0 && item->rect == frame && item->fill.alpha() == 0) found.push_back(item);
        return found;
    };

    move(frame.center());
    auto hover = outlines();
    ASSERT_EQ(hover.size(), 1u);
    EXPECT_DOUBLE_EQ(hover[0]->lineWidth, 1.5);
    EXPECT_EQ(hover[0]->dash, (QVector<double>{5, 3}));
    // The outline colour comes from the system accent in the widget's palette, not from the
    // theme's accent, and hover uses it at half opacity.
    EXPECT_EQ(hover[0]->stroke, withOpacity(accent, 0.5));
    const auto* chip = textItem(preview.sceneItems(), "Home screen ENTER CODE button");
    ASSERT_NE(chip, nullptr);
    EXPECT_DOUBLE_EQ(chip->fontPixels, 17.6);
    EXPECT_DOUBLE_EQ(chip->rect.top(), frame.top() - 4);
    EXPECT_DOUBLE_EQ(chip->rect.left(), frame.left());

    // The pointer is still over the button here, so this state is both hovered and selected.
    preview.setSelectedSlot("home.enterCodeButton");
    auto selected = outlines();
    ASSERT_EQ(selected.size(), 1u);  // hovered and selected: the selection alone
    EXPECT_DOUBLE_EQ(selected[0]->lineWidth, 2);
    EXPECT_TRUE(selected[0]->dash.isEmpty());
    EXPECT_EQ(selected[0]->stroke, accent);

    // Halving the scale would take the chip's text from 17.6 to 8.8 pixels. The expected 9 shows
    // that it does not shrink in full proportion down here, which keeps the label readable.
    preview.resize(480, 800);
    chip = textItem(preview.sceneItems(), "Home screen ENTER CODE button");
    ASSERT_NE(chip, nullptr);
    EXPECT_DOUBLE_EQ(chip->fontPixels, 9);
}

TEST_F(AdvancedScreenPreviewTest, AHiddenElementShowsOnlyItsMarkerAndStillTakesClicks) {
    theme.hiddenSlots = Theme::Strings{"home.enterCodeButton"};
    preview.setTheme(theme);
    preview.setScreen(builderScreen("home"));
    // The artwork has the button's design size, 551 by 100, and loads normally, so its absence
    // below is due to the hidden slot and not to a failed file.
    preview.setSlotImageLocations({{"home.enterCodeButton", writeImage("button.png", 551, 100, Qt::red)}});
    waitForImages();
    EXPECT_TRUE(slotItems("home.enterCodeButton", SceneItemKind::image).empty());
    EXPECT_TRUE(slotItems("home.enterCodeButton", SceneItemKind::text).empty());
    const auto shapes = slotItems("home.enterCodeButton", SceneItemKind::shape);
    // The one shape is the dashed marker. This count holds because the slot is neither hovered nor
    // selected; an outline would be a further shape under the same key.
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->dash, (QVector<double>{4, 3}));
    EXPECT_DOUBLE_EQ(shapes[0]->lineWidth, 1);
    const auto symbols = slotItems("home.enterCodeButton", SceneItemKind::symbol);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0]->text, "eye.slash");
    EXPECT_DOUBLE_EQ(symbols[0]->fontPixels, 20);  // 0.4 x 100 x 0.5

    QSignalSpy clicked(&preview, &AdvancedScreenPreview::slotClicked);
    click(frameOf("home.enterCodeButton").center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), "home.enterCodeButton");
}

TEST_F(AdvancedScreenPreviewTest, ArtworkFillsItsFrameOrFallsBackToTheStandardLook) {
    preview.setScreen(builderScreen("home"));
    // Blue fills columns 1000 to 2999 between red sides. Covering 960 by 540 scales the picture by
    // 0.54 to 2160 by 540, and the middle 960 columns come from source columns of about 1111 to
    // 2889, which are blue throughout.
    QImage wide(4000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int x = 1000; x < 3000; ++x)
        for (int y = 0; y < 1000; ++y) wide.setPixelColor(x, y, Qt::blue);
    ASSERT_TRUE(wide.save(dir.filePath("wide.png")));
    const QString deleted = writeImage("deleted.png", 10, 10, Qt::green);
    ASSERT_TRUE(QFile::remove(deleted));
    // Two ways for a picture to fail: one file is gone by the time it is read, the other exists
    // with a .png name but holds plain text. Both must end in the standard look.
    QFile text(dir.filePath("x.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text\n");
    text.close();

    preview.setSlotImageLocations({{"home.background", dir.filePath("wide.png")}, {"home.enterCodeButton", deleted}});
    // While the files are read the elements draw no content, but stay clickable.
    EXPECT_TRUE(slotItems("home.background", SceneItemKind::shape).empty());
    EXPECT_EQ(drawnKeys().size(), 2u);
    waitForImages();
    const auto images = slotItems("home.background", SceneItemKind::image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->rect, frameOf("home.background"));
    EXPECT_EQ(images[0]->image.size(), QSize(960, 540));
    EXPECT_EQ(images[0]->image.pixelColor(0, 0), QColor(Qt::blue));  // the red sides are cropped away
    EXPECT_NE(textItem(preview.sceneItems(), "ENTER YOUR CODE"), nullptr);

    // The new map replaces the old one as a whole. The background is no longer in it, so its
    // picture has to go as well.
    preview.setSlotImageLocations({{"home.enterCodeButton", dir.filePath("x.png")}});
    waitForImages();
    EXPECT_TRUE(slotItems("home.enterCodeButton", SceneItemKind::image).empty());
    EXPECT_NE(textItem(preview.sceneItems(), "ENTER YOUR CODE"), nullptr);
    EXPECT_FALSE(slotItems("home.background", SceneItemKind::shape).empty());  // its standard look again
}

TEST_F(AdvancedScreenPreviewTest, ButtonLabelsFollowThePreviewLanguage) {
    preview.setScreen(builderScreen("home"));
    // No language means English. German stands for a language without a label of its own, which
    // falls back to the English text.
    const std::vector<std::pair<std::optional<std::string>, QString>> cases = {
        {std::nullopt, "ENTER YOUR CODE"}, {"es", "INGRESA TU CÓDIGO"}, {"fr", "ENTREZ VOTRE CODE"}, {"de", "ENTER YOUR CODE"}};
    for (const auto& [language, label] : cases) {
        preview.setLanguage(language);
        const auto labels = slotItems("home.enterCodeButton", SceneItemKind::text);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->text, label);
        EXPECT_EQ(labels[0]->fit, TextFit::shrinkThenElide);
    }
}

TEST_F(AdvancedScreenPreviewTest, ButtonFillsAndColourFallbacks) {
    const std::vector<std::string> accentButtons = {
        "home.enterCodeButton",       "selectPackage.nextButton",  "edit.nextButton",
        "orderSummary.confirmButton", "orderConfirmation.startNewOrderButton", "initialEmail.finishButton",
        "videoEmail.finishButton",    "digitalDownload.nextButton", "codeEntry.submitButton"};
    std::vector<std::string> keys = accentButtons;
    keys.insert(keys.end(), {"nav.storeLabel", "nav.background", "selectPackage.header", "edit.header"});
    // A made-up screen puts buttons and headings from many real screens side by side, so that one
    // scene covers them.
    preview.setScreen({"test", "Test", keys, false});
    // The colour is stored under selectPackage.heading although the slot is selectPackage.header.
    // The edit heading has no entry and so keeps the general text colour.
    theme.textColors = Theme::StringMap{{"selectPackage.heading", "#00CC00"}};
    preview.setTheme(theme);

    for (const auto& key : accentButtons) {
        const auto shapes = slotItems(key.c_str(), SceneItemKind::shape);
        ASSERT_FALSE(shapes.empty()) << key;
        EXPECT_EQ(shapes[0]->fill, QColor("#FFAA00")) << key;
    }
    EXPECT_EQ(slotItems("nav.storeLabel", SceneItemKind::shape)[0]->fill, QColor("#204080"));
    EXPECT_EQ(slotItems("nav.storeLabel", SceneItemKind::text)[0]->text, "BUTTON");
    EXPECT_EQ(slotItems("nav.storeLabel", SceneItemKind::text)[0]->color, QColor("#F0F0F0"));
    const auto* heading = slotItems("selectPackage.header", SceneItemKind::text)[0];
    EXPECT_EQ(heading->color, QColor("#00CC00"));
    EXPECT_TRUE(heading->alignment & Qt::AlignHCenter);
    const auto* editHeading = slotItems("edit.header", SceneItemKind::text)[0];
    EXPECT_EQ(editHeading->text, "EDIT YOUR PHOTO");
    EXPECT_EQ(editHeading->color, QColor("#E0E0E0"));
    EXPECT_TRUE(editHeading->alignment & Qt::AlignRight);

    // G is no hexadecimal digit, so none of these six colours can be parsed. Each role then takes
    // its own fixed colour: black ground, yellow accent, green bar and white text.
    Theme broken;
    for (auto* field : {&broken.primary, &broken.secondary, &broken.accent, &broken.background, &broken.textOnPrimary,
                        &broken.textOnBackground})
        *field = "#GG0000";
    preview.setTheme(broken);
    EXPECT_EQ(preview.sceneItems().front().fill, fixedColor(FixedColor::black));
    EXPECT_EQ(slotItems("home.enterCodeButton", SceneItemKind::shape)[0]->fill, fixedColor(FixedColor::yellow));
    EXPECT_EQ(slotItems("nav.background", SceneItemKind::shape)[0]->fill, fixedColor(FixedColor::green));
    EXPECT_EQ(slotItems("nav.storeLabel", SceneItemKind::text)[0]->color, fixedColor(FixedColor::white));
    EXPECT_EQ(slotItems("edit.header", SceneItemKind::text)[0]->color, fixedColor(FixedColor::white));
}

TEST_F(AdvancedScreenPreviewTest, ScreenReadersSeeOneButtonPerDrawnElement) {
    preview.setScreen(builderScreen("selectPackage"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&preview);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Gallery preview");
    // The children must match the drawn slots in number, so a screen reader is not offered an
    // element that is not on the screen.
    ASSERT_EQ(accessible->childCount(), static_cast<int>(preview.drawnSlots().size()));
    ASSERT_EQ(accessible->childCount(), 6);
    std::vector<QString> names;
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* child = accessible->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->role(), QAccessible::Button);
        // Looking up a child must lead back to the index it was fetched with; assistive tools move
        // between siblings by that index.
        EXPECT_EQ(accessible->indexOfChild(child), i);
        names.push_back(child->text(QAccessible::Name));
    }
    EXPECT_EQ(names.front(), "Package screen background");
    EXPECT_NE(std::find(names.begin(), names.end(), "Top bar wordmark"), names.end());
}

TEST_F(AdvancedScreenPreviewTest, EveryScreenPaintsAndASwitchEndsTheFormDrag) {
    preview.setScreen(builderScreen("initialEmail"));
    // Starts a form drag with an x of 0.3 and no y, so that there is drag state for the screen
    // switches below to clear.
    preview.showFormDragAt(0.3, std::nullopt);
    for (const auto& screen : ScreenArtworkCatalog::builderScreens()) {
        preview.setScreen(screen);
        // grab() runs the real painting code, which the scene checks elsewhere do not reach. The
        // picture has the size of the widget, 960 by 800, and not of the 540 high frame.
        const QImage picture = preview.grab().toImage();
        EXPECT_EQ(picture.size(), QSize(960, 800)) << screen.key;
        EXPECT_FALSE(preview.drawnSlots().empty()) << screen.key;
    }
    EXPECT_FALSE(preview.emailFormDrag().dragging);
    EXPECT_EQ(preview.emailFormDrag().x, std::nullopt);
}

}  // namespace
}  // namespace mevo
