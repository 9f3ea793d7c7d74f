/*
 * Starts the desktop fixture with kiosk lockdown and hide-after-start both switched on and a tray
 * available, then shows that lockdown wins. The window ends up locked, full screen and still
 * visible, while the log tells which start hooks ran and that menu-bar-only mode never spoke up.
 * The thread that raises the lock signal is recorded along the way, because the lock has to be
 * made on the UI thread.
 */
#include <gtest/gtest.h>

#include <QThread>

#include "support/LogCapture.h"
#include "ui/MainWindowHost.h"
#include "ui/lockdown/KioskLockdownController.h"
#include "ui/support/DesktopFixture.h"

namespace mevo::desktop_hooks_test {

using testing::processEventsUntil;

TEST(DesktopHooksTest, TheLockdownEngagesOnTheUiThreadAndWinsOverMenuBarOnlyMode) {
    testing::LogCapture log;
    testing::DesktopFixtureOptions options;
    options.trayAvailable = true;  // so menu-bar-only mode could hide the window
    // Short, and after the window has opened, as in the program.
    options.timing.windowOpenDelay = std::chrono::milliseconds(10);
    options.timing.lockdownDelay = std::chrono::milliseconds(150);
    options.timing.hideWindowsDelay = std::chrono::milliseconds(10);
    testing::DesktopFixture desktop(nlohmann::json{{"kioskLockdownEnabled", true},
                                                   {"hideWindowAfterStart", true},
                                                   {"preferredScreenName", "DP-2"}},
                                    options);
    KioskLockdownController& lockdown = *desktop.context().lockdown;
    // Filled in by the slot below. With a direct connection the slot runs on whichever thread
    // emits lockChanged, so this names the emitter; a queued one would report the receiver's
    // thread whatever happened.
    QThread* engagedOn = nullptr;
    QObject::connect(&lockdown, &KioskLockdownController::lockChanged, &lockdown,
                     [&](bool locked) {
                         if (locked) engagedOn = QThread::currentThread();
                     },
                     Qt::DirectConnection);
    ASSERT_TRUE(processEventsUntil([&] { return lockdown.isLocked(); }));
    EXPECT_EQ(engagedOn, QThread::currentThread());
    MainWindow* window = desktop.shell().windows().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(lockdown.lockedWindow(), window);
    EXPECT_TRUE(window->isFullScreen());
    ASSERT_TRUE(log.waitFor("KIOSK LOCKDOWN scheduled on display DP-2"));
    ASSERT_TRUE(log.waitFor("Kiosk lockdown ENGAGED on DP-2"));
    EXPECT_EQ(log.count("menu bar only mode"), 0);
    // Lets a hide that is still queued run before visibility is checked.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(window->isVisible());
    // The hot key's hook ran too; offscreen there is no X server to take the keys.
    ASSERT_TRUE(log.waitFor("ERROR CURSOR RECENTER hotkey not registered: not an X11 session (offscreen)"));
    lockdown.lift();
}

}  // namespace mevo::desktop_hooks_test
