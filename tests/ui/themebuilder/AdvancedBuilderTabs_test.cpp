/*
 * Tests the screen tabs of the advanced theme builder, and its media library window and preview,
 * by driving the opened builder with drops, keys, clicks and accessible actions. A moved tab shows
 * in its new place at once, while the write to the settings follows later, so tests call
 * settleBuilder() before they read the stored order or the file. The shown order and the stored
 * order are checked separately, because a refused write or an ignored stored value makes them
 * differ.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <variant>

#include "models/ScreenArtworkCatalog.h"
#include "ui/support/AccessibilityWalk.h"
#include "ui/themebuilder/AdvancedThemeBuilderFixture.h"
#include "ui/themebuilder/MediaLibraryBrowser.h"
#include "ui/themebuilder/advanced/BuilderCanvas.h"
#include "ui/themebuilder/advanced/ElementList.h"

namespace mevo::testing {
namespace {

using json = nlohmann::json;
using Order = std::vector<std::string>;

// The order shown when no usable order is stored. The first and last entries are the anchored
// tabs, which the tests expect to stay at the ends through every move.
const Order kCatalogue = {"common",  "home", "codeEntry",    "initialEmail",    "videoEmail",       "selectPackage",
                          "preview", "edit", "orderSummary", "digitalDownload", "orderConfirmation"};

// Each test starts with the default theme stored as "A" and selected. The builder is not open yet,
// so a test can change the settings or the theme first.
class AdvancedBuilderTabsTest : public ::testing::Test, public AdvancedThemeBuilderFixture {
protected:
    AdvancedBuilderTabsTest() { storeAndSelect("A", themebuilder::defaultTheme()); }
};

TEST_F(AdvancedBuilderTabsTest, DropsReorderAtOnceAndTheFileHoldsTheShownOrder) {
    openBuilder();
    EXPECT_EQ(shownOrder(), kCatalogue);
    // Each drop starts from the order the previous one left; a tab is named by its place
    // or its key.
    struct Case {
        std::variant<std::size_t, std::string> dragged;
        std::variant<std::size_t, std::string> target;
        std::size_t landsAt;
    };
    // A drop puts the tab in front of its target. In the second case "initialEmail" leaves place
    // 1, "codeEntry" slides from 3 to 2, and "initialEmail" goes in before it at 2. Dropping on
    // "common" is the exception and lands behind it, as nothing may precede that tab. With 11 tabs
    // the last case lands at 9.
    const std::vector<Case> cases = {
        {3u, 1u, 1},                                          // the fourth on the second lands second
        {1u, 3u, 2},                                          // the second on the fourth lands third
        {"edit", "common", 1},                                // on "common": second
        {"codeEntry", "orderConfirmation", kCatalogue.size() - 2},  // second to last
    };
    // Places are looked up in the order shown now, so the 1 of the second case means
    // "initialEmail", which the first case has just moved there.
    const auto keyOf = [&](const std::variant<std::size_t, std::string>& tab) {
        return std::holds_alternative<std::size_t>(tab) ? shownOrder()[std::get<std::size_t>(tab)]
                                                        : std::get<std::string>(tab);
    };
    for (const auto& test : cases) {
        const auto dragged = keyOf(test.dragged);
        const auto target = keyOf(test.target);
        SCOPED_TRACE(dragged + " on " + target);
        EXPECT_TRUE(dragTab(dragged, target));
        // Read before settleBuilder(), as the new order must show without waiting for the write.
        const auto shown = shownOrder();
        ASSERT_EQ(shown.size(), kCatalogue.size());
        EXPECT_EQ(shown[test.landsAt], dragged);
        EXPECT_EQ(shown.front(), "common");
        EXPECT_EQ(shown.back(), "orderConfirmation");
        settleBuilder();
        EXPECT_EQ(storedOrder(), json(shown));
    }
}

// Keys only: Tab to the tabs, arrows to a screen, Space selects it; Tab to the element rows,
// Down and Space select an element; Alt+arrows move a tab as a drop would.
TEST_F(AdvancedBuilderTabsTest, TheKeyboardSelectsAScreenAndAnElementAndMovesATab) {
    openBuilder();
    builder->activateWindow();
    // QApplication::focusWidget() follows the active window, and activation arrives through the
    // event loop, so the keys below have to wait for it.
    ASSERT_TRUE(processEventsUntil([&] { return builder->isActiveWindow(); }));
    auto* first = strip().tab("common");
    first->setFocus(Qt::TabFocusReason);
    // Right, Right, Left goes from "common" to "home", "codeEntry" and back to "home". The later
    // keys go to whichever widget holds the focus by then, since the arrows move it.
    QTest::keyClick(first, Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    ASSERT_EQ(QApplication::focusWidget(), strip().tab("home"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settleBuilder();
    EXPECT_EQ(builder->selection().screenKey(), "home");
    EXPECT_TRUE(strip().tab("home")->isChecked());
    EXPECT_FALSE(strip().tab("common")->isChecked());

    // The first element row, then the next one down.
    const auto rows = builder->findChildren<ElementRow*>();
    ElementRow* firstRow = nullptr;
    for (auto* row : rows) {
        if (row->isVisible()) {
            firstRow = row;
            break;
        }
    }
    ASSERT_NE(firstRow, nullptr);
    // The limit of 300 presses makes a row that Tab cannot reach fail the assertion below instead
    // of looping forever.
    for (int press = 0; press < 300 && QApplication::focusWidget() != firstRow; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), firstRow);
    QTest::keyClick(firstRow, Qt::Key_Down);
    auto* second = qobject_cast<ElementRow*>(QApplication::focusWidget());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, firstRow);
    // Taken before the key press, so the check after settling does not rely on the row widget
    // still being there.
    const auto wanted = second->rowId();
    QTest::keyClick(second, Qt::Key_Return);
    settleBuilder();
    const auto& selection = builder->selection();
    EXPECT_TRUE(selection.isRowSelected(wanted)) << wanted;

    // "codeEntry" one place left, then back right; the anchored first tab never moves.
    auto* moving = strip().tab("codeEntry");
    // This goes from place 2 to place 1. The second press has nowhere left to go, because place 0
    // belongs to the anchored tab.
    QTest::keyClick(moving, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(shownOrder()[1], "codeEntry");
    QTest::keyClick(moving, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(shownOrder()[1], "codeEntry");
    EXPECT_EQ(shownOrder().front(), "common");
    QTest::keyClick(moving, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(shownOrder(), kCatalogue);
    settleBuilder();
    // Moving the tab back stores the full default list; the stored value is not removed.
    EXPECT_EQ(storedOrder(), json(kCatalogue));
}

TEST_F(AdvancedBuilderTabsTest, RefusedDropsChangeNothing) {
    openBuilder();
    // The whole file is compared as well as the order, so a refused drop that wrote anything at
    // all would show.
    const auto before = settingsBytes();
    // Refused in turn: a tab dropped on itself, a key dropped as text without a tab drag, and a
    // drag of either anchored tab.
    EXPECT_FALSE(dragTab("home", "home"));
    EXPECT_FALSE(dropText("edit", "home"));
    EXPECT_FALSE(dragTab("common", "edit"));
    EXPECT_FALSE(dragTab("orderConfirmation", "home"));
    // A drag that ended away from the tabs leaves nothing behind for a later foreign drop.
    dragAway("home");
    EXPECT_EQ(strip().draggingKey(), std::nullopt);
    EXPECT_FALSE(dropText("edit", "home"));
    settleBuilder();
    EXPECT_EQ(shownOrder(), kCatalogue);
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(storedOrder(), std::nullopt);
}

TEST_F(AdvancedBuilderTabsTest, AStoredPermutationIsUsedAndAnyOtherValueIgnoredAndKept) {
    Order permuted = kCatalogue;
    // "home" and "preview" trade places while both anchored tabs stay at the ends, which keeps
    // this a usable order.
    std::swap(permuted[1], permuted[6]);
    Order missing = kCatalogue;
    missing.erase(missing.begin() + 2);
    Order extra = kCatalogue;
    extra.insert(extra.begin() + 1, "lobby");
    struct Case {
        json stored;
        Order shown;
    };
    // Only the first value is a full permutation. The second lacks "codeEntry", the third has an
    // unknown key, and the fourth is an array holding a number. Those three give the whole default
    // order; their usable keys are not merged into it.
    for (const auto& [stored, shown] : std::vector<Case>{
             {json(permuted), permuted}, {json(missing), kCatalogue}, {json(extra), kCatalogue}, {json{1}, kCatalogue}}) {
        SCOPED_TRACE(stored.dump());
        ASSERT_FALSE(settings->set("advancedBuilderScreenOrder", stored));
        const auto bytes = settingsBytes();
        openBuilder();
        EXPECT_EQ(shownOrder(), shown);
        builder.reset();
        settleBuilder();
        // Compared after the builder is destroyed and its work has settled, so neither opening nor
        // closing it may rewrite a value it ignored.
        EXPECT_EQ(settingsBytes(), bytes);
    }
}

TEST_F(AdvancedBuilderTabsTest, ARefusedWritePutsBackTheStoredOrderAndShowsTheError) {
    openBuilder();
    settingsFile.setFailing(true);
    EXPECT_TRUE(dragTab("edit", "home"));
    // Checked before any events are processed: the error and the return to the old order come only
    // while the event loop runs.
    EXPECT_EQ(shownOrder()[1], "edit");
    ASSERT_TRUE(processEventsUntil([&] { return model->errorMessage().has_value(); }));
    EXPECT_EQ(shownOrder(), kCatalogue);
    // The message has to contain the settings file's own error text, so an unrelated error would
    // not pass.
    EXPECT_NE(model->errorMessage()->find(settingsFile.error()), std::string::npos);
    EXPECT_EQ(storedOrder(), std::nullopt);
}

TEST_F(AdvancedBuilderTabsTest, TabTextsMarksAndTheLibraryButton) {
    Theme theme = themebuilder::defaultTheme();
    // One custom image, for the slot "nav.logo", is enough to mark the "common" tab. The "preview"
    // tab has none and must stay unmarked.
    theme.screenImages = std::map<std::string, ThemeScreenImage>{{"nav.logo", {"logo.png", std::nullopt, std::nullopt}}};
    storeAndSelect("B", theme);
    openBuilder();
    auto* common = strip().tab("common");
    auto* packages = strip().tab("preview");
    ASSERT_TRUE(common && packages);
    EXPECT_EQ(common->objectName(), "screenTab_common");
    EXPECT_EQ(strip().tab("edit")->toolTip(), "Drag to reorder");
    EXPECT_EQ(common->toolTip(), "Common \u2014 always in this position");
    EXPECT_EQ(strip().tab("orderConfirmation")->accessibleName(), "Order Confirmation (anchored)");
    auto* brush = common->findChild<QLabel*>("customArtworkMark");
    // isVisibleTo() tells whether the label would show if its tab did, so the result does not
    // depend on the tab being on screen.
    EXPECT_TRUE(brush->isVisibleTo(common));
    EXPECT_EQ(brush->toolTip(), "Has custom artwork");
    EXPECT_FALSE(packages->findChild<QLabel*>("customArtworkMark")->isVisibleTo(packages));
    EXPECT_TRUE(common->property("selected").toBool());

    auto* library = builder->findChild<QPushButton*>("mediaLibraryButton");
    EXPECT_EQ(library->text(), "Media Library");
    library->click();
    settleBuilder();
    ASSERT_TRUE(builder->showLibraryBrowser());
    auto* browser = builder->libraryBrowser();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(browser->isWindow());
    browser->close();
    ASSERT_TRUE(processEventsUntil([&] { return !builder->showLibraryBrowser(); }));
    // Opening and closing the library must leave the selected screen as it was.
    EXPECT_EQ(builder->selection().screenKey(), "common");
}

// A screen reader presses an element of the preview over the bus: the builder selects it as a
// click does, and the element, and only it, reports itself selected.
TEST_F(AdvancedBuilderTabsTest, PressingAPreviewElementThroughItsActionSelectsIt) {
    openBuilder();
    auto& preview = builder->canvas().preview();
    auto* pane = QAccessible::queryAccessibleInterface(&preview);
    ASSERT_NE(pane, nullptr);
    const auto slots = preview.drawnSlots();
    ASSERT_GE(slots.size(), 2u);
    // The pane's children must match drawnSlots() one to one, because the loop below uses one
    // index for both the key and the child.
    ASSERT_EQ(pane->childCount(), static_cast<int>(slots.size()));
    // The topmost element, then the one beneath everything.
    for (const std::size_t index : {slots.size() - 1, std::size_t{0}}) {
        const auto& key = slots[index].first;
        SCOPED_TRACE(key);
        auto* element = pane->child(static_cast<int>(index));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromStdString(ScreenArtworkCatalog::slotLabel(key)));
        // This holds on the second pass too, since the first pass selected a different element.
        EXPECT_FALSE(element->state().selected);
        ASSERT_TRUE(doAccessibleAction(*element, QAccessibleActionInterface::pressAction()));
        settleBuilder();
        EXPECT_EQ(builder->selection().slot(), key);
        EXPECT_TRUE(element->state().selected);
        // On the second pass this includes the element selected by the first, which must have lost
        // its selection.
        for (int other = 0; other < pane->childCount(); ++other) {
            if (other == static_cast<int>(index)) continue;
            EXPECT_FALSE(pane->child(other)->state().selected) << other;
        }
    }
}

}  // namespace
}  // namespace mevo::testing
