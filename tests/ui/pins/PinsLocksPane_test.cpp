/*
 * Checks the staff PIN pane against a running core: what its fields show when opened, what Save
 * and Push write to the fleet settings, and what kiosks then receive. Tests fill in fields, press
 * a button and wait for the effect, since saving and pushing may finish later than the click.
 * Results are read back from the settings store, the status reply or a kiosk's command queue, and
 * the log is searched to make sure that typed PINs do not end up there.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <regex>

#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "ui/common/AppStateModel.h"
#include "ui/pins/PinsLocksPane.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ShowCount.h"

namespace mevo::pins_locks_pane_test {

// Whether `pin` stands in the log as a number of its own: the log's ports and times are digits
// too, and a client port of 42424 holds "4242" without saying anything of the PIN.
bool logsPin(const std::string& log, const std::string& pin) {
    // A digit on either side rules a match out: 4242 is found in "pin=4242," but not in 42424. The
    // PIN goes into the pattern as it is, so pass plain digits.
    return std::regex_search(log, std::regex("(^|[^0-9])" + pin + "([^0-9]|$)"));
}

using testing::processEventsUntil;

// The pane over a running core: its settings file, its server and its command centre.
class PinsLocksPaneTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the pane goes before the core whose services it
    // uses. Keep the desktop declared first.
    std::unique_ptr<testing::DesktopFixture> desktop;
    std::unique_ptr<PinsLocksPane> pane;
    std::unique_ptr<testing::ShowCount> saved;

    void open(nlohmann::json fleet = nullptr) {
        nlohmann::json settings = nlohmann::json::object();
        if (!fleet.is_null()) settings["fleetSettings"] = fleet;
        // An existing core is kept, and a fleet passed to a second open is then ignored. To start
        // from other settings, reset the pane and then the desktop before the call.
        if (!desktop) desktop = std::make_unique<testing::DesktopFixture>(settings);
        reopen();
    }
    void reopen() {
        pane = std::make_unique<PinsLocksPane>(PaneContext::from(desktop->context()));
        pane->resize(700, 500);
        // The counter is attached before the pane is shown and is made anew for each pane, so
        // savedShown does not carry over from an earlier one.
        saved = std::make_unique<testing::ShowCount>(pane->findChild<QWidget*>("SavedLabel"));
        pane->show();
    }
    template <typename T>
    T* find(const char* name) const {
        return pane->findChild<T*>(name);
    }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(name); }
    KioskSettings fleet() const { return desktop->context().services->settings->fleetSettings(); }
    // "Saved" has shown since the pane opened: it is up for a moment only, so a look can miss it.
    bool savedShown() const { return saved->count() > 0; }
};

TEST_F(PinsLocksPaneTest, AnEmptyFleetOpensEmptyWithBrowseAndReprintOff) {
    open();
    EXPECT_EQ(field("supportPinField")->text(), "");
    EXPECT_EQ(field("supportPinField")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field("supportPinField")->width(), 200);
    EXPECT_FALSE(find<QCheckBox>("allowBrowseToggle")->isChecked());
    EXPECT_FALSE(field("browsePinField")->isVisible());
    EXPECT_TRUE(find<QLabel>("browseOffCaption")->isVisible());
    EXPECT_FALSE(find<QCheckBox>("reprintPinToggle")->isChecked());
    EXPECT_FALSE(field("reprintPinField")->isVisible());
    EXPECT_TRUE(find<QLabel>("reprintOffCaption")->isVisible());
    EXPECT_TRUE(find<QLabel>("introText")->text().contains("built-in master PIN always works"));
    EXPECT_TRUE(field("supportPinField")->toolTip().endsWith("The built-in master PIN always works as a fallback."));
}

TEST_F(PinsLocksPaneTest, OnlyTrueExactlyOpensBrowseOn) {
    for (const char* stored : {"TRUE", "1", "yes", "true"}) {
        pane.reset();
        desktop.reset();
        open({{"kioskAllowBrowse", stored}});
        EXPECT_EQ(find<QCheckBox>("allowBrowseToggle")->isChecked(), std::string(stored) == "true") << stored;
    }
}

TEST_F(PinsLocksPaneTest, SaveWritesThePanesKeysAndKeepsTheOthers) {
    // A number among the texts: the fleet reads as empty, and the save keeps it as text.
    open({{"staffSupportPin", "1111"}, {"idleTimeout", 60}, {"theme", "blue"}});
    find<QCheckBox>("allowBrowseToggle")->setChecked(true);
    field("browsePinField")->setText("2222");
    find<QCheckBox>("allowBrowseToggle")->setChecked(false);  // typed before, then hidden
    EXPECT_FALSE(field("browsePinField")->isVisible());
    field("supportPinField")->clear();
    find<QCheckBox>("reprintPinToggle")->setChecked(true);    // on, field left empty
    QTest::keyClick(field("supportPinField"), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return savedShown(); }));
    const KioskSettings stored = fleet();
    // A PIN is stored when its switch is on and its field has text. Browse is off, so the typed
    // 2222 is dropped, and the cleared support PIN loses its key instead of being stored as empty
    // text.
    EXPECT_EQ(stored.at("kioskAllowBrowse"), "false");
    EXPECT_EQ(stored.count("staffBrowsePin"), 0u);
    EXPECT_EQ(stored.count("staffSupportPin"), 0u);
    EXPECT_EQ(stored.count("staffReprintPin"), 0u);
    EXPECT_EQ(stored.at("idleTimeout"), "60");
    EXPECT_EQ(stored.at("theme"), "blue");
    reopen();
    // The switch was on when the pane was saved, but its state is not stored by itself: without a
    // reprint PIN in the fleet, it opens off.
    EXPECT_FALSE(find<QCheckBox>("reprintPinToggle")->isChecked());
}

TEST_F(PinsLocksPaneTest, TheStatusReplyCarriesTheSavedPins) {
    open();
    testing::LogCapture log;
    field("supportPinField")->setText(" 98 ");  // untrimmed: spaces count
    find<QCheckBox>("reprintPinToggle")->setChecked(true);
    field("reprintPinField")->setText("5150");
    field("browsePinField")->setText("7777");
    find<QPushButton>("saveButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return savedShown(); }));
    auto status = nlohmann::json::parse(desktop->getBody("/status"));
    EXPECT_EQ(status.value("staffSupportPin", ""), " 98 ");
    EXPECT_EQ(status.value("staffReprintPin", ""), "5150");
    EXPECT_FALSE(status.contains("staffBrowsePin"));  // browse is off

    find<QCheckBox>("allowBrowseToggle")->setChecked(true);
    find<QPushButton>("saveButton")->click();
    // The first save has already made savedShown true, so this wait looks at the stored fleet
    // instead. The 7777 typed earlier is still in the field and is stored now that browse is on.
    ASSERT_TRUE(processEventsUntil([&] { return fleet().count("staffBrowsePin") == 1; }));
    status = nlohmann::json::parse(desktop->getBody("/status"));
    EXPECT_EQ(status.value("staffBrowsePin", ""), "7777");
    EXPECT_FALSE(logsPin(log.text(), "5150"));
    EXPECT_FALSE(logsPin(log.text(), "7777"));
}

TEST_F(PinsLocksPaneTest, PushSendsTheStoredFleetToOnlineKiosksOnly) {
    open({{"theme", "blue"}});
    // K1 reported 30 seconds ago and counts as online; K2, at 5 minutes, does not.
    ASSERT_TRUE(desktop->reportKioskSession("K1", std::chrono::seconds(30)));
    ASSERT_TRUE(desktop->reportKioskSession("K2", std::chrono::minutes(5)));
    testing::LogCapture log;
    field("supportPinField")->setText("4242");  // typed and pushed without Save
    find<QPushButton>("pushButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return find<QLabel>("pushResult")->text() == "Pushed to 1 kiosk"; }));
    ASSERT_TRUE(log.waitFor("PIN settings pushed to K1"));
    EXPECT_TRUE(savedShown());

    nlohmann::json first;
    ASSERT_TRUE(processEventsUntil([&] {
        // With exceptions turned off, a body that is not valid JSON gives a discarded value, for
        // which contains is false, so the loop asks again.
        first = nlohmann::json::parse(desktop->getBody("/kioskcommands?kioskId=K1&wait=0"), nullptr, false);
        return first.contains("command");
    }));
    EXPECT_EQ(first["command"]["type"], "applySettings");
    EXPECT_EQ(first["command"]["settings"]["staffSupportPin"], "4242");
    EXPECT_EQ(first["command"]["settings"]["theme"], "blue");
    EXPECT_EQ(first["command"]["settings"]["kioskAllowBrowse"], "false");
    EXPECT_FALSE(nlohmann::json::parse(desktop->getBody("/kioskcommands?kioskId=K2&wait=0")).contains("command"));
    EXPECT_FALSE(logsPin(log.text(), "4242"));
}

TEST_F(PinsLocksPaneTest, PushWithNoKioskOnlineStillSaves) {
    open();
    testing::LogCapture log;
    field("supportPinField")->setText("1212");
    find<QPushButton>("pushButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return find<QLabel>("pushResult")->text() == "No kiosks online"; }));
    // Having no kiosk to push to is not a failure: the typed PIN is stored all the same, and no
    // push is logged.
    EXPECT_EQ(fleet().at("staffSupportPin"), "1212");
    EXPECT_EQ(log.count("PIN settings pushed"), 0);
}

TEST_F(PinsLocksPaneTest, ARefusedWriteShowsItsTextAndKeepsTheEdits) {
    open();
    // The file refuses writes from here on, after the pane has opened normally, so the failure is
    // met at the save.
    desktop->settingsFile().setFailing(true);
    field("supportPinField")->setText("3333");
    find<QPushButton>("saveButton")->click();
    auto* error = find<QLabel>("saveError");
    ASSERT_TRUE(processEventsUntil([&] { return error->isVisible(); }));
    EXPECT_FALSE(error->text().isEmpty());
    EXPECT_FALSE(savedShown());
    EXPECT_EQ(field("supportPinField")->text(), "3333");
}

}  // namespace mevo::pins_locks_pane_test
