/*
 * Drives the registration pane through a whole settings window, with local HTTP servers to probe
 * and a scripted network standing in for service discovery. The fixture opens the window, hands it
 * the network and selects the pane; the tests then announce servers through the newest browse and
 * press widgets looked up by object name. What they read back is the visible rows, the name on the
 * reachability button and the stored settings. Results arrive asynchronously, so they are polled
 * while the event loop runs, and a test waits for one stage before it triggers the next.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "services/registration/RegistrationDiscovery.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ScriptedNetwork.h"
#include "ui/settings/ConfigurationModel.h"
#include "ui/settings/SettingsWindowHost.h"

namespace mevo::registration_pane_test {

using nlohmann::json;
using testing::FakeHttpServer;
using testing::FakeReply;
using testing::processEventsUntil;

class RegistrationPaneTest : public testing::SettingsWindowHost {
protected:
    // The window opens on another pane first because showing the registration pane starts the
    // browse, and the scripted network has to be in place by then.
    void openPane(json settings = json::object()) {
        open(SettingsPane::appMode, std::move(settings));
        view->setServiceDiscovery(network);
        view->selectPane(SettingsPane::registration);
    }
    QToolButton* reachability() const { return find<QToolButton>("reachabilityButton"); }
    // The accessible name carries the state as text. The wait ends at the first match, so a name
    // already on the button counts.
    bool showsState(const QString& name) {
        return processEventsUntil([&] { return reachability()->accessibleName() == name; });
    }
    // Only the newest browse is asked about: leaving the pane and coming back adds a second entry
    // instead of reviving the first. The empty check has to come before back().
    bool browsing() {
        const auto browses = network->browses();
        return !browses.empty() && network->alive(*browses.back());
    }
    // Announces a server named `name` answering on `server`'s port.
    void announce(const std::string& name, const FakeHttpServer& server) {
        // Discovery takes two steps, and each waits for the other side: a live browse to receive
        // the name, then a resolution request to answer with the address. A failed ASSERT leaves
        // only this helper, so callers wait for the row themselves.
        ASSERT_TRUE(processEventsUntil([&] { return browsing(); }));
        network->browses().back()->events.added({2, 0, name, RegistrationDiscovery::kServiceType, "local"});
        ASSERT_TRUE(processEventsUntil([&] { return !network->resolving(name).empty(); }));
        network->resolving(name).at(0)->events.resolved({"reg.local", {"127.0.0.1"}, server.port(), {}});
    }
    QStringList rows() const {
        QStringList shown;
        for (auto* row : view->findChildren<QWidget*>("foundServer")) {
            if (row->isVisible()) {
                // A row with no use button is the one whose address is already stored.
                const auto action = row->findChild<QPushButton*>("useServerButton") ? "Use" : "In use";
                shown << row->findChild<QLabel*>("serverName")->text() + " " + action;
            }
        }
        return shown;
    }
    // Null when no visible row has the name, and also when the row is in use and so has no button.
    // The pointer is good only until the rows are next rebuilt, so look it up just before the
    // click.
    QPushButton* useButtonOf(const QString& name) const {
        for (auto* row : view->findChildren<QWidget*>("foundServer")) {
            if (row->isVisible() && row->findChild<QLabel*>("serverName")->text() == name) {
                return row->findChild<QPushButton*>("useServerButton");
            }
        }
        return nullptr;
    }
    // The status is captured by value because the handler runs long after this call has returned.
    static std::shared_ptr<FakeHttpServer> statusServer(int status) {
        auto server = std::make_shared<FakeHttpServer>();
        server->respond("GET", "/api/status", [status](const auto&) { return FakeReply::text(status, "{}"); });
        return server;
    }

    // Shared with the view, so the tests can still inspect browses and resolutions after the view
    // is destroyed.
    std::shared_ptr<testing::ScriptedNetwork> network = std::make_shared<testing::ScriptedNetwork>();
};

// Bravo is announced before Alpha, so the expected order can only come from sorting by name. The
// two status codes tell the checks apart: 200 has to end as Online and 500 as Offline.
TEST_F(RegistrationPaneTest, FoundServersAreSortedAndUseStoresAtOnceThenChecks) {
    const auto up = statusServer(200);
    const auto failing = statusServer(500);
    openPane({{"featureRegistrationLookup", true}});
    announce("Bravo", *up);
    announce("Alpha", *failing);
    ASSERT_TRUE(processEventsUntil([&] { return rows() == QStringList{"Alpha Use", "Bravo Use"}; })) << rows().join("|").toStdString();

    useButtonOf("Bravo")->click();
    EXPECT_TRUE(showsState("Online"));
    EXPECT_EQ(appSettings().registrationMevoURL(), "http://127.0.0.1:" + std::to_string(up->port()));
    // Rows are rebuilt at every change the discovery reports, and new rows show a moment later.
    EXPECT_TRUE(processEventsUntil([&] { return rows() == QStringList{"Alpha Use", "Bravo In use"}; }))
        << rows().join("|").toStdString();
    // The form has to take over the address that was stored behind it, or the two would disagree.
    EXPECT_EQ(view->model().fields().registrationMevoURL, appSettings().registrationMevoURL());

    // Looked up afresh, since the rows have been rebuilt since the first click.
    auto* alpha = useButtonOf("Alpha");
    ASSERT_NE(alpha, nullptr);
    alpha->click();
    EXPECT_TRUE(showsState("Offline"));
    EXPECT_EQ(appSettings().registrationMevoURL(), "http://127.0.0.1:" + std::to_string(failing->port()));
}

TEST_F(RegistrationPaneTest, UseWithoutASettingsWriterSaysTheAddressWasNotSaved) {
    const auto up = statusServer(200);
    // Set before openPane so that the window already opens without a writer.
    adjustContext = [](PaneContext& context) { context.settingsWriter = nullptr; };
    openPane({{"featureRegistrationLookup", true}});
    announce("Bravo", *up);
    ASSERT_TRUE(processEventsUntil([&] { return rows() == QStringList{"Bravo Use"}; })) << rows().join("|").toStdString();
    const auto before = appSettings().registrationMevoURL();
    useButtonOf("Bravo")->click();
    auto* error = find<QLabel>("useServerError");
    EXPECT_TRUE(error->isVisibleTo(view.get()));
    EXPECT_EQ(error->text(), "The address could not be saved: the settings cannot be written here.");
    EXPECT_EQ(appSettings().registrationMevoURL(), before);
}

// Typing enables the button, yet a press still uses the stored address, which is empty until the
// save. The same press after saveWindow() reaches the server, so it is the save that makes the
// difference.
TEST_F(RegistrationPaneTest, TheCheckProbesTheStoredAddressNeverTheTypedOne) {
    const auto up = statusServer(200);
    openPane();
    EXPECT_FALSE(reachability()->isEnabled());
    EXPECT_TRUE(showsState("Offline"));

    auto* field = find<QLineEdit>("registrationURLField");
    QTest::keyClicks(field, QString::fromStdString(up->url("")));
    ASSERT_TRUE(reachability()->isEnabled());
    reachability()->click();
    EXPECT_TRUE(showsState("Offline"));
    EXPECT_TRUE(up->requests().empty()) << "an unsaved address is not probed";

    ASSERT_TRUE(saveWindow());
    reachability()->click();
    EXPECT_TRUE(showsState("Online"));
}

// Addresses are compared as written: the stored one ends in "/" and the found one does not, so the
// row offers Use although both lead to the same server.
TEST_F(RegistrationPaneTest, AFoundAddressDifferingByATrailingSlashStillOffersUse) {
    const auto up = statusServer(200);
    openPane({{"registrationMevoURL", "http://127.0.0.1:" + std::to_string(up->port()) + "/"}});
    announce("Reg", *up);
    EXPECT_TRUE(processEventsUntil([&] { return rows() == QStringList{"Reg Use"}; }));
}

// The old address's reply is held until the new one's has been answered and shown, so it
// lands last: the last check started decides, not the last to finish.
TEST_F(RegistrationPaneTest, ASlowReplyForTheOldAddressLeavesTheNewResult) {
    auto gate = std::make_shared<testing::ReplyGate>();
    FakeHttpServer old;
    auto held = FakeReply::text(500, "{}");
    held.heldUntil = gate;
    old.enqueue("GET", "/api/status", held);
    const auto fresh = statusServer(200);
    openPane({{"registrationMevoURL", "http://127.0.0.1:" + std::to_string(old.port())}});
    // Opening the pane probes the stored address with no press. Waiting for that request makes
    // sure the old check is really under way before the new one starts.
    ASSERT_TRUE(old.waitForRequests(1));
    EXPECT_EQ(reachability()->toolTip(), "Checking\u2026");
    EXPECT_EQ(reachability()->accessibleName(), "Checking\u2026");
    EXPECT_TRUE(reachability()->isEnabled()) << "pressable while a check runs";

    announce("Fresh", *fresh);
    ASSERT_TRUE(processEventsUntil([&] { return useButtonOf("Fresh") != nullptr; }));
    useButtonOf("Fresh")->click();
    ASSERT_TRUE(processEventsUntil([&] { return !fresh->requests().empty(); }))
        << "the new address is probed while the old reply is held";
    ASSERT_TRUE(showsState("Online"));

    gate->release();
    ASSERT_TRUE(old.waitForReplies(1));
    // A dropped reply leaves nothing to poll for, hence a fixed wait before checking that the
    // state has not changed.
    QTest::qWait(200);  // the old reply reaches the window and is dropped
    EXPECT_EQ(reachability()->accessibleName().toStdString(), "Online");
}

TEST_F(RegistrationPaneTest, LookupAndConfirmationGreyOnlyTheirDependentsAndSaveTrimsTheCode) {
    testing::LogCapture log;
    openPane({{"featureRegistrationLookup", true}});
    auto* autoSelect = find<QCheckBox>("autoSelectSwitch");
    auto* confirm = find<QCheckBox>("requireConfirmSwitch");
    auto* code = find<QLineEdit>("overrideCodeField");
    EXPECT_TRUE(confirm->isChecked());
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(autoSelect->isEnabled() && confirm->isEnabled() && code->isEnabled());

    find<QCheckBox>("enableLookupSwitch")->click();
    // Negating the "or" demands that all three are disabled, where negating an "and" would pass
    // with just one.
    EXPECT_FALSE(autoSelect->isEnabled() || confirm->isEnabled() || code->isEnabled());
    EXPECT_TRUE(find<QLineEdit>("registrationURLField")->isEnabled());
    find<QCheckBox>("enableLookupSwitch")->click();

    QTest::keyClicks(code, " \t*4321 ");
    // Confirmation starts switched on, so this click turns it off and greys the code field alone.
    // The code typed before is still saved from the greyed field, without its outer spaces and
    // tab, and must not appear in the log.
    confirm->click();
    EXPECT_TRUE(autoSelect->isEnabled());
    EXPECT_FALSE(code->isEnabled());
    ASSERT_TRUE(saveWindow());
    EXPECT_EQ(appSettings().registrationOverrideCode(), "*4321");
    EXPECT_EQ(log.text().find("*4321"), std::string::npos);
}

TEST_F(RegistrationPaneTest, TheBrowseRunsOnlyWhileThePaneIsShownAndEndsWithTheWindow) {
    openPane();
    ASSERT_TRUE(processEventsUntil([&] { return browsing(); }));
    EXPECT_TRUE(processEventsUntil([&] {
        auto* caption = find<QLabel>("noServersCaption");
        return caption && caption->text() == "Searching the network for Registration Mevo\u2026";
    }));
    view->selectPane(SettingsPane::appMode);
    EXPECT_TRUE(processEventsUntil([&] { return !browsing(); }));
    view->selectPane(SettingsPane::registration);
    EXPECT_TRUE(processEventsUntil([&] { return browsing(); }));
    // Coming back to the pane made a second browse; the first was not resumed.
    EXPECT_EQ(network->browses().size(), 2u);

    // The teardown is posted to the main loop, never waited for on the UI thread.
    view.reset();
    EXPECT_TRUE(processEventsUntil([&] { return !browsing(); })) << "the browse ended with the window";

    // The network raising an event on the ended browse reaches nothing: an announcement that
    // arrived would start a resolution.
    const auto resolutions = network->resolutions().size();
    // The network still holds the ended browse, so its handler can be called. Running the main
    // loop and then the UI events gives a wrongly accepted announcement every chance to show up in
    // the count.
    network->browses().back()->events.added({2, 0, "Late", RegistrationDiscovery::kServiceType, "local"});
    desktop->core().runtime().call([] {});  // what it posted has run
    QCoreApplication::processEvents();
    EXPECT_EQ(network->resolutions().size(), resolutions);
}

}  // namespace mevo::registration_pane_test
