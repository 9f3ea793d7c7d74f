/*
 * Runs the real keyboard grabs against a private X server, with a second client on that server as
 * the witness. A grab shows its effect in what other clients are refused, so that client asks for
 * the same keys or the whole keyboard and the server's answer is the evidence. It also presses
 * keys, which reach this program through the server as they would from a real keyboard. The
 * fixture starts the server first and then a Qt application on the xcb platform.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include "platform/SettingsStore.h"
#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"
#include "ui/lockdown/CursorRecenterController.h"
#include "ui/lockdown/DesktopKeyboard.h"
#include "ui/lockdown/KioskLockdownController.h"
#include "ui/support/TestApplication.h"
#include "ui/support/XvfbDisplay.h"

namespace mevo::x11_keyboard_grabs_test {

using testing::processEventsUntil;

// A keysym names a symbol and not a key. The server deals in keycodes, so code() translates these
// before they are sent.
constexpr xcb_keysym_t kOne = 0x31;
constexpr xcb_keysym_t kControlLeft = 0xffe3;

// Another program on the same X server: it presses keys (XTEST) and grabs them.
class OtherClient {
public:
    explicit OtherClient(const std::string& display)
        : connection_(xcb_connect(display.c_str(), nullptr)), symbols_(xcb_key_symbols_alloc(connection_)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherClient() {
        // The symbol table was allocated from the connection, so it goes first.
        xcb_key_symbols_free(symbols_);
        xcb_disconnect(connection_);
    }
    // A copy would free the same symbol table and close the same connection a second time.
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool connected() const { return xcb_connection_has_error(connection_) == 0; }
    xcb_keycode_t code(xcb_keysym_t keysym) const {
        // The library allocates the list of matching keycodes and leaves it to the caller to free.
        // The first one will do, and 0, which is no valid X keycode, stands for none found.
        std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(xcb_key_symbols_get_keycode(symbols_, keysym), &std::free);
        return codes ? codes.get()[0] : 0;
    }
    void pressControlOne() {
        // Control goes down first and comes up last, so the server sees the 1 pressed and released
        // with Control held.
        for (auto [type, keysym] : {std::pair{XCB_KEY_PRESS, kControlLeft}, {XCB_KEY_PRESS, kOne},
                                    {XCB_KEY_RELEASE, kOne}, {XCB_KEY_RELEASE, kControlLeft}}) {
            xcb_test_fake_input(connection_, type, code(keysym), XCB_CURRENT_TIME, root_, 0, 0, 0);
        }
        // Requests are buffered on the client's side. Without the flush the key events could stay
        // there while the test waits for their effect.
        xcb_flush(connection_);
    }
    bool grabControlOne() {
        // The checked request waits for the server's verdict, and no error means that the grab was
        // granted. It then lasts until this client ungrabs the key or disconnects.
        std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
            xcb_request_check(connection_, xcb_grab_key_checked(connection_, 0, root_, XCB_MOD_MASK_CONTROL, code(kOne),
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
            &std::free);
        return !error;
    }
    std::uint8_t grabKeyboardStatus() {
        std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> reply(
            xcb_grab_keyboard_reply(connection_,
                                    xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC),
                                    nullptr),
            &std::free);
        // A missing reply becomes 0xff, which is neither of the statuses the tests compare with,
        // so it cannot pass for an answer.
        const std::uint8_t status = reply ? reply->status : 0xff;
        // Gives the keyboard up at once, so the probe can be repeated and does not itself stand in
        // the way of the lock. For a client that was refused, ungrabbing has no effect.
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        return status;
    }

private:
    // Members are initialised in this order. The symbol table is allocated from the connection, so
    // the connection has to stay above it.
    xcb_connection_t* connection_;
    xcb_key_symbols_t* symbols_;
    xcb_window_t root_ = 0;
};

// The program's own X11 session on a private Xvfb, through Qt's xcb platform.
class X11KeyboardGrabsTest : public ::testing::Test {
protected:
    // Declared above the application, so the server outlives it. The application is a pointer
    // because it can be created only once SetUp has seen the server running.
    testing::XvfbDisplay display;
    std::unique_ptr<testing::TestApplication> app;
    testing::TempHome home;
    std::shared_ptr<AppSettings> settings = std::make_shared<AppSettings>(SettingsStore::inMemory(), home.paths());

    void SetUp() override {
        ASSERT_TRUE(display.running()) << display.failure();
        app = std::make_unique<testing::TestApplication>(testing::TestApplication::Screens::x11);
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    }
    static QPoint centre() {
        const QRect frame = QGuiApplication::primaryScreen()->geometry();
        return {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
    }
};

TEST_F(X11KeyboardGrabsTest, ControlOneFromAnotherProgramBringsThePointerBack) {
    DesktopKeyboard keyboard = desktopKeyboard();
    ASSERT_NE(keyboard.grabs, nullptr) << keyboard.unavailable.toStdString();
    KioskLockdownController lockdown;
    CursorRecenterController cursor(settings, lockdown, &keyboard);
    testing::LogCapture log;
    cursor.registerHotKey();
    ASSERT_TRUE(log.waitFor("CURSOR RECENTER hotkey registered (\u23181)"));

    QCursor::setPos(10, 10);
    // The pointer has to be seen away from the centre first, or the final check could pass without
    // the hot key doing anything.
    ASSERT_TRUE(processEventsUntil([] { return QCursor::pos() == QPoint(10, 10); }));
    OtherClient other(display.name());
    ASSERT_TRUE(other.connected());
    other.pressControlOne();
    EXPECT_TRUE(processEventsUntil([] { return QCursor::pos() == centre(); }, 5000))
        << QCursor::pos().x() << "," << QCursor::pos().y();
}

TEST_F(X11KeyboardGrabsTest, KeysHeldByAnotherProgramAreNotRegistered) {
    OtherClient other(display.name());
    ASSERT_TRUE(other.connected());
    // The other client takes Ctrl+1 first. The X server grants a key with its modifiers to one
    // client at a time, so the registration below must be refused for as long as this client stays
    // connected.
    ASSERT_TRUE(other.grabControlOne());
    DesktopKeyboard keyboard = desktopKeyboard();
    KioskLockdownController lockdown;
    CursorRecenterController cursor(settings, lockdown, &keyboard);
    testing::LogCapture log;
    cursor.registerHotKey();
    ASSERT_TRUE(log.waitFor("ERROR CURSOR RECENTER hotkey not registered: another program holds these keys"));
    EXPECT_EQ(log.count("hotkey registered"), 0);
}

TEST_F(X11KeyboardGrabsTest, WhileLockedNoOtherProgramGetsTheKeyboard) {
    DesktopKeyboard keyboard = desktopKeyboard();
    // No PIN is entered in this test, so the clock is left empty.
    KioskLockdownController lockdown({.settings = settings, .clock = {}, .keyboard = &keyboard});
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(processEventsUntil([&] { return window.isVisible(); }));
    lockdown.setRegisteredWindow(&window);
    OtherClient other(display.name());
    ASSERT_TRUE(other.connected());
    // The keyboard is free before the lock, so the refusal further down is due to the lock and not
    // to something else on the server.
    ASSERT_EQ(other.grabKeyboardStatus(), XCB_GRAB_STATUS_SUCCESS);

    testing::LogCapture log;
    lockdown.engage("");
    ASSERT_TRUE(lockdown.isLocked());
    EXPECT_EQ(other.grabKeyboardStatus(), XCB_GRAB_STATUS_ALREADY_GRABBED);
    // Past the re-assert, still held, and nothing to report.
    processEventsUntil([] { return false; }, int(KioskLockdownController::kReassertDelay.count()) + 300);
    EXPECT_EQ(other.grabKeyboardStatus(), XCB_GRAB_STATUS_ALREADY_GRABBED);
    // The re-assert grabs a keyboard this program already holds. X allows that to the same client,
    // so no failure may be logged.
    EXPECT_EQ(log.count("keyboard not grabbed"), 0);

    lockdown.lift();
    // Asked straight after the lift without running the event loop, so the release must already
    // have reached the server.
    EXPECT_EQ(other.grabKeyboardStatus(), XCB_GRAB_STATUS_SUCCESS);
}

}  // namespace mevo::x11_keyboard_grabs_test
