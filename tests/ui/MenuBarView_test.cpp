/*
 * Drives the tray menu from a scripted application state and checks its items, tooltip, icon and
 * actions. Tests change the state through the loop, then process events until the menu or model
 * shows it, because the change does not reach the view at once. The controller callbacks just
 * count calls, so choosing an item does not alter the server state; each test sets the following
 * state itself.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include "support/ManualClock.h"
#include "ui/AppIcon.h"
#include "ui/MenuBarView.h"
#include "ui/common/AppStateModel.h"
#include "ui/support/StateLoop.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

class MenuBarViewTest : public ::testing::Test {
protected:
    QString status() const { return menu.findChild<QLabel*>("statusText")->text(); }
    QAction* action(const char* name) const { return menu.findChild<QAction*>(name); }
    // The texts of the menu's items, separators as "-".
    QStringList items() const {
        // Hidden actions are skipped, so the lists compared in the tests hold what a user would
        // see. The status header's text is read from its label, not from the action.
        QStringList out;
        for (QAction* item : menu.actions()) {
            if (!item->isVisible()) continue;
            out << (item->isSeparator() ? QString("-") : item->objectName() == "statusHeaderAction" ? status() : item->text());
        }
        return out;
    }

    // Order matters: the application must exist before any widget, the model needs the loop and
    // clock, and the menu needs the model. Destruction runs in reverse, so the menu goes first.
    testing::TestApplication app;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    testing::StateLoop loop{clock};
    AppStateModel model{loop.loop(), loop.state(), clock};
    int starts = 0;
    int stops = 0;
    int opened = 0;
    int quits = 0;
    MenuBarView menu{model,
                     ControllerActions{[this] { ++starts; }, [this] { ++stops; }, {}, {}, {}},
                     [this] { ++opened; },
                     [this] { ++quits; }};
};

TEST_F(MenuBarViewTest, ShowsTheServerStateAndFollowsIt) {
    loop.change([](AppState& state) {
        state.setPort(8484);
        state.setIsRunning(true);
    });
    ASSERT_TRUE(testing::processEventsUntil([&] { return status() == "Running on port 8484"; }));
    // The print count appears while the server runs; the list for the stopped state below lacks
    // it.
    EXPECT_EQ(items(), (QStringList{"Running on port 8484", "Prints today: 0", "-", "Open Dashboard", "-", "Stop Server",
                                    "-", "Quit"}));
    EXPECT_EQ(menu.trayToolTip(), "ZEMA Kiosk Mevo — Running on port 8484");
    // Icons have no useful equality, so both are rendered at 32 pixels and their images compared.
    // Running shows the application icon, stopped a different one.
    EXPECT_EQ(menu.trayIcon().pixmap(32).toImage(), applicationIcon().pixmap(32).toImage());
    EXPECT_EQ(action("openDashboardAction")->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_EQ(action("quitAction")->shortcut(), QKeySequence("Ctrl+Q"));

    // One action serves both ways: it calls stop while running and, after the state change below,
    // start.
    action("toggleServerAction")->trigger();
    EXPECT_EQ(stops, 1);
    loop.change([](AppState& state) { state.setIsRunning(false); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return status() == "Stopped"; }));
    EXPECT_EQ(items(), (QStringList{"Stopped", "-", "Open Dashboard", "-", "Start Server", "-", "Quit"}));
    EXPECT_EQ(menu.trayToolTip(), "ZEMA Kiosk Mevo — Stopped");
    EXPECT_NE(menu.trayIcon().pixmap(32).toImage(), applicationIcon().pixmap(32).toImage());
    action("toggleServerAction")->trigger();
    EXPECT_EQ(starts, 1);

    action("openDashboardAction")->trigger();
    action("quitAction")->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(quits, 1);
}

TEST_F(MenuBarViewTest, AStartThatLeavesTheServerStoppedSaysWhyUntilTheNextChoice) {
    loop.change([](AppState& state) { state.registerServices(); });
    // The service entry must have reached the model before the start is chosen, so the error
    // recorded next belongs to a known service.
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.serviceStatus("httpServer") != nullptr; }));
    action("toggleServerAction")->trigger();  // Start Server
    // The start callback only counted, so this error plays the failed start. isRunning stays
    // false, and the status below still reads "Stopped".
    loop.change([](AppState& state) { state.recordError("httpServer", std::string("Address already in use")); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return action("startFailureAction")->isVisible(); }));
    EXPECT_EQ(action("startFailureAction")->text(), "Could not start: Address already in use");
    // The reason is shown as a disabled item: it can be read but not chosen.
    EXPECT_FALSE(action("startFailureAction")->isEnabled());
    EXPECT_EQ(menu.trayToolTip(), "ZEMA Kiosk Mevo — Could not start: Address already in use");
    EXPECT_EQ(status(), "Stopped");

    action("toggleServerAction")->trigger();  // the next choice clears it
    // No events are processed in between, so the message must go during the trigger itself.
    EXPECT_FALSE(action("startFailureAction")->isVisible());
}

}  // namespace
}  // namespace mevo
