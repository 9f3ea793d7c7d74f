/*
 * Takes a Qt window through a kiosk lock: engaging, keys and PIN entry while locked, the delayed
 * re-assert and the lift. The fixture gives the lockdown in-memory settings, a clock set by hand
 * and a fake keyboard that records what was asked of it. Tests act through key clicks, buttons and
 * direct calls, then read the window's geometry and flags, the visible prompts, the signals and
 * the log. Prompts are deleted and the re-assert runs from the event loop, so such results are
 * waited for rather than read at once.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

#include "platform/SettingsStore.h"
#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"
#include "support/TempHome.h"
#include "ui/common/ScreenNames.h"
#include "ui/lockdown/KioskExitPrompt.h"
#include "ui/lockdown/KioskLockdownController.h"
#include "ui/support/FakeKeyboardGrabs.h"
#include "ui/support/TestApplication.h"

namespace mevo::kiosk_lockdown_test {

using testing::processEventsUntil;

constexpr const char* kPrefix = "4711";

// A staff window on "HDMI-1" with a menu bar, a Quit action on Ctrl+Q, a Close shortcut on
// Ctrl+W and a text field with the focus, registered with a lockdown whose keyboard is faked.
class KioskLockdownTest : public ::testing::Test {
protected:
    // The exit PIN ends in the local day of the month, so the zone is fixed to keep the dates
    // below the same on every machine.
    testing::ScopedTimeZone zone{"Europe/Berlin"};
    // Members are built from top to bottom and destroyed in reverse. The application has to come
    // before any widget, and the settings, clock and keyboard before the lockdown that uses them.
    testing::TestApplication app{testing::TestApplication::Screens::two};
    testing::TempHome home;
    std::shared_ptr<AppSettings> settings = std::make_shared<AppSettings>(SettingsStore::inMemory(), home.paths());
    std::shared_ptr<testing::ManualClock> clock =
        std::make_shared<testing::ManualClock>(testing::localTime(2026, 3, 9, 12, 0, 0));
    // Filled in by the initialiser of keyboard on the next line. It has to stay above it: declared
    // below, its own nullptr would be assigned afterwards and wipe the pointer out.
    testing::FakeKeyboardGrabs* grabs = nullptr;
    DesktopKeyboard keyboard = testing::fakeDesktopKeyboard(grabs);
    KioskLockdownController lockdown{{.settings = settings, .clock = clock, .keyboard = &keyboard}};
    // Held by pointer so that a test can destroy the window early and see how the lockdown copes
    // without it.
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    QAction* quit = nullptr;
    QAction* dashboard = nullptr;
    QShortcut* close = nullptr;
    QLineEdit* field = nullptr;
    QSystemTrayIcon tray;
    // The rectangle at the end of SetUp's window placement, which expectRestored() compares with
    // after a lift.
    QRect before;

    void SetUp() override {
        settings->set("kioskLockdownPinPrefix", kPrefix);
        window->setWindowTitle("Staff");
        quit = window->menuBar()->addMenu("Server")->addAction("Quit");
        quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        window->addAction(quit);  // as the window's own, like the staff window's Server menu
        dashboard = window->menuBar()->actions().first()->menu()->addAction("Open Dashboard");
        dashboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
        window->addAction(dashboard);
        close = new QShortcut(QKeySequence("Ctrl+W"), window.get());
        field = new QLineEdit(window.get());
        window->setCentralWidget(field);
        window->resize(1000, 650);
        window->move(40, 30);
        window->show();
        window->activateWindow();
        field->setFocus();
        // The key tests send to this field, so a test has no meaning until the window is up and
        // the field has the focus. The geometry is recorded after that, from a window that is
        // really shown.
        ASSERT_TRUE(processEventsUntil([&] { return window->isVisible() && field->hasFocus(); }));
        before = window->geometry();
        // The icon is shown before the lockdown learns of it, so that a hidden icon while locked
        // can be put down to the lock.
        tray.show();
        lockdown.setTrayIcon(&tray);
        lockdown.setRegisteredWindow(window.get());
    }

    // The prompt has the staff window as its parent but is still a window of its own, so it is
    // found among the top-level widgets. The visibility check skips a prompt that was closed and
    // waits for deletion.
    KioskExitPrompt* prompt() const {
        for (auto* found : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<KioskExitPrompt*>(found); p && p->isVisible()) return p;
        }
        return nullptr;
    }
    QMessageBox* incorrectPin() const {
        for (auto* found : QApplication::topLevelWidgets()) {
            if (found->objectName() == "KioskIncorrectPin" && found->isVisible()) return qobject_cast<QMessageBox*>(found);
        }
        return nullptr;
    }
    // Types into the open prompt and presses Unlock.
    void answer(const QString& pin) {
        KioskExitPrompt* open = prompt();
        // A failed ASSERT leaves this helper and not the test that called it, so the caller
        // carries on after a failure here.
        ASSERT_NE(open, nullptr);
        auto* pinField = open->findChild<QLineEdit*>("supportPinField");
        pinField->setText(pin);
        open->findChild<QPushButton*>("unlockButton")->click();
    }
    // The prefix and a two-digit day, 471109 for the fixture's 9 March. The day is a constant and
    // does not follow the clock when a test moves it.
    std::string todaysPin() const { return std::string(kPrefix) + "09"; }
    // Visibility is checked along with the flags because Qt hides a window when its flags change,
    // so a lift that only reset them would leave nothing on the screen.
    void expectRestored() const {
        EXPECT_FALSE(lockdown.isLocked());
        EXPECT_EQ(window->geometry(), before);
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(window->isFullScreen());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->menuBar()->isVisible());
        EXPECT_TRUE(tray.isVisible());
    }
};

TEST_F(KioskLockdownTest, EngagesFullScreenOnTheNamedDisplayOnce) {
    testing::LogCapture log;
    QSignalSpy changes(&lockdown, &KioskLockdownController::lockChanged);
    // The window starts on HDMI-1, so ending up on DP-2 shows that the name was followed.
    lockdown.engage("DP-2");
    ASSERT_TRUE(lockdown.isLocked());
    EXPECT_EQ(lockdown.lockedWindow(), window.get());
    EXPECT_EQ(window->geometry(), screenForName("DP-2")->geometry());
    EXPECT_EQ(window->screen(), screenForName("DP-2"));
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_FALSE(tray.isVisible());
    // Exactly one grab, made for the window's current native id. Changing window flags can give a
    // window a new native id, so a grab made with an id read too early would not match.
    EXPECT_EQ(grabs->keyboardGrabs, std::vector<std::uint32_t>{std::uint32_t(window->windowHandle()->winId())});

    // Engaging again while locked does nothing, even with another display name: the window stays
    // on DP-2, and there is still one log line and one signal.
    lockdown.engage("HDMI-1");
    EXPECT_EQ(window->screen(), screenForName("DP-2"));
    ASSERT_TRUE(log.waitFor("Kiosk lockdown ENGAGED on DP-2"));
    EXPECT_EQ(log.count("Kiosk lockdown"), 1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
}

TEST_F(KioskLockdownTest, AnUnknownOrEmptyDisplayNameMeansTheWindowsOwn) {
    // The last name differs from an existing display only in case, so names are matched exactly.
    // Each round lifts again, because a second engage on a held lock would be ignored.
    for (const char* name : {"", "DP-3", "dp-2"}) {
        lockdown.engage(name);
        ASSERT_TRUE(lockdown.isLocked()) << name;
        EXPECT_EQ(window->geometry(), screenForName("HDMI-1")->geometry()) << name;
        lockdown.lift();
        expectRestored();
    }
}

TEST_F(KioskLockdownTest, WithoutAWindowNothingLocks) {
    // With the registered window destroyed, the search for another window to lock must come up
    // empty as well.
    window.reset();
    testing::LogCapture log;
    lockdown.engage("DP-2");
    EXPECT_FALSE(lockdown.isLocked());
    ASSERT_TRUE(log.waitFor("ERROR Kiosk lockdown: no window to lock"));
    EXPECT_TRUE(grabs->keyboardGrabs.empty());
}

TEST_F(KioskLockdownTest, WithoutARegisteredWindowTheTitledOrTheLargestIsLocked) {
    // In pixels this one has 60,000, the fixture's window 650,000 and the large one 770,000, so
    // the large one is chosen while none bears the title. Giving the title to the smallest then
    // shows that it counts for more than size.
    QWidget small;
    small.resize(300, 200);
    small.show();
    QWidget large;
    large.resize(1100, 700);
    large.show();
    lockdown.setRegisteredWindow(nullptr);
    lockdown.engage("");
    EXPECT_EQ(lockdown.lockedWindow(), &large);
    lockdown.lift();

    small.setWindowTitle("Zema Kiosk Mevo");
    lockdown.engage("");
    EXPECT_EQ(lockdown.lockedWindow(), &small);
    lockdown.lift();
}

TEST_F(KioskLockdownTest, TheWaysOutOpenThePromptAndTheAppsShortcutsNeverFire) {
    QSignalSpy quits(quit, &QAction::triggered);
    QSignalSpy dashboards(dashboard, &QAction::triggered);
    QSignalSpy closes(close, &QShortcut::activated);
    // Unlocked, all fire.
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    // Proof that the shortcuts work in this setup. Without it, their silence under the lock would
    // show nothing.
    ASSERT_EQ(quits.count(), 1);
    ASSERT_EQ(dashboards.count(), 1);
    ASSERT_EQ(closes.count(), 1);
    lockdown.engage("DP-2");
    const std::pair<int, Qt::KeyboardModifiers> waysOut[] = {
        {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_Q, Qt::ControlModifier},
        {Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const auto& [key, modifiers] : waysOut) {
        QTest::keyClick(field, Qt::Key(key), modifiers);
        KioskExitPrompt* open = prompt();
        ASSERT_NE(open, nullptr) << key;
        EXPECT_EQ(open->parentWidget(), window.get());
        // One prompt at a time.
        QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
        // Counts the window's children and not the visible prompts, so a second prompt that was
        // created but is hidden would be found too.
        EXPECT_EQ(window->findChildren<KioskExitPrompt*>().size(), 1);
        open->findChild<QPushButton*>("cancelButton")->click();
        // A cancelled prompt is deleted later, from the event loop. If the next round began before
        // that, the old one would still be among the children and the count of one would fail.
        ASSERT_TRUE(processEventsUntil([&] { return window->findChildren<KioskExitPrompt*>().empty(); }));
    }
    // Ctrl with W, H or M is swallowed by the key rules. Ctrl+D is here for the app's own
    // dashboard action, which must stay silent under the lock as well.
    for (int key : {Qt::Key_W, Qt::Key_H, Qt::Key_M, Qt::Key_D}) QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 1);
    EXPECT_EQ(dashboards.count(), 1);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(lockdown.isLocked());

    QTest::keyClicks(field, "ab");
    // Plain letters pass through the lock. The exact match also shows that none of the keys sent
    // before left any text behind.
    EXPECT_EQ(field->text(), "ab");

    // Once lifted, the app's own shortcuts work again. Focus is on another window when the lock
    // lifts, as on the exit prompt at Unlock: offscreen no window manager takes it off a window
    // that is hidden and shown again, and Qt then never gives an active window its activation
    // back. So the re-assert, which activates the window, runs first (after 400 ms, on a slow
    // run only, it would come at any moment), then another window takes the focus.
    ASSERT_TRUE(processEventsUntil([&] { return grabs->keyboardGrabs.size() >= 2; }));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return elsewhere.isActiveWindow(); }));
    lockdown.lift();
    ASSERT_TRUE(processEventsUntil([&] { return window->isActiveWindow(); }));
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    // One press from before the lock and this one. The presses in between, under the lock, added
    // nothing.
    EXPECT_EQ(quits.count(), 2);
    EXPECT_EQ(prompt(), nullptr);
}

TEST_F(KioskLockdownTest, TheReleaseChordLiftsWithoutAPromptButNotWithShift) {
    settings->set("kioskLockdownReleaseKey", "j");
    testing::LogCapture log;
    lockdown.engage("DP-2");
    const auto chord = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Not the chord: each falls through and reaches the field.
    QTest::keyClick(field, Qt::Key_J, chord | Qt::ShiftModifier);
    EXPECT_TRUE(lockdown.isLocked());
    QTest::keyClick(field, Qt::Key_U, chord);  // the default letter is not the chord now
    EXPECT_TRUE(lockdown.isLocked());
    // The rejected combinations may have left text in the field, so the later comparison is with
    // what stands there now and not with an empty field.
    const QString typed = field->text();
    QTest::keyClick(field, Qt::Key_J, chord);
    EXPECT_EQ(prompt(), nullptr);
    // No events are processed between the key and these checks, so the lift has to be complete by
    // the time the key has been handled.
    expectRestored();
    EXPECT_EQ(grabs->releases, 1);
    ASSERT_TRUE(log.waitFor("Kiosk lockdown LIFTED"));
    EXPECT_EQ(field->text(), typed);  // the chord itself was swallowed
}

TEST_F(KioskLockdownTest, ALetterThatIsNoLetterTurnsTheChordOffWithoutSayingIt) {
    settings->set("kioskLockdownReleaseKey", "zz9");
    testing::LogCapture log;
    lockdown.engage("DP-2");
    ASSERT_TRUE(log.waitFor("ERROR Kiosk lockdown: the release chord is off"));
    // Z is the first letter of the refused setting. Pressing it shows that the setting is rejected
    // whole and not cut down to one letter.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    EXPECT_TRUE(lockdown.isLocked());
    // The log may say that the chord is off, but must not repeat the configured value.
    EXPECT_EQ(log.text().find("zz9"), std::string::npos);
}

TEST_F(KioskLockdownTest, TheRightPinLiftsAndRestoresTheWindow) {
    testing::LogCapture log;
    QSignalSpy changes(&lockdown, &KioskLockdownController::lockChanged);
    lockdown.engage("DP-2");
    lockdown.promptExitPin();
    KioskExitPrompt* open = prompt();
    ASSERT_NE(open, nullptr);
    auto* pinField = open->findChild<QLineEdit*>("supportPinField");
    EXPECT_EQ(pinField->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pinField->placeholderText(), "Support PIN");
    EXPECT_EQ(pinField->size(), QSize(220, 24));
    EXPECT_TRUE(open->findChild<QPushButton*>("unlockButton")->isDefault());
    ASSERT_TRUE(processEventsUntil([&] { return pinField->hasFocus(); }));
    // Typed key by key and ended with Return, unlike answer(), which sets the text and clicks. The
    // key filter of the lock therefore has to let the digits and Return through to the prompt,
    // where Return presses the default button.
    QTest::keyClicks(pinField, QString::fromStdString(todaysPin()));
    QTest::keyClick(pinField, Qt::Key_Return);

    expectRestored();
    EXPECT_EQ(grabs->releases, 1);
    EXPECT_FALSE(grabs->holdsKeyboard);
    ASSERT_TRUE(log.waitFor("Kiosk lockdown LIFTED"));
    EXPECT_EQ(log.count("incorrect exit PIN"), 0);
    // One signal for engaging and one for lifting, the second carrying false.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toBool(), false);
    // The right PIN begins with the prefix, so this one search rules out both the prefix and the
    // full PIN in the log.
    EXPECT_EQ(log.text().find(kPrefix), std::string::npos);
}

TEST_F(KioskLockdownTest, AWrongPinKeepsTheLockAndSaysSo) {
    // The functions run at different moments: arrange before the prompt opens, pin while it is
    // open and just before the entry. That lets a case change the clock between the two.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<QString()> pin;
    };
    // One lock serves all the rows. With an empty prefix the bare day 09 is refused, although it
    // is just what prefix and day would add up to.
    const Case cases[] = {
        {"trailing space", [] {}, [&] { return QString::fromStdString(todaysPin() + " "); }},
        {"yesterday's", [] {}, [] { return QString(kPrefix) + "08"; }},
        {"empty prefix", [&] { settings->set("kioskLockdownPinPrefix", ""); }, [] { return QString("09"); }},
        {"made before midnight, typed after",
         [&] { clock->set(testing::localTime(2026, 3, 9, 23, 59, 59)); },
         [&] {
             const QString pin = QString::fromStdString(todaysPin());
             // Two seconds after 23:59:59 it is 00:00:01 on the 10th, while the PIN just built
             // still ends in 09.
             clock->advance(std::chrono::seconds(2));
             return pin;
         }},
    };
    lockdown.engage("DP-2");
    for (const Case& c : cases) {
        // A fresh capture for each row, so that the line logged by an earlier row cannot satisfy
        // the wait below.
        testing::LogCapture log;
        c.arrange();
        lockdown.promptExitPin();
        answer(c.pin());
        ASSERT_TRUE(processEventsUntil([&] { return incorrectPin() != nullptr; })) << c.name;
        EXPECT_EQ(incorrectPin()->text(), "Incorrect PIN");
        EXPECT_EQ(incorrectPin()->informativeText(), "The kiosk stays locked.");
        EXPECT_TRUE(lockdown.isLocked()) << c.name;
        ASSERT_TRUE(log.waitFor("Kiosk lockdown: incorrect exit PIN")) << c.name;
        incorrectPin()->button(QMessageBox::Ok)->click();
        // The alert has to be gone before the next row, whose wait would otherwise find the old
        // one and pass too early.
        ASSERT_TRUE(processEventsUntil([&] { return incorrectPin() == nullptr; }));
    }
    // No retry limit: the right one still works.
    settings->set("kioskLockdownPinPrefix", kPrefix);
    // The rows changed both the prefix and the clock, so both are set again. On 10 March the PIN
    // is 471110.
    clock->set(testing::localTime(2026, 3, 10, 8, 0, 0));
    lockdown.promptExitPin();
    answer(QString(kPrefix) + "10");
    EXPECT_FALSE(lockdown.isLocked());
}

TEST_F(KioskLockdownTest, EscapeOnTheIncorrectPinAlertClosesItAndOpensNoSecondPrompt) {
    lockdown.engage("DP-2");
    lockdown.promptExitPin();
    answer("wrong");
    ASSERT_TRUE(processEventsUntil([&] { return incorrectPin() != nullptr; }));
    // Escape is a way out under the lock, but here it belongs to the alert. If the key filter took
    // it, a new PIN prompt would open and the alert would stay.
    QTest::keyClick(incorrectPin(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return incorrectPin() == nullptr; }));
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(lockdown.isLocked());
    // Escape once the alert has gone asks for the PIN again.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_NE(prompt(), nullptr);
}

TEST_F(KioskLockdownTest, CancelKeepsTheLockAndLogsNothing) {
    lockdown.engage("DP-2");
    // Starts after engage, so that the line for engaging is not counted below.
    testing::LogCapture log;
    lockdown.promptExitPin();
    // The right PIN is already in the field, so it is the choice of Cancel alone that keeps the
    // lock.
    prompt()->findChild<QLineEdit*>("supportPinField")->setText(QString::fromStdString(todaysPin()));
    prompt()->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_TRUE(lockdown.isLocked());
    // The condition is never true, so this just runs the event loop for 100 ms and gives a late
    // log line time to turn up.
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(log.count("Kiosk lockdown"), 0);
}

TEST_F(KioskLockdownTest, TheReassertPutsTheWindowBackUnlessLiftedFirst) {
    // The fake refuses with this reason but still records each attempt, so the count below can
    // reach two: one at engage and one at the re-assert. A refused keyboard does not stop the
    // window from being locked and put back.
    grabs->refuseKeyboard = "the window is not shown yet";
    testing::LogCapture log;
    lockdown.engage("DP-2");
    window->setGeometry(100, 100, 400, 300);  // as a window manager might
    ASSERT_TRUE(processEventsUntil([&] { return grabs->keyboardGrabs.size() >= 2; }));
    EXPECT_EQ(window->geometry(), screenForName("DP-2")->geometry());
    ASSERT_TRUE(log.waitFor("ERROR Kiosk lockdown: keyboard not grabbed: the window is not shown yet"));
    lockdown.lift();

    grabs->refuseKeyboard.reset();
    lockdown.engage("DP-2");
    // Lifted before the event loop has run, while the re-assert of this second lock is still to
    // come.
    lockdown.lift();
    // Waits 300 ms beyond the delay, long enough for a re-assert that was not called off to show
    // itself.
    processEventsUntil([] { return false; }, int(KioskLockdownController::kReassertDelay.count()) + 300);
    expectRestored();
    // Two from the first lock and one from the second engage. A fourth would mean that the
    // re-assert had reached a window already lifted.
    EXPECT_EQ(grabs->keyboardGrabs.size(), 3u);
}

TEST_F(KioskLockdownTest, AWindowClosedWhileLockedLiftsCleanly) {
    QSignalSpy changes(&lockdown, &KioskLockdownController::lockChanged);
    lockdown.engage("DP-2");
    // The prompt is a child of the window and is destroyed with it, so the lockdown loses both at
    // once.
    lockdown.promptExitPin();
    testing::LogCapture log;
    window.reset();
    EXPECT_FALSE(lockdown.isLocked());
    // Nobody called lift() here. The window's end alone has to release the keyboard, bring the
    // tray icon back and send the second signal.
    EXPECT_EQ(grabs->releases, 1);
    EXPECT_TRUE(tray.isVisible());
    ASSERT_TRUE(log.waitFor("Kiosk lockdown LIFTED"));
    ASSERT_EQ(changes.count(), 2);

    // The filter went with it: Escape elsewhere is only a key.
    QLineEdit other;
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    // Gives a prompt that opens late 50 ms to appear before its absence is checked.
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(prompt(), nullptr);
}

}  // namespace mevo::kiosk_lockdown_test
