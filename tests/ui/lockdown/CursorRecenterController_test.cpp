/*
 * Checks which display the pointer is sent to and how the recenter hotkey is registered and
 * logged. The test application supplies two made-up displays and a fake stands in for the keyboard
 * grabs, so positions and grabbed keys can be read back. The target is the display with the
 * preferred name, then the registered window's, then the primary one.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QWidget>

#include "platform/SettingsStore.h"
#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"
#include "ui/common/ScreenNames.h"
#include "ui/lockdown/CursorRecenterController.h"
#include "ui/lockdown/KioskLockdownController.h"
#include "ui/support/FakeKeyboardGrabs.h"
#include "ui/support/TestApplication.h"

namespace mevo::cursor_recenter_test {

// "HDMI-1" at the origin and "DP-2" to its left, at a negative x.
class CursorRecenterTest : public ::testing::Test {
protected:
    // Declared first, since the screens, the cursor and the widgets need a living application
    // until the other members are gone.
    testing::TestApplication app{testing::TestApplication::Screens::leftOfPrimary};
    testing::TempHome home;
    std::shared_ptr<AppSettings> settings = std::make_shared<AppSettings>(SettingsStore::inMemory(), home.paths());
    // fakeDesktopKeyboard fills this pointer in. It has to be declared before keyboard, or its own
    // null initialiser would run afterwards and wipe it.
    testing::FakeKeyboardGrabs* grabs = nullptr;
    DesktopKeyboard keyboard = testing::fakeDesktopKeyboard(grabs);
    KioskLockdownController lockdown;
    CursorRecenterController cursor{settings, lockdown, &keyboard};

    // Where the pointer is, as the display it was put on sees it.
    static QPoint pointerOn(const char* name) { return QCursor::pos(screenForName(name)); }
};

TEST_F(CursorRecenterTest, ThePointerGoesToTheMiddleOfTheKioskDisplay) {
    QWidget window;
    window.resize(800, 600);
    window.move(100, 100);
    window.show();
    lockdown.setRegisteredWindow(&window);
    ASSERT_EQ(window.screen(), screenForName("HDMI-1"));

    struct Case {
        const char* preferred;
        const char* expectedScreen;
        QPoint centre;
    };
    // DP-2 begins at x -1280 and its middle is 640 further right, so the expected x is -640.
    const Case cases[] = {
        {"DP-2", "DP-2", {-1280 + 640, 512}},  // left of the primary: negative x, no flip
        {"DP-3", "HDMI-1", {960, 540}},         // not connected: the main window's display
        {"", "HDMI-1", {960, 540}},
    };
    for (const Case& c : cases) {
        settings->set("preferredScreenName", c.preferred);
        EXPECT_EQ(cursor.targetScreen(), screenForName(c.expectedScreen)) << c.preferred;
        // The last two cases share a centre, so the pointer is first put near the corner;
        // otherwise the earlier result would pass for the later one.
        QCursor::setPos(screenForName(c.expectedScreen), 5, 5);
        cursor.recenter();
        EXPECT_EQ(pointerOn(c.expectedScreen), c.centre) << c.preferred;
    }
}

TEST_F(CursorRecenterTest, WithNoWindowAndNoNameThePrimaryDisplay) {
    settings->set("preferredScreenName", "nowhere");
    EXPECT_EQ(cursor.targetScreen(), QGuiApplication::primaryScreen());
    cursor.recenter();
    const QRect frame = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(QCursor::pos(QGuiApplication::primaryScreen()), QPoint(frame.x() + frame.width() / 2, frame.y() + frame.height() / 2));
}

TEST_F(CursorRecenterTest, RegistersOnceAndSaysSoOnce) {
    testing::LogCapture log;
    cursor.registerHotKey();
    cursor.registerHotKey();
    EXPECT_EQ(grabs->controlKeys, std::vector<std::uint32_t>{0x31});
    // The escape takes exactly four hex digits, so the final 1 is a character of its own: the
    // key's digit.
    ASSERT_TRUE(log.waitFor("CURSOR RECENTER hotkey registered (\u23181)"));
    EXPECT_EQ(log.count("CURSOR RECENTER"), 1);
}

TEST_F(CursorRecenterTest, ARefusalIsAnErrorNeverRegistered) {
    grabs->refuseControlKey = "another program holds these keys";
    testing::LogCapture log;
    cursor.registerHotKey();
    ASSERT_TRUE(log.waitFor("ERROR CURSOR RECENTER hotkey not registered: another program holds these keys"));
    // The error reads "hotkey not registered", which does not contain this text, so a count of 0
    // rules out the success line.
    EXPECT_EQ(log.count("hotkey registered"), 0);

    // With no grabs at all, the keyboard's own reason ends up in the error.
    DesktopKeyboard none{nullptr, "not an X11 session (offscreen)"};
    CursorRecenterController elsewhere(settings, lockdown, &none);
    elsewhere.registerHotKey();
    ASSERT_TRUE(log.waitFor("ERROR CURSOR RECENTER hotkey not registered: not an X11 session (offscreen)"));
}

}  // namespace mevo::cursor_recenter_test
