/*
 * Drives a shown AdvancedPane over a running desktop core and compares what its rows display with
 * what reaches the settings, the secret store, the log and the HTTP server. open() starts a core
 * from seed settings and then calls reopen(), which builds a pane on it; a test can therefore
 * change stored state and reopen the pane to see how it loads. Widgets are reached by object name,
 * so those names are part of what the tests rely on. Writes, secret loads and prompts finish while
 * the event loop turns, which is why such results are awaited with processEventsUntil. The pane
 * must be gone before the core whose context it uses.
 */
#include "ui/maintenance/AdvancedPane.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "platform/Crypto.h"
#include "platform/Log.h"
#include "services/housekeeping/ByteCountText.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "support/BlockedSecretFile.h"
#include "support/FakeLinkOpener.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/ToneLine.h"
#include "ui/lockdown/KioskExitPin.h"
#include "ui/lockdown/KioskExitPrompt.h"
#include "ui/lockdown/KioskLockdownController.h"
#include "ui/maintenance/AdvancedRow.h"
#include "ui/maintenance/PasswordRow.h"
#include "ui/maintenance/ServerTokenSection.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"

namespace mevo::advanced_pane_test {

using nlohmann::json;
using testing::processEventsUntil;

// Seeded as kioskLockdownPinPrefix in the unlock test and joined to a two-digit day by
// todaysPin(), so day 7 gives "471107".
constexpr const char* kPinPrefix = "4711";
// sha256Hex(" ")
constexpr const char* kSpaceDigest = "36a9e7f1c95b82ffb99743e0c5c4ce95d83c9a430aac59f84ef3cbfab6145068";

// The pane over a running core, shown, with the program's display list unless a test
// injects one.
class AdvancedPaneTest : public ::testing::Test {
protected:
    // Replaces the core as well as the pane. The old pane is dropped first, because its context
    // came from the core that the following assignment destroys.
    void open(json settings = json::object(), DisplayStartupSection::DisplayNames names = {}) {
        pane.reset();
        desktop = std::make_unique<testing::DesktopFixture>(std::move(settings));
        reopen(std::move(names));
    }
    // Keeps the core, so settings and secrets saved since open() are what the new pane loads. A
    // failing ASSERT here ends this function and not the calling test.
    void reopen(DisplayStartupSection::DisplayNames names = {}) {
        pane.reset();
        auto context = PaneContext::from(desktop->context());
        // Swaps in the fixture's actions, so a folder link lands in the FakeLinkOpener instead of
        // the desktop's file manager.
        context.desktop = &desktopActions;
        pane = std::make_unique<AdvancedPane>(context, std::move(names));
        pane->resize(760, 1200);
        pane->show();
        // The token section learns from the secret store a little later than the pane is built;
        // without the wait its caption and warning could be checked before they are settled.
        ASSERT_TRUE(processEventsUntil([&] { return pane->serverToken()->isLoaded(); }));
    }
    // The pane goes before the window, and the core outlives both: it is destroyed afterwards with
    // the fixture's members.
    void TearDown() override {
        pane.reset();
        window.reset();
    }

    // Searches the pane's whole subtree. A missing name is recorded as a failure that prints the
    // name, and null is returned.
    template <typename T>
    T* find(const char* name) const {
        auto* found = pane->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    AppSettings& settings() const { return *desktop->context().services->settings; }
    KioskLockdownController& lockdown() const { return *desktop->context().lockdown; }
    // Reads the settings service, not the widgets. An absent key gives nullopt, which the tests
    // keep apart from a stored empty string: clearing a value is expected to leave "".
    std::optional<json> stored(const char* key) const { return settings().value(key); }
    // Turns the event loop until the write has landed. An absent key equals no value, so waiting
    // for "" succeeds only once the key exists.
    bool storesSoon(const char* key, const json& value) const {
        return processEventsUntil([&] { return stored(key) == value; });
    }
    static QStringList entries(QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        return texts;
    }
    // As staff pick from the list: the entry shown, then the pick reported.
    static void pick(QComboBox* combo, const QString& text) {
        // findText() gives -1 for an unknown entry; the assertion stops there, before that index
        // would clear the selection.
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // Qt emits activated for a choice made by the user and not for setCurrentIndex(), so the
        // signal is sent by hand.
        Q_EMIT combo->activated(index);
    }
    // Finds the row first and the label inside it, since label names such as "rowCaption" repeat
    // from row to row.
    QString rowText(const char* row, const char* label) const {
        return find<QWidget>(row)->findChild<QLabel*>(label)->text();
    }
    QString lockTitle() const { return rowText("lockNowRow", "rowTitle"); }
    QPushButton* lockButton() const { return find<QPushButton>("lockButton"); }
    // Asks the secret store directly, so a test sees what was saved whatever the pane claims.
    std::optional<std::string> token() const { return settings().secrets().keychainLoad(kServerAuthTokenAccount); }
    QLineEdit* tokenEntry() const { return find<QLineEdit>("tokenEntry"); }
    // Limited to the network section, because the password rows have a "setButton" and a
    // "clearButton" of their own.
    QPushButton* tokenButton(const char* name) const {
        return find<QWidget>("networkSecuritySection")->findChild<QPushButton*>(name);
    }
    // The support PIN of today, by the lockdown's own rule.
    std::string todaysPin() const {
        // Tries the prefix with 01 to 31 and returns the first candidate that isKioskExitPin()
        // accepts at the core's clock. The padding matters: day 7 is tried as "471107", not
        // "47117". The result is empty if none is accepted.
        for (int day = 1; day <= 31; ++day) {
            const std::string pin = kPinPrefix + QString::number(day).rightJustified(2, '0').toStdString();
            if (isKioskExitPin(pin, kPinPrefix, desktop->clock().now())) return pin;
        }
        return {};
    }
    // The prompt is a top-level window, so find() on the pane is not used. Hidden prompts are
    // passed over, which keeps one that was already answered from being taken for the next.
    KioskExitPrompt* prompt() const {
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (auto* open = qobject_cast<KioskExitPrompt*>(widget); open && open->isVisible()) return open;
        }
        return nullptr;
    }
    // Waits for the prompt, as it need not be open when the click on the lock button returns, and
    // then fills in the PIN and confirms it.
    void answerPrompt(const std::string& pin) {
        ASSERT_TRUE(processEventsUntil([&] { return prompt() != nullptr; }));
        KioskExitPrompt* open = prompt();
        open->findChild<QLineEdit*>("supportPinField")->setText(QString::fromStdString(pin));
        open->findChild<QPushButton*>("unlockButton")->click();
    }
    // Gives the lockdown a visible window to act on. The fixture keeps ownership; the controller
    // receives a plain pointer.
    void registerWindow() {
        window = std::make_unique<QMainWindow>();
        window->resize(800, 600);
        window->show();
        ASSERT_TRUE(processEventsUntil([&] { return window->isVisible(); }));
        lockdown().setRegisteredWindow(window.get());
    }

    // Declared first, so capturing begins before the core exists and ends after it is destroyed.
    testing::LogCapture log;
    std::shared_ptr<testing::FakeLinkOpener> opener = std::make_shared<testing::FakeLinkOpener>();
    // The callback reports success at once and does nothing else. The opener is shared with the
    // fixture so that a test can read the links it was handed.
    DesktopActions desktopActions{opener, [](const QString&, std::function<void(bool)> done) { done(true); }};
    std::unique_ptr<testing::DesktopFixture> desktop;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<AdvancedPane> pane;
};

// Direct children only, so a group box nested inside a section would not be counted. The names are
// compared in the order of the parent's child list.
TEST_F(AdvancedPaneTest, SixSectionsInOrder) {
    open();
    QStringList titles;
    for (auto* box : pane->widget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) titles << box->objectName();
    EXPECT_EQ(titles, QStringList({"Display & Startup", "Settings Lock", "Network Security", "Diagnostics",
                                   "Settings Backup", "Data Management"}));
}

// The picker shows titles but stores raw values: picking "Kiosk Monitor" must store
// "kioskMonitor". With nothing stored it shows the dashboard, and that default must not be written
// back.
TEST_F(AdvancedPaneTest, DefaultSectionListsEverySectionAndStoresTheRawValue) {
    open();
    auto* picker = find<QComboBox>("defaultSectionPicker");
    QStringList titles;
    for (const SidebarSection section : SidebarSection::allCases()) {
        titles << QString::fromUtf8(section.title().data(), static_cast<qsizetype>(section.title().size()));
    }
    // The count is pinned separately, because the expected list is built from allCases() and would
    // follow a section added or lost there.
    EXPECT_EQ(titles.size(), 23);
    EXPECT_EQ(entries(picker), titles);
    EXPECT_EQ(picker->currentData().toString(), "dashboard");  // nothing stored
    EXPECT_FALSE(stored("defaultSection"));                       // filling wrote nothing

    pick(picker, "Kiosk Monitor");
    EXPECT_TRUE(storesSoon("defaultSection", "kioskMonitor"));

    // set() gives a false result when the write is accepted, hence ASSERT_FALSE.
    ASSERT_FALSE(settings().set("defaultSection", "bogus"));
    reopen();
    // An unknown value selects nothing. Falling back to the dashboard would show a choice that is
    // not the stored one.
    EXPECT_EQ(find<QComboBox>("defaultSectionPicker")->currentIndex(), -1);
    // A write that does not happen gives no signal to wait for, so an unrelated one serves as the
    // marker.
    pick(find<QComboBox>("screenPicker"), "Any (system default)");  // a later write has landed...
    ASSERT_TRUE(storesSoon("preferredScreenName", ""));
    EXPECT_EQ(stored("defaultSection"), "bogus");  // ...and the unknown section stayed
}

// Covers a stored name that is connected and one that is not. "Any (system default)" is stored as
// an empty string, while the other entries show the display names themselves.
TEST_F(AdvancedPaneTest, MonitorPickerListsTheDisplaysAndKeepsAnUnknownName) {
    open(json{{"preferredScreenName", "HDMI-1"}});
    auto* picker = find<QComboBox>("screenPicker");
    // The system's order: Qt lists the primary, "DP-2", first.
    EXPECT_EQ(entries(picker), QStringList({"Any (system default)", "DP-2", "HDMI-1"}));
    EXPECT_EQ(picker->currentText(), "HDMI-1");
    EXPECT_EQ(find<QLabel>("connectedDisplays")->text(), "Connected: DP-2, HDMI-1");
    EXPECT_TRUE(find<QLabel>("connectedDisplays")->isVisible());

    pick(picker, "Any (system default)");
    ASSERT_TRUE(storesSoon("preferredScreenName", ""));  // the key stays, empty

    ASSERT_FALSE(settings().set("preferredScreenName", "Gone"));
    // The injected source reports no displays, which leaves the "Any" entry alone in the list and
    // gives the "Connected:" line nothing to show.
    reopen([] { return QStringList(); });
    EXPECT_EQ(entries(find<QComboBox>("screenPicker")), QStringList({"Any (system default)"}));
    // "Gone" must not fall back to "Any" at index 0, since that would present a setting nobody
    // chose.
    EXPECT_EQ(find<QComboBox>("screenPicker")->currentIndex(), -1);
    EXPECT_FALSE(find<QLabel>("connectedDisplays")->isVisible());
    EXPECT_EQ(stored("preferredScreenName"), "Gone");
}

// A pick shows in the combo box before the write is decided, so a refusal has to restore the
// earlier entry as well as report the error.
TEST_F(AdvancedPaneTest, ARefusedWritePutsThePickerBackAndShowsWhy) {
    open(json{{"defaultSection", "analytics"}});
    // Switched on after open(), so the core starts normally with "analytics" and the pick is what
    // meets the failure.
    desktop->settingsFile().setFailing(true);
    auto* picker = find<QComboBox>("defaultSectionPicker");
    pick(picker, "Kiosk Monitor");
    auto* error = find<QLabel>("displayStartupError");
    // The label's appearance is the sign that the refusal has arrived; the picker is expected to
    // be back on "analytics" by then.
    ASSERT_TRUE(processEventsUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text().toStdString(), desktop->settingsFile().error());
    EXPECT_EQ(picker->currentData().toString(), "analytics");
    EXPECT_EQ(stored("defaultSection"), "analytics");
}

TEST_F(AdvancedPaneTest, TheStartupSwitchStoresTheSettingAndLocksNothing) {
    open();
    // With a window registered a lock could engage, so isLocked() staying false says something
    // about the switch and not about a missing window.
    registerWindow();
    auto* toggle = find<QCheckBox>("startupLockSwitch");
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    EXPECT_TRUE(storesSoon("kioskLockdownEnabled", true));
    EXPECT_FALSE(lockdown().isLocked());
    const QString caption = find<QLabel>("startupLockCaption")->text();
    EXPECT_FALSE(caption.contains(QRegularExpression("\\d")));  // no PIN
    // Matches Super plus one single letter: "Super + L" would fail the test, while "Super + Tab"
    // would not, because \b needs the word to end after its first letter.
    EXPECT_FALSE(caption.contains(QRegularExpression("Super\\s*\\+\\s*[A-Za-z]\\b")));  // no letter
}

// Takes the row from unlocked to locked, through a wrong PIN that changes nothing, and back to
// unlocked with the right one. The same button locks and asks for the PIN, depending on the state.
TEST_F(AdvancedPaneTest, LockNowLocksAndUnlockNeedsTheSupportPin) {
    // The lockdown must use the prefix that todaysPin() builds with, or no candidate would unlock
    // it.
    open(json{{"kioskLockdownPinPrefix", kPinPrefix}});
    registerWindow();
    EXPECT_EQ(lockTitle(), "Lock this computer now");
    EXPECT_EQ(lockButton()->text(), "Lock Now");

    lockButton()->click();
    ASSERT_TRUE(lockdown().isLocked());
    EXPECT_EQ(lockTitle(), "Kiosk lock is active");
    EXPECT_EQ(rowText("lockNowRow", "rowCaption"), "Enter the support PIN to unlock.");
    EXPECT_EQ(lockButton()->text(), "Unlock\u2026");
    EXPECT_FALSE(stored("kioskLockdownEnabled"));  // the start-up switch is not touched

    lockButton()->click();
    // Lacks the prefix and has four digits instead of six, so it cannot equal the accepted PIN on
    // any day.
    answerPrompt("0000");
    EXPECT_TRUE(lockdown().isLocked());
    EXPECT_EQ(lockTitle(), "Kiosk lock is active");

    // Wait for the wrong PIN's notice to go before the next prompt.
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "KioskIncorrectPin" && widget->isVisible()) widget->close();
    }
    lockButton()->click();
    answerPrompt(todaysPin());
    // Locking is checked straight after the click, but unlocking goes through the prompt and is
    // therefore awaited.
    ASSERT_TRUE(processEventsUntil([&] { return !lockdown().isLocked(); }));
    EXPECT_EQ(lockTitle(), "Lock this computer now");
    EXPECT_EQ(lockButton()->text(), "Lock Now");
}

// With the pane hidden and the controller's signals blocked, showing the pane is the one cue left,
// so the row has to read the lock state again when it is shown.
TEST_F(AdvancedPaneTest, ALockEngagedElsewhereShowsWhenThePaneIsNextShown) {
    open();
    registerWindow();
    pane->hide();
    {
        const QSignalBlocker quiet(&lockdown());  // as if the row had missed the change
        lockdown().engage({});
    }
    ASSERT_TRUE(lockdown().isLocked());
    pane->show();
    EXPECT_EQ(lockTitle(), "Kiosk lock is active");
    // Released while the registered window still exists, before TearDown() destroys it.
    lockdown().lift();
}

TEST_F(AdvancedPaneTest, LockNowWithoutAWindowLogsAndKeepsTheRow) {
    open();
    lockdown().setRegisteredWindow(nullptr);
    pane->hide();  // else the pane itself is the largest window there is to lock
    // click() works on a hidden button as long as it is enabled, so the pane can stay out of
    // sight.
    lockButton()->click();
    EXPECT_TRUE(log.waitFor("Kiosk lockdown: no window to lock"));
    EXPECT_FALSE(lockdown().isLocked());
    EXPECT_EQ(lockTitle(), "Lock this computer now");
}

// Uses a single space as the password, which shows that the entry is not trimmed: one space
// enables Set and has its digest stored. Clearing stores an empty string instead of removing the
// key.
TEST_F(AdvancedPaneTest, EachPasswordRowSetsTheDigestAndClearsToEmpty) {
    // Ties a row's object name to the setting it writes and to the captions for its two states.
    struct Case {
        const char* row;
        const char* key;
        const char* locked;
        const char* unlocked;
    };
    const Case cases[] = {
        {"settingsPasswordRow", "settingsPasswordHash", "Settings tabs are locked.", "Settings tabs are unlocked."},
        {"featuresPasswordRow", "featuresPasswordHash", "Feature switches are locked.",
         "Feature switches are unlocked."},
        {"modePasswordRow", "operatingModePasswordHash", "A password is required to exit In Operation mode.",
         "No password required to switch modes."},
    };
    open();
    for (const auto& c : cases) {
        // Adds the row's name to failures inside the loop, where the line alone would not tell the
        // cases apart.
        SCOPED_TRACE(c.row);
        auto* row = find<PasswordRow>(c.row);
        auto* entry = row->findChild<QLineEdit*>("passwordEntry");
        auto* set = row->findChild<QPushButton*>("setButton");
        auto* clear = row->findChild<QPushButton*>("clearButton");
        EXPECT_EQ(entry->echoMode(), QLineEdit::Password);
        EXPECT_EQ(rowText(c.row, "rowCaption"), c.unlocked);
        EXPECT_FALSE(set->isEnabled());
        QTest::keyClicks(entry, " ");
        EXPECT_TRUE(set->isEnabled());
        set->click();
        // No events are processed between the click and these checks: the row switches to locked
        // at once, ahead of the write that storesSoon() awaits below.
        EXPECT_EQ(rowText(c.row, "rowCaption"), c.locked);
        EXPECT_TRUE(clear->isVisible());
        EXPECT_FALSE(entry->isVisible());
        EXPECT_TRUE(entry->text().isEmpty());
        ASSERT_TRUE(storesSoon(c.key, kSpaceDigest));

        clear->click();
        EXPECT_EQ(rowText(c.row, "rowCaption"), c.unlocked);
        EXPECT_TRUE(entry->isVisible());
        EXPECT_FALSE(set->isEnabled());
        ASSERT_TRUE(storesSoon(c.key, ""));  // the key stays
    }
    // Checked after the loop, so it covers setting and clearing in all three rows.
    EXPECT_EQ(log.count(kSpaceDigest), 0);
}

// The seeded digest shows a row starting out locked. The refusal is tried on the settings row,
// which starts unlocked and so offers its entry.
TEST_F(AdvancedPaneTest, AStoredPasswordShowsClearAndARefusedSetGivesTheEntryBack) {
    open(json{{"featuresPasswordHash", kSpaceDigest}});
    EXPECT_EQ(rowText("featuresPasswordRow", "rowCaption"), "Feature switches are locked.");
    auto* row = find<PasswordRow>("settingsPasswordRow");
    desktop->settingsFile().setFailing(true);
    auto* entry = row->findChild<QLineEdit*>("passwordEntry");
    QTest::keyClicks(entry, "tiger lily");
    row->findChild<QPushButton*>("setButton")->click();
    auto* error = row->findChild<QLabel*>("passwordRowError");
    ASSERT_TRUE(processEventsUntil([&] { return error->isVisible(); }));
    EXPECT_FALSE(row->isLocked());
    // A click on Set empties the entry before the write is decided, so the refused row has to
    // bring the typed text back.
    EXPECT_EQ(entry->text(), "tiger lily");
    EXPECT_EQ(rowText("settingsPasswordRow", "rowCaption"), "Settings tabs are unlocked.");
    EXPECT_FALSE(stored("settingsPasswordHash"));
    // A failed write is logged elsewhere in these tests, so neither the digest nor the plain
    // password may slip into such a line.
    EXPECT_EQ(log.count(sha256Hex("tiger lily")), 0);
    EXPECT_EQ(log.count("tiger lily"), 0);
}

// Generating only proposes a token: it enables Set, but nothing reaches the secret store until Set
// is clicked. Two clicks are compared to show that the value changes each time.
TEST_F(AdvancedPaneTest, GenerateFillsTheEntryAndStoresNothing) {
    open();
    EXPECT_EQ(rowText("serverTokenRow", "rowCaption"), "No token set.");
    EXPECT_TRUE(find<ToneLine>("noTokenWarning")->isVisible());
    EXPECT_FALSE(tokenButton("setButton")->isEnabled());
    EXPECT_EQ(tokenEntry()->echoMode(), QLineEdit::Password);
    // Anchored at both ends: exactly 64 lowercase hex digits, which is 32 bytes at two digits a
    // byte.
    const QRegularExpression hex64("^[0-9a-f]{64}$");
    tokenButton("generateButton")->click();
    const QString first = tokenEntry()->text();
    tokenButton("generateButton")->click();
    const QString second = tokenEntry()->text();
    EXPECT_TRUE(hex64.match(first).hasMatch());
    EXPECT_TRUE(hex64.match(second).hasMatch());
    EXPECT_NE(first, second);
    EXPECT_TRUE(tokenButton("setButton")->isEnabled());
    EXPECT_FALSE(token());
}

// Starts from a token already in the store, clears it and then sets a typed one, checking the
// section's own state against the store after both steps.
TEST_F(AdvancedPaneTest, SetStoresTheTokenAndClearDeletesIt) {
    open();
    // Saved behind the open pane's back, so the pane has to be reopened before it can know of the
    // token.
    ASSERT_TRUE(settings().secrets().keychainSave(kServerAuthTokenAccount, "old"));
    reopen();
    EXPECT_EQ(rowText("serverTokenRow", "rowCaption"), "A token is set (stored securely in the secret store).");
    EXPECT_FALSE(find<ToneLine>("noTokenWarning")->isVisible());

    tokenButton("clearButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return !pane->serverToken()->isTokenSet(); }));
    EXPECT_FALSE(token());
    EXPECT_TRUE(find<ToneLine>("noTokenWarning")->isVisible());
    EXPECT_EQ(find<ToneLine>("noTokenWarning")->text(),
              "No token set \u2014 kiosks are served without one while card payments are off; with card "
              "payments on, the server refuses every client request until a token is set.");

    QTest::keyClicks(tokenEntry(), "station token");
    tokenButton("setButton")->click();
    // isTokenSet() turns true once the store has taken the token, so the store and the emptied
    // entry are read after this wait.
    ASSERT_TRUE(processEventsUntil([&] { return pane->serverToken()->isTokenSet(); }));
    EXPECT_EQ(token(), "station token");
    EXPECT_TRUE(tokenEntry()->text().isEmpty());
    EXPECT_EQ(log.count("station token"), 0);
}

TEST_F(AdvancedPaneTest, ARefusingSecretStoreKeepsNoTokenWithTheRedLine) {
    open();
    // Blocked after open(), so the pane loads as usual and the save is the step that fails.
    testing::blockSecretFile(desktop->core().paths());
    QTest::keyClicks(tokenEntry(), "refused token");
    tokenButton("setButton")->click();
    auto* refused = find<QLabel>("tokenRefused");
    ASSERT_TRUE(processEventsUntil([&] { return refused->isVisible(); }));
    EXPECT_EQ(refused->text(), "The secret store refused the change \u2014 see the log.");
    EXPECT_EQ(rowText("serverTokenRow", "rowCaption"), "No token set.");
    // The typed token stays for another try, unlike after a successful save, which empties the
    // entry.
    EXPECT_EQ(tokenEntry()->text(), "refused token");
    EXPECT_TRUE(log.waitFor("SECRETS could not save serverAuthToken"));
    // The log line names the account, serverAuthToken, but must not carry the value.
    EXPECT_EQ(log.count("refused token"), 0);
}

// Goes from the button to the network: the token generated in the pane is the one a client must
// send. The same request gets 401 without it and 200 with it.
TEST_F(AdvancedPaneTest, TheServerLetsInOnlyTheTokenSetHere) {
    open(json{{"featurePayments", true}});
    tokenButton("generateButton")->click();
    const std::string generated = tokenEntry()->text().toStdString();
    tokenButton("setButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return pane->serverToken()->isTokenSet(); }));

    // A header passed in brings its own line ending, and the last "\r\n" is the blank line that
    // closes the request. With "" the text ends in "Host: mevo\r\n\r\n".
    const auto request = [&](const std::string& header) {
        return testing::exchange(desktop->port(), "GET /status HTTP/1.1\r\nHost: mevo\r\n" + header + "\r\n");
    };
    const auto without = request("");
    // Stops when no response came back at all, before the status is read from it.
    ASSERT_TRUE(without);
    EXPECT_EQ(without->status, 401);
    const auto with = request("Authorization: Bearer " + generated + "\r\n");
    ASSERT_TRUE(with);
    EXPECT_EQ(with->status, 200);
    EXPECT_EQ(log.count(generated), 0);
}

TEST_F(AdvancedPaneTest, TheLogFolderOpensInTheFileManagerAndTheSizeIsKioskDbs) {
    open();
    const QString folder = QString::fromStdString(logDirectoryPath().string());
    auto* button = find<QPushButton>("logDirectoryButton");
    EXPECT_EQ(button->toolTip(), folder);
    button->click();
    ASSERT_TRUE(processEventsUntil([&] { return !opener->links().empty(); }));
    // The opener is handed a file URL, not the bare path that the tooltip shows.
    EXPECT_EQ(opener->links(), std::vector<std::string>{QUrl::fromLocalFile(folder).toString().toStdString()});

    const auto database = desktop->core().paths().databaseFile();
    // Builds the expected text with the same formatter the services provide, so the test compares
    // byte counts and not wording.
    const auto sizeText = [](std::uint64_t bytes) { return QString::fromStdString(byteCountText(bytes)); };
    auto* size = find<QLabel>("databaseSize");
    const auto bytes = std::filesystem::file_size(database);
    ASSERT_GT(bytes, 0u);
    EXPECT_TRUE(processEventsUntil([&] { return size->text() == sizeText(bytes); }));

    std::filesystem::remove(database);  // the core keeps its handle; the name is gone
    // Hiding and showing makes the pane measure again; a file that is gone counts as 0 bytes and
    // not as an error.
    pane->hide();
    pane->show();
    EXPECT_TRUE(processEventsUntil([&] { return size->text() == sizeText(0); }));
}

}  // namespace mevo::advanced_pane_test
