/*
 * Drives the tray menu, the main window and the running server together through a desktop fixture.
 * Actions are triggered on the UI thread, their effects arrive later from the core, and so the
 * tests pump Qt events until the menu text, the port or the window shows the expected state. The
 * window tests follow one window through opening, placing, closing, deletion and coming back, and
 * check that the lockdown controller knows the current one. Menu items are found by object name,
 * so those names are part of what the tests rely on.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <set>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/DateFormat.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "ui/common/ScreenNames.h"
#include "ui/AppIcon.h"
#include "ui/MainWindowHost.h"
#include "ui/MenuBarView.h"
#include "server/ServiceSet.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ControllerActions.h"
#include "ui/lockdown/KioskLockdownController.h"
#include "ui/support/DesktopFixture.h"

namespace mevo {
namespace {

using testing::processEventsUntil;

// Small readers over the fixture's tray menu and windows. They look everything up afresh on each
// call, so they can be used inside a wait.
class DesktopShellTest : public ::testing::Test {
protected:
    static QString status(testing::DesktopFixture& desktop) {
        return desktop.shell().menu().findChild<QLabel*>("statusText")->text();
    }
    static QAction* item(testing::DesktopFixture& desktop, const char* name) {
        return desktop.shell().menu().findChild<QAction*>(name);
    }
    // Compares the whole text, port included, so a server running on some other port does not
    // count.
    static bool runningOn(testing::DesktopFixture& desktop) {
        return status(desktop) == QString("Running on port %1").arg(desktop.port());
    }
    static QImage iconAt32(testing::DesktopFixture& desktop) {
        return desktop.shell().menu().trayIcon().pixmap(32).toImage();
    }
    // The close question on screen (an answered one may linger until deleted).
    static QMessageBox* openQuestion(MainWindow& window) {
        // More than one box can carry this name at a time, so the visible one is picked and null
        // means that no question is being asked.
        for (auto* box : window.findChildren<QMessageBox*>("closeWindowQuestion")) {
            if (box->isVisible()) return box;
        }
        return nullptr;
    }
    // The window the launch opens, as the program opens it.
    static testing::DesktopFixtureOptions withLaunchWindow() {
        testing::DesktopFixtureOptions options;
        // Without this timing the fixture's default applies, and the tests that need a launch
        // window ask for it here.
        options.timing = testing::launchWindowTiming();
        return options;
    }
    static int mainWindowCount() {
        int count = 0;
        // Counts hidden and minimised windows too, and ones the window host no longer tracks, so a
        // stray second window shows up.
        for (QWidget* widget : QApplication::topLevelWidgets()) count += qobject_cast<MainWindow*>(widget) ? 1 : 0;
        return count;
    }
};

// Holds a loopback port as another program would: with address reuse, as listeners bind, so
// that the stopped server's last connection, still closing on its socket thread, does not
// keep it from the port.
class PortHolder {
public:
    // A failure at any step leaves held() false: a socket that could not be made is -1, and bind
    // then fails on it. Tests must check held() before relying on the port being taken.
    explicit PortHolder(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(port);
        // Listening is what takes the port. On Linux two sockets that both allow address reuse can
        // bind the same port while neither listens, so a bare bind would not keep the server out.
        // The wildcard address covers loopback as well.
        held_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 4) == 0;
    }
    ~PortHolder() { ::close(fd_); }
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Goes through stop, start, stop and then a start that must fail, using the same menu action each
// time; what it does depends on the server's state at that moment.
TEST_F(DesktopShellTest, TheTrayMenuStopsAndStartsTheServer) {
    testing::DesktopFixture desktop;
    ASSERT_TRUE(processEventsUntil([&] { return runningOn(desktop); }));
    EXPECT_TRUE(item(desktop, "printsTodayAction")->isVisible());
    EXPECT_EQ(item(desktop, "printsTodayAction")->text(), "Prints today: 0");
    EXPECT_EQ(item(desktop, "toggleServerAction")->text(), "Stop Server");
    EXPECT_EQ(iconAt32(desktop), applicationIcon().pixmap(32).toImage());

    item(desktop, "toggleServerAction")->trigger();
    // The menu text and the port are two separate sources, so the wait asks for both before the
    // rest of the menu is examined.
    ASSERT_TRUE(processEventsUntil([&] { return status(desktop) == "Stopped" && !desktop.core().portOpen(); }));
    EXPECT_FALSE(item(desktop, "printsTodayAction")->isVisible());
    EXPECT_EQ(item(desktop, "toggleServerAction")->text(), "Start Server");
    // Stopped, the tray shows a picture that differs from the application icon, which it matched
    // while running.
    EXPECT_NE(iconAt32(desktop), applicationIcon().pixmap(32).toImage());

    item(desktop, "toggleServerAction")->trigger();
    ASSERT_TRUE(processEventsUntil([&] { return runningOn(desktop) && desktop.core().portOpen(); }));

    // With the port taken by another listener, a start stays stopped and says why.
    item(desktop, "toggleServerAction")->trigger();
    ASSERT_TRUE(processEventsUntil([&] { return status(desktop) == "Stopped" && !desktop.core().portOpen(); }));
    // Taken only after the port is seen closed, and held to the end of the test so the next start
    // meets it.
    PortHolder holder(desktop.port());
    ASSERT_TRUE(holder.held());
    item(desktop, "toggleServerAction")->trigger();
    // The failure entry becoming visible is the sign that the start has been tried; the status
    // alone was already Stopped and would prove nothing.
    ASSERT_TRUE(processEventsUntil([&] { return item(desktop, "startFailureAction")->isVisible(); }));
    EXPECT_TRUE(item(desktop, "startFailureAction")->text().startsWith("Could not start: "));
    EXPECT_EQ(status(desktop), "Stopped");
}

TEST_F(DesktopShellTest, PrintsTodayCountsTodaysJobsOnly) {
    testing::DesktopFixture desktop;
    ASSERT_TRUE(processEventsUntil([&] { return runningOn(desktop); }));
    // Two increments under one key must add up to 2 in the menu, so it sums prints and does not
    // count keys.
    desktop.model().post([](AppState& state) {
        state.incrementPrintCount("K1");
        state.incrementPrintCount("K1");
    });
    ASSERT_TRUE(processEventsUntil([&] { return item(desktop, "printsTodayAction")->text() == "Prints today: 2"; }));

    // The stamp comes from the fixture's clock, the same one the desktop is given, and not from
    // the system's.
    const auto yesterday = dayStampFormatter().format(desktop.clock().now() - std::chrono::hours(24));
    // Posts nothing but the new date. The menu has to drop from 2 to 0 because the counts now
    // belong to another day.
    desktop.model().post([yesterday](AppState& state) { state.setPrintCountsDate(yesterday); });
    ASSERT_TRUE(processEventsUntil([&] { return item(desktop, "printsTodayAction")->text() == "Prints today: 0"; }));
}

TEST_F(DesktopShellTest, ReinitialisingHandsTheNewServicesBackOnTheUiThread) {
    testing::DesktopFixture desktop;
    ASSERT_TRUE(processEventsUntil([&] { return runningOn(desktop); }));
    // Taken before the services are replaced, to tell the new set from the one in use until now.
    const auto oldCatalog = desktop.context().services->catalog;
    std::optional<ServiceSet> handed;
    std::thread::id handedOn;
    desktop.context().actions->reinitializeServices([&](ServiceSet fresh) {
        // Having a value doubles as the sign that the callback has run, which the wait below looks
        // for.
        handed = std::move(fresh);
        handedOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(processEventsUntil([&] { return handed.has_value(); }));
    // The test runs on the UI thread, so equal ids mean that the callback did too.
    EXPECT_EQ(handedOn, std::this_thread::get_id());
    EXPECT_NE(handed->catalog, oldCatalog);
    EXPECT_EQ(desktop.context().services->catalog, handed->catalog);  // panes built now take these
    // Replacing the services must leave the server running again on the same port.
    ASSERT_TRUE(processEventsUntil([&] { return runningOn(desktop) && desktop.core().portOpen(); }));
}

TEST_F(DesktopShellTest, LaunchOpensOneWindowThatOpenDashboardBringsForward) {
    testing::DesktopFixture desktop(nlohmann::json::object(), withLaunchWindow());
    auto& windows = desktop.shell().windows();
    // The window opens after a delay, so the host may hold none yet; the null check comes first
    // for that reason.
    ASSERT_TRUE(processEventsUntil([&] { return windows.window() && windows.window()->isVisible(); }));
    MainWindow* first = windows.window();
    EXPECT_EQ(first->windowTitle(), "Zema Kiosk Mevo");
    // 1000 wide, and on this 1920 x 1080 screen tall enough for every sidebar row.
    EXPECT_EQ(first->width(), 1000);
    EXPECT_GE(first->height(), 650);
    auto* sidebar = first->findChild<QListWidget*>("SidebarList");
    ASSERT_NE(sidebar, nullptr);
    EXPECT_LE(sidebar->visualItemRect(sidebar->item(sidebar->count() - 1)).bottom(), sidebar->viewport()->height());
    const QPoint offCentre =
        first->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // Centres are whole pixels, so each axis may be off by one from rounding, which makes 2 in
    // Manhattan length.
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();
    EXPECT_EQ(desktop.context().lockdown->registeredWindow(), first);
    EXPECT_EQ(mainWindowCount(), 1);

    item(desktop, "openDashboardAction")->trigger();
    // The same pointer shows that the existing window was used again.
    EXPECT_EQ(windows.window(), first);

    QPointer<MainWindow> closed(first);
    // Deleted directly, since without a tray close() would ask a question and keep the window.
    delete first;  // as a window closed with a tray goes
    ASSERT_TRUE(closed.isNull());
    // The lockdown controller must drop a window that is gone, or it would hold a dangling pointer
    // until the next one registers.
    EXPECT_EQ(desktop.context().lockdown->registeredWindow(), nullptr);
    item(desktop, "openDashboardAction")->trigger();
    ASSERT_NE(windows.window(), nullptr);
    EXPECT_TRUE(windows.window()->isVisible());
    EXPECT_EQ(desktop.context().lockdown->registeredWindow(), windows.window());
}

TEST_F(DesktopShellTest, EachNewWindowGoesToThePreferredDisplayThatDisplaysListsByTheSameName) {
    // Qt's primary here is "DP-2": the window opens there and moves to "HDMI-1".
    testing::DesktopFixture desktop(nlohmann::json{{"preferredScreenName", "HDMI-1"}}, withLaunchWindow());
    auto& windows = desktop.shell().windows();
    const QRect hdmi = screenForName("HDMI-1")->availableGeometry();
    const auto onHdmi = [&] { return windows.window() && windows.window()->screen() == screenForName("HDMI-1"); };
    ASSERT_TRUE(processEventsUntil(onHdmi));
    const QRect frame = windows.window()->frameGeometry();
    // Centred within the available area. No screen origin is added, so this expects that area to
    // begin at 0,0. A frame 1000 wide in an area 1920 wide would start at x = 460.
    EXPECT_EQ(frame.topLeft(), QPoint((hdmi.width() - frame.width()) / 2, (hdmi.height() - frame.height()) / 2));

    // Forces a second window, to show that placement happens for each new one and not just at
    // launch.
    delete windows.window();
    item(desktop, "openDashboardAction")->trigger();
    ASSERT_TRUE(processEventsUntil(onHdmi));  // positioned again
    EXPECT_EQ(desktop.context().lockdown->registeredWindow(), windows.window());

    ASSERT_TRUE(processEventsUntil([&] { return runningOn(desktop); }));
    testing::LoopbackClient client(desktop.port());
    // Connection: close makes the server end the connection after its reply, which is what
    // readUntilClosed waits for.
    client.send("GET /displays HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const auto reply = testing::ParsedReply::parse(client.readUntilClosed().value_or(""));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    const auto body = nlohmann::json::parse(reply->body);
    std::set<std::string> names;
    // Accepts a bare array or an object holding one under "displays". The set leaves order out of
    // the comparison.
    for (const auto& display : body.is_array() ? body : body.at("displays")) names.insert(display.at("name").get<std::string>());
    EXPECT_EQ(names, (std::set<std::string>{"DP-2", "HDMI-1"})) << reply->body;
}

TEST_F(DesktopShellTest, WithoutATrayClosingTheWindowAsksAndKeepRunningMinimises) {
    testing::LogCapture log;
    auto options = withLaunchWindow();
    options.timing.hideWindowsDelay = std::chrono::milliseconds(10);
    testing::DesktopFixture desktop(nlohmann::json{{"hideWindowAfterStart", true}}, options);
    // Checked with no wait, so the line has to be logged while the fixture is being built, and
    // once only.
    EXPECT_EQ(log.count("TRAY no system tray available: the main window stays open"), 1);
    auto& windows = desktop.shell().windows();
    ASSERT_TRUE(processEventsUntil([&] { return windows.window() && windows.window()->isVisible(); }));
    ASSERT_TRUE(log.waitFor("SERVER listener ready"));
    // The hide hook has had its turn: the window stays.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(windows.window()->isVisible());

    MainWindow* window = windows.window();
    // False means that the close was refused. The call also returns at once, so the question does
    // not block and the test can answer it.
    EXPECT_FALSE(window->close());
    auto* question = openQuestion(*window);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), "Close Window");
    EXPECT_EQ(question->text(), "Kiosks reach the server only while ZEMA Kiosk Mevo is running.");
    EXPECT_EQ(question->defaultButton()->text(), "Keep Running");
    // Escape has to do the same as Keep Running, so dismissing the question cannot stop the
    // server.
    EXPECT_EQ(question->escapeButton(), question->defaultButton());
    question->defaultButton()->click();
    ASSERT_TRUE(processEventsUntil([&] { return window->isMinimized(); }));
    EXPECT_EQ(windows.window(), window);
    EXPECT_TRUE(desktop.core().portOpen());

    // Quit ends the Qt loop; the quit path then closes the port.
    EXPECT_FALSE(window->close());
    question = openQuestion(*window);
    ASSERT_NE(question, nullptr);
    // Queued so that the click lands once exec() is running; a quit asked for before the loop
    // starts would have no effect.
    QTimer::singleShot(0, question->findChild<QPushButton*>("quitButton"), &QPushButton::click);
    // If the click does not end the loop, this does after 20 seconds with code 1, so the check
    // below fails and the test does not hang.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });  // bounded
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // Leaving the Qt loop does not run the quit path here, so the test calls it before looking at
    // the port.
    desktop.quit();
    EXPECT_FALSE(testing::loopbackPortAccepts(desktop.port()));
}

TEST_F(DesktopShellTest, WithATrayClosingDeletesTheWindowAndASecondStartBringsOneBack) {
    auto options = withLaunchWindow();
    options.trayAvailable = true;
    testing::DesktopFixture desktop(nlohmann::json::object(), options);
    auto& windows = desktop.shell().windows();
    ASSERT_TRUE(processEventsUntil([&] { return windows.window() && windows.window()->isVisible(); }));
    // Turns null when the window is destroyed, which a plain pointer could not show.
    QPointer<MainWindow> first(windows.window());
    EXPECT_TRUE(first->close());
    // No event loop is running to carry out a deferred delete, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());
    EXPECT_TRUE(desktop.core().portOpen());

    // What a second start of the program sends.
    desktop.core().onLoop([](AppController& controller) { controller.bringToFront(); });
    // The request is made on the core's loop and the window appears on the UI thread, hence the
    // wait.
    ASSERT_TRUE(processEventsUntil([&] { return windows.window() && windows.window()->isVisible(); }));
    EXPECT_EQ(mainWindowCount(), 1);

    MainWindow* second = windows.window();
    // A minimised window must be restored in place: same pointer, and still just one main window.
    second->showMinimized();
    desktop.core().onLoop([](AppController& controller) { controller.bringToFront(); });
    ASSERT_TRUE(processEventsUntil([&] { return !second->isMinimized(); }));
    EXPECT_EQ(windows.window(), second);
    EXPECT_EQ(mainWindowCount(), 1);
}

}  // namespace
}  // namespace mevo
