/*
 * Clicks through the devices pane's real widgets over a running core and checks what ends up in
 * the settings, the log and the commands a kiosk would fetch over HTTP. Stored settings, session
 * reports and the fixture's clock feed the pane; edits go back into the same settings, and pushes
 * are read from the server's port. The fixture has to exist before the helpers are used, since
 * they reach the core and the pane through it. A click may return before its save or push has
 * finished, so tests poll with processEventsUntil before they judge the result.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include "platform/Clock.h"
#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/StatusDisc.h"
#include "ui/devices/DeviceListModel.h"
#include "ui/devices/DevicesPane.h"
#include "ui/devices/OverrideRowWidget.h"
#include "ui/health/HealthTestSupport.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"

namespace mevo::devices_pane_test {

using std::chrono::seconds;
using testing::processEventsUntil;

// The pane over a running core: its settings file, its server and its command centre.
class DevicesPaneTest : public ::testing::Test {
protected:
    // Declared before the pane so that it is destroyed after it: the pane works on services that
    // the core owns.
    std::unique_ptr<testing::DesktopFixture> desktop;
    std::unique_ptr<DevicesPane> pane;

    // Call it once, at the start of a test. It replaces the core before the pane, so a pane from
    // an earlier call would outlive the core it was built on.
    void open(nlohmann::json settings = nlohmann::json::object()) {
        desktop = std::make_unique<testing::DesktopFixture>(settings);
        reopen();
    }
    // Builds a new pane over the same core, so whatever it shows must come from the stored
    // settings and sessions. Tests that need the clock or direct settings writes first create the
    // fixture themselves and then call this.
    void reopen() {
        pane = std::make_unique<DevicesPane>(PaneContext::from(desktop->context()));
        pane->resize(900, 700);
        pane->show();
    }
    AppSettings& settings() const { return *desktop->context().services->settings; }
    // Counts from the fixture's clock, not the system's, so the ages stay exact however long the
    // test takes.
    double seenAgo(seconds age) const { return secondsSinceReferenceDate(desktop->clock().now() - age); }
    // The ASSERT ends just this helper. A failed report marks the test as failed, but the calling
    // test still runs on.
    void sessionAged(const std::string& kioskId, seconds age) { ASSERT_TRUE(desktop->reportKioskSession(kioskId, age)); }
    bool postSession(const std::string& kioskId) { return testing::reportSession(*desktop, kioskId); }
    // The command the kiosk would get now, null when none waits.
    nlohmann::json command(const std::string& kioskId) const {
        // Each call opens its own connection. The request asks the server to close it, which is
        // what ends readUntilClosed. A missing or unreadable reply becomes an empty body, which
        // parses to a discarded value without throwing and so comes back as null.
        testing::LoopbackClient client(desktop->port());
        client.send("GET /kioskcommands?kioskId=" + kioskId + "&wait=0 HTTP/1.1\r\nConnection: close\r\n\r\n");
        const auto reply = testing::ParsedReply::parse(client.readUntilClosed().value_or(""));
        const auto json = nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
        return json.is_object() && json.contains("command") ? json["command"] : nlohmann::json();
    }
    // Repeats the request while events are processed, because a push may reach the server some
    // time after the click. If no command turns up before the wait gives up, the result is null
    // and the caller's comparison fails.
    nlohmann::json awaitCommand(const std::string& kioskId) const {
        nlohmann::json found;
        processEventsUntil([&] {
            found = command(kioskId);
            return !found.is_null();
        });
        return found;
    }

    DeviceListModel& list() const { return *pane->findChild<DeviceListModel*>(); }
    std::vector<std::string> listedIds() const {
        std::vector<std::string> ids;
        for (const auto& row : list().rows()) ids.push_back(row.id);
        return ids;
    }
    // Gives null for a kiosk that is not listed. The pointer leads into the model's own rows, so
    // ask again after anything that may change the list instead of keeping it.
    const DeviceRow* listed(const std::string& id) const {
        const int row = list().rowOf(id);
        return row < 0 ? nullptr : &list().rows()[static_cast<std::size_t>(row)];
    }
    // Finds a row by its object name, the setting's key behind a fixed prefix. The helpers below
    // use the result unchecked, so pass them keys that the pane has a row for.
    OverrideRowWidget* row(const std::string& key) const {
        return pane->findChild<OverrideRowWidget*>(QString::fromStdString("overrideRow_" + key));
    }
    QString fleetText(const std::string& key) const { return row(key)->findChild<QLabel*>("fleetText")->text(); }
    QCheckBox* overrideBox(const std::string& key) const { return row(key)->findChild<QCheckBox*>("overrideCheckBox"); }
    QString header(const char* name) const { return pane->findChild<QLabel*>(name)->text(); }
    QPushButton* button(const char* name) const { return pane->findChild<QPushButton*>(name); }
    // Keeps "no override" apart from "overridden with an empty text": the first gives nullopt, the
    // second an empty string. Several tests depend on that difference.
    std::optional<std::string> stored(const std::string& kioskId, const std::string& key) const {
        const auto all = settings().perKioskSettings();
        const auto entry = all.find(kioskId);
        if (entry == all.end()) return std::nullopt;
        const auto value = entry->second.find(key);
        if (value == entry->second.end()) return std::nullopt;
        return value->second;
    }
    // Watches the settings, not the widgets, so a true result does not yet prove that the pane has
    // redrawn. Passing nullopt would wait for the override to be gone.
    bool awaitStored(const std::string& kioskId, const std::string& key, const std::optional<std::string>& value) {
        return processEventsUntil([&] { return stored(kioskId, key) == value; });
    }
};

// With neither sessions, seen times nor overrides, the list gives way to its hint and the detail
// side to its placeholder. Visibility can be checked because reopen() has shown the pane.
TEST_F(DevicesPaneTest, NothingKnownShowsTheEmptyListAndThePlaceholder) {
    open();
    auto* empty = pane->findChild<QLabel*>("emptyListText");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), "No kiosks seen yet.\nKiosks appear here once they connect to the server.");
    EXPECT_FALSE(pane->findChild<QListView*>("deviceList")->isVisible());
    EXPECT_EQ(header("contentUnavailableTitle"), "Select a device");
    EXPECT_TRUE(pane->findChild<QLabel*>("contentUnavailableTitle")->isVisible());
}

TEST_F(DevicesPaneTest, TheListUnitesOnlineSeenAndOverriddenKiosks) {
    // Times are relative to the fixture's clock, read once it exists.
    desktop = std::make_unique<testing::DesktopFixture>();
    const auto ago = [this](int s) { return seenAgo(seconds(s)); };
    // The ages sit on the edges of the wording and of the cut-off: 59 s reads "just now", 60 s "1m
    // ago", 3599 s still "59m ago" and 172800 s exactly "2d ago". At 259201 s, one second over
    // three days, "old" drops out of the list. set() reports an error when it fails, so false
    // means stored.
    ASSERT_FALSE(settings().set("seenKiosks", {{"Kiosk-2", ago(172'800)},
                                                {"Kiosk-10", ago(59)},
                                                {"old", ago(259'201)},
                                                {"oldKept", ago(259'201)},
                                                {"Later", ago(3'599)},
                                                {"kiosk-1", ago(60)}}));
    // "oldKept" is as old as "old" and stays listed because it has an override. "K" has no seen
    // time here, so its overrides and its session are what put it in the list.
    ASSERT_FALSE(settings().set("perKioskSettings", {{"oldKept", {{"allowRotate", "false"}}},
                                                     {"K", {{"a", "1"}, {"b", "2"}}}}));
    reopen();
    ASSERT_TRUE(postSession("K"));
    sessionAged("stale", seconds(120));  // exactly two minutes: offline, and not listed
    // K is listed from the start through its overrides; what takes time is its session turning it
    // online.
    ASSERT_TRUE(processEventsUntil([&] { return listed("K") && listed("K")->online; }));

    // The order is by plain character codes: capitals come before small letters, and "Kiosk-10"
    // before "Kiosk-2" because '1' sorts before '2'.
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"K", "Kiosk-10", "Kiosk-2", "Later", "kiosk-1", "oldKept"}));
    EXPECT_EQ(listed("K")->subtitle, "2 overrides");
    // An override count would be possible here too, but the seen time of an offline kiosk takes
    // its place.
    EXPECT_EQ(listed("oldKept")->subtitle, "3d ago");
    EXPECT_EQ(listed("Kiosk-2")->subtitle, "2d ago");
    EXPECT_EQ(listed("Kiosk-10")->subtitle, "just now");
    EXPECT_EQ(listed("Later")->subtitle, "59m ago");
    EXPECT_EQ(listed("kiosk-1")->subtitle, "1m ago");
    const QModelIndex first = list().index(0);
    EXPECT_EQ(first.data(Qt::AccessibleDescriptionRole).toString(), "Online");
    // Index 1 is Kiosk-10, seen 59 seconds ago and still offline: a recent seen time does not
    // count as online, a recent session does.
    EXPECT_EQ(list().index(1).data(Qt::AccessibleDescriptionRole).toString(), "Offline");

    pane->select("K");
    EXPECT_EQ(header("headerStatus"), "Online");
    EXPECT_EQ(pane->findChild<StatusDisc*>("headerDot")->accessibleName(), "Online");
    EXPECT_TRUE(button("pushButton")->isEnabled());
    EXPECT_TRUE(button("clearOverridesButton")->isVisible());

    pane->select("stale");  // not listed, yet shown when picked
    EXPECT_EQ(header("headerStatus"), "Last seen offline");
    EXPECT_FALSE(button("pushButton")->isEnabled());
    EXPECT_EQ(button("pushButton")->toolTip(), "Kiosk must be online to receive a push");
    EXPECT_FALSE(button("clearOverridesButton")->isVisible());

    // The kiosk stops reporting: the next sessions change redraws it offline in place.
    pane->select("K");
    // K's session is now at least 121 seconds old, past the two minutes at which "stale" was
    // already offline. Moving the clock is not itself a sessions change, so the report for "other"
    // supplies one; at 500 seconds old it adds no online kiosk.
    desktop->clock().advance(seconds(121));
    sessionAged("other", seconds(500));
    EXPECT_FALSE(listed("K")->online);
    EXPECT_EQ(pane->findChild<StatusDisc*>("headerDot")->accessibleName(), "Offline");
    EXPECT_FALSE(button("pushButton")->isEnabled());
}

// Three ways to reach a mode: A has no override and takes the fleet's "themed", shown by its
// label; B's own "kiosk2" is shown as stored; C's empty override beats the fleet and hides the
// mode label.
TEST_F(DevicesPaneTest, TheHeaderNamesTheResolvedMode) {
    desktop = std::make_unique<testing::DesktopFixture>();
    ASSERT_FALSE(settings().set("fleetSettings", {{"kioskMode", "themed"}}));
    ASSERT_FALSE(settings().set("perKioskSettings", {{"B", {{"kioskMode", "kiosk2"}}}, {"C", {{"kioskMode", ""}}}}));
    reopen();
    struct Case {
        const char* id;
        const char* mode;
    };
    for (const auto& c : {Case{"A", "Self Service \u2014 Themed"}, Case{"B", "kiosk2"}, Case{"C", ""}}) {
        pane->select(c.id);
        auto* label = pane->findChild<QLabel*>("headerModeLabel");
        EXPECT_EQ(label->isVisible(), *c.mode != '\0') << c.id;
        EXPECT_EQ(header("headerMode"), c.mode) << c.id;
    }
}

TEST_F(DevicesPaneTest, OverrideOnStoresTheFleetValueInItsStoredForm) {
    // Neither value is in its normal form. "abc" is no number, so the row falls back to 15, while
    // "+45" is read as 45 and must be stored without the sign.
    open({{"fleetSettings", {{"idleCountdownSeconds", "abc"}, {"idleTimeoutSeconds", "+45"}}}});
    pane->select("K");
    EXPECT_EQ(fleetText("idleTimeoutSeconds"), "Fleet: 45s");
    EXPECT_EQ(fleetText("idleCountdownSeconds"), "Fleet: 15s");
    EXPECT_EQ(fleetText("allowRotate"), "Fleet: On");
    EXPECT_EQ(fleetText("kioskMode"), "Fleet: Fleet default (don't manage)");
    EXPECT_EQ(fleetText("promptPhone"), "Fleet: Off");
    EXPECT_EQ(overrideBox("requireEmail")->accessibleName(), "Override Require email");
    EXPECT_EQ(row("confirmContact")->toolTip(), "Show an \"Is your info correct?\" confirmation step");

    struct Case {
        const char* key;
        const char* stored;
    };
    // The fleet sets just the first two keys, so the others store the value their row falls back
    // to. An empty text, as for kioskMode, still counts as an override and shows the badge.
    for (const auto& c : {Case{"idleTimeoutSeconds", "45"}, Case{"idleCountdownSeconds", "15"},
                          Case{"allowRotate", "true"}, Case{"kioskMode", ""}, Case{"requireEmail", "true"},
                          Case{"requirePhone", "false"}, Case{"kioskTemplateCategory", ""}}) {
        overrideBox(c.key)->click();
        EXPECT_TRUE(awaitStored("K", c.key, std::string(c.stored))) << c.key;
        EXPECT_TRUE(row(c.key)->findChild<QWidget*>("overrideBadge")->isVisible()) << c.key;
    }
    EXPECT_EQ(row("kioskMode")->findChild<QComboBox*>()->currentText(), "Fleet default (don't manage)");
    // K has no session and no seen time in this test, so the seven overrides alone keep it in the
    // list.
    EXPECT_EQ(listed("K")->subtitle, "7 overrides");

    // Unticking every one removes the kiosk's entry, and with it the kiosk from the list.
    for (const char* key : {"idleTimeoutSeconds", "idleCountdownSeconds", "allowRotate", "kioskMode", "requireEmail",
                            "requirePhone", "kioskTemplateCategory"}) {
        // The clicks follow one another without waiting for a save, so each removal has to build
        // on the one before. A write made from an older copy would bring a key back, and the wait
        // below would never see an empty map.
        overrideBox(key)->click();
    }
    ASSERT_TRUE(processEventsUntil([&] { return settings().perKioskSettings().empty(); }));
    EXPECT_EQ(listed("K"), nullptr);
    EXPECT_EQ(header("headerStatus"), "Last seen offline");  // the detail stays on it
}

// The bounds apply to stepping, not to showing: a stored value outside them is displayed unchanged
// until someone steps it.
TEST_F(DevicesPaneTest, IdleTimeoutShowsOffAndSteppersKeepTheirBounds) {
    open({{"perKioskSettings", {{"K", {{"idleTimeoutSeconds", "7200"}, {"idleCountdownSeconds", "60"}}},
                                {"L", {{"idleTimeoutSeconds", "30"}}}}}});
    pane->select("K");
    auto* idle = row("idleTimeoutSeconds")->findChild<QSpinBox*>();
    auto* countdown = row("idleCountdownSeconds")->findChild<QSpinBox*>();
    EXPECT_EQ(idle->text(), "7200s");
    // A step up from 7200 goes down to the upper bound of 3600, and the next one stays there.
    idle->stepBy(1);
    EXPECT_TRUE(awaitStored("K", "idleTimeoutSeconds", "3600"));
    idle->stepBy(1);
    EXPECT_EQ(idle->value(), 3600);
    countdown->stepBy(1);
    EXPECT_EQ(countdown->value(), 60);
    // More steps than the way from 60 needs, so the value has to stop at the lower bound of 5 and
    // not run on below it.
    for (int i = 0; i < 20; ++i) countdown->stepBy(-1);
    EXPECT_TRUE(awaitStored("K", "idleCountdownSeconds", "5"));

    pane->select("L");
    // Looked up again because selecting another kiosk may have built new row widgets, which would
    // leave K's pointer stale.
    idle = row("idleTimeoutSeconds")->findChild<QSpinBox*>();
    // One step down from 30 lands on 0, which is stored as "0" but shown as "Off". A further step
    // must not go negative.
    idle->stepBy(-1);
    EXPECT_TRUE(awaitStored("L", "idleTimeoutSeconds", "0"));
    EXPECT_EQ(idle->text(), "Off");
    idle->stepBy(-1);
    EXPECT_EQ(idle->value(), 0);
}

TEST_F(DevicesPaneTest, TextRowsStoreEachKeystrokeUntrimmedInTheSameField) {
    open({{"fleetSettings", {{"staffReprintPin", "1234"}}}});
    pane->select("K");
    // The fleet's PIN is masked here, just as the edit field below hides what is typed.
    EXPECT_EQ(fleetText("staffReprintPin"), "Fleet: \u2022\u2022\u2022\u2022");
    overrideBox("staffReprintPin")->click();
    ASSERT_TRUE(awaitStored("K", "staffReprintPin", "1234"));
    auto* field = row("staffReprintPin")->findChild<QLineEdit*>();
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->placeholderText(), "No PIN");
    field->setFocus();
    // With everything selected, one Backspace empties the field, so the store goes from "1234"
    // straight to an empty text.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_TRUE(awaitStored("K", "staffReprintPin", ""));  // cleared: still an override
    // The leading space must survive: trimming while someone types would change the text under the
    // cursor.
    QTest::keyClicks(field, " 98");
    ASSERT_TRUE(awaitStored("K", "staffReprintPin", " 98"));
    // The same field, never rebuilt under the typing, its cursor where typing left it.
    EXPECT_EQ(row("staffReprintPin")->findChild<QLineEdit*>(), field);
    EXPECT_EQ(field->text(), " 98");
    EXPECT_EQ(field->cursorPosition(), 3);
    EXPECT_EQ(settings().effectiveKioskSettings("K").at("staffReprintPin"), " 98");
}

TEST_F(DevicesPaneTest, AnotherWritersEntryIsKeptByARowEdit) {
    open({{"perKioskSettings", {{"K", {{"allowRotate", "false"}}}}}});
    pane->select("K");
    // Writes past the pane, as another part of the program might while K is open. The row edit
    // must then change its own key alone; writing back the entry as the pane first read it would
    // lose "Front".
    ASSERT_FALSE(settings().updatePerKioskSettings("K", [](KioskSettings& entry) { entry["assignedDisplayName"] = "Front"; }));
    row("allowRotate")->findChild<QCheckBox*>("overrideToggle")->click();
    ASSERT_TRUE(awaitStored("K", "allowRotate", "true"));
    EXPECT_EQ(stored("K", "assignedDisplayName"), "Front");
    // Read back after the write: the pane now counts it too.
    ASSERT_TRUE(processEventsUntil([&] { return listed("K")->subtitle == "2 overrides"; }));
}

TEST_F(DevicesPaneTest, ARefusedWritePutsTheRowBack) {
    open({{"perKioskSettings", {{"K", {{"allowRotate", "false"}}}}}});
    pane->select("K");
    // From here on the settings file refuses writes, so the click ticks the box first and the
    // failed save has to untick it again.
    desktop->settingsFile().setFailing(true);
    overrideBox("promptName")->click();
    auto* error = pane->findChild<QLabel*>("saveError");
    ASSERT_TRUE(processEventsUntil([&] { return error->isVisible(); }));
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_FALSE(overrideBox("promptName")->isChecked());
    // The count still covers allowRotate alone, so the refused override did not stay in the list
    // either.
    EXPECT_EQ(listed("K")->subtitle, "1 override");
}

TEST_F(DevicesPaneTest, PushSendsTheKiosksResolvedSettings) {
    open({{"fleetSettings", {{"theme", "blue"}, {"allowRotate", "true"}}},
          {"perKioskSettings", {{"K", {{"allowRotate", "false"}, {"staffReprintPin", ""}}}}}});
    // The push button is enabled for online kiosks, and click() does nothing on a disabled button,
    // so the session has to come first.
    ASSERT_TRUE(postSession("K"));
    pane->select("K");
    // Capture starts before the click so that the push's log line cannot be missed.
    testing::LogCapture log;
    button("pushButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return log.count("Per-kiosk settings pushed to K") == 1; }));
    const auto sent = awaitCommand("K");
    EXPECT_EQ(sent["type"], "applySettings");
    EXPECT_FALSE(sent.contains("code"));
    // Fleet and overrides are merged key by key: theme comes from the fleet, allowRotate is the
    // kiosk's "false" over the fleet's "true", and the empty PIN is sent as an empty text, not
    // left out.
    EXPECT_EQ(sent["settings"], (nlohmann::json{{"theme", "blue"}, {"allowRotate", "false"}, {"staffReprintPin", ""}}));
}

// K never reports a session here, yet the command waits on the server until K asks for it. That
// differs from the push button, which needs the kiosk online.
TEST_F(DevicesPaneTest, ClearAllOverridesPushesTheFleetToAnOfflineKiosk) {
    open({{"fleetSettings", {{"theme", "blue"}}},
          {"perKioskSettings", {{"K", {{"allowRotate", "false"}, {"assignedDisplayName", "Front"}}}, {"L", {{"x", "1"}}}}}});
    pane->select("K");
    testing::LogCapture log;
    button("clearOverridesButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return log.count("Per-kiosk settings pushed to K") == 1; }));
    // Read without a further wait: by the time the push is logged, K's entry must already be gone.
    // L's entry shows that the clearing stays with the selected kiosk.
    const auto all = settings().perKioskSettings();
    EXPECT_EQ(all.count("K"), 0u);
    EXPECT_EQ(all.count("L"), 1u);
    EXPECT_EQ(awaitCommand("K")["settings"], (nlohmann::json{{"theme", "blue"}}));
}

TEST_F(DevicesPaneTest, TheLockPushesEachOnlineKioskItsOwnSettings) {
    open({{"perKioskSettings", {{"K1", {{"allowRotate", "false"}}}}}});
    ASSERT_TRUE(postSession("K1"));
    ASSERT_TRUE(postSession("K2"));
    pane->select("K1");
    testing::LogCapture log;
    pane->findChild<QCheckBox*>("lockToggle")->click();
    // The text stops before the kiosk's name, so it counts the pushes to K1 and K2 together.
    ASSERT_TRUE(processEventsUntil([&] { return log.count("Per-kiosk settings pushed to") == 2; }));
    EXPECT_TRUE(settings().kioskSettingsLocked());
    EXPECT_TRUE(pane->findChild<QWidget*>("lockedBanner")->isVisible());
    // The lock is stored as a fleet setting, so it reaches both kiosks. K1's own override is added
    // for K1 alone, although K1 is the one selected.
    EXPECT_EQ(awaitCommand("K1")["settings"],
              (nlohmann::json{{"kioskSettingsLocked", "true"}, {"allowRotate", "false"}}));
    EXPECT_EQ(awaitCommand("K2")["settings"], (nlohmann::json{{"kioskSettingsLocked", "true"}}));
}

TEST_F(DevicesPaneTest, TheLockWithNoKioskOnlineSendsNothing) {
    open();
    testing::LogCapture log;
    pane->findChild<QCheckBox*>("autoSyncToggle")->click();
    pane->findChild<QCheckBox*>("lockToggle")->click();
    ASSERT_TRUE(processEventsUntil([&] { return settings().kioskSettingsLocked() && settings().autoSyncOnSave(); }));
    // The exact comparison shows that the lock belongs to the fleet settings and that auto-sync is
    // kept elsewhere, so it would not be sent along with them.
    EXPECT_EQ(settings().fleetSettings(), (KioskSettings{{"kioskSettingsLocked", "true"}}));
    EXPECT_EQ(log.count("pushed"), 0);
    // A new pane has no memory of the clicks, so ticked boxes here prove that both switches are
    // read from the settings.
    reopen();
    EXPECT_TRUE(pane->findChild<QCheckBox*>("lockToggle")->isChecked());
    EXPECT_TRUE(pane->findChild<QCheckBox*>("autoSyncToggle")->isChecked());
}

}  // namespace mevo::devices_pane_test
