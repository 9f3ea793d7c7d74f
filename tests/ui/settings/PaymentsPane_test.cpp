/*
 * Checks the payments pane against a running core: which sections show, how the pairing token is
 * made, stored and copied, when the point-of-sale fields count as complete, and how a pairing
 * window opens and ends. Edits go through the widgets, while the secret store, the log, the
 * clipboard and real requests to the local server show the effects outside the pane. Many of these
 * arrive later, so the tests wait on the event loop before they compare. The fixture fixes the
 * pairing clock and the code bytes, which makes codes and expiry predictable.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <vector>

#include "services/pairing/PairingCenter.h"
#include "state/SecretStore.h"
#include "support/BlockedSecretFile.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "support/ManualClock.h"
#include "ui/common/AppStateModel.h"
#include "ui/settings/ConfigurationModel.h"
#include "ui/settings/PaymentsPane.h"
#include "ui/settings/SettingsWindowHost.h"

namespace mevo::payments_pane_test {

using nlohmann::json;
using testing::processEventsUntil;

// Starts a window with payments already on, so the provider and pairing sections show without a
// click on the switch.
const json kPaymentsOn = {{"featurePayments", true}};

class PaymentsPaneTest : public testing::SettingsWindowHost {
protected:
    QCheckBox* toggle(const char* name) const { return find<QCheckBox>(name); }
    QLabel* label(const char* name) const { return find<QLabel>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    // False for a missing section as well as a hidden one, and also while another pane covers it,
    // since isVisible takes the parents into account.
    bool sectionShown(const char* title) const {
        auto* section = view->findChild<QGroupBox*>(title);
        return section && section->isVisible();
    }
    std::shared_ptr<SecretStore> secrets() { return desktop->context().services->secrets; }
    QString shownToken() const { return label("pairingTokenLabel")->text(); }
    // Also true when the error shows instead of a token, so a caller still has to check which of
    // the two came.
    bool tokenSettled() {
        return processEventsUntil(
            [&] { return !shownToken().isEmpty() || label("tokenError")->isVisible(); });
    }
    // The status of a POST /pair of `code` for `kioskId` to the running server; 0 without a reply.
    int postPair(const std::string& code, const std::string& kioskId) const {
        const auto body = json{{"code", code}, {"kioskId", kioskId}}.dump();
        // The length is taken from the same string that is sent, so it stays right for any kiosk
        // id. "Connection: close" asks the server to end the connection after its reply.
        const auto reply = testing::exchange(desktop->port(), "POST /pair HTTP/1.1\r\nContent-Type: application/json\r\n"
                                                              "Content-Length: " + std::to_string(body.size()) +
                                                              "\r\nConnection: close\r\n\r\n" + body);
        return reply ? reply->status : 0;
    }

    // The core's pairing centre runs on a clock the test moves, and its code bytes are fixed:
    // 0x1079 is 4217, a code with leading zeros.
    PaymentsPaneTest() {
        // The member is declared further down, yet it is already set here: default member
        // initialisers run before the constructor's body.
        fixtureOptions.pairingClock = steady;
        // Ignores how many bytes are asked for and gives the same four each time, so every pairing
        // window in these tests has the code 004217, the number padded to six digits.
        fixtureOptions.pairingRandom = [](std::size_t) { return std::vector<std::uint8_t>{0x00, 0x00, 0x10, 0x79}; };
    }

    // Shared with the core's options, so advancing it in a test moves the time by which a pairing
    // window expires.
    std::shared_ptr<testing::ManualSteadyClock> steady = std::make_shared<testing::ManualSteadyClock>();
};

TEST_F(PaymentsPaneTest, SectionsFollowTheSwitchBeforeSaveAndAppModeAgrees) {
    open(SettingsPane::payments);
    EXPECT_TRUE(sectionShown("Card Payments"));
    EXPECT_FALSE(sectionShown("Provider"));
    EXPECT_FALSE(sectionShown("Kiosk Pairing"));
    // The sections follow the unsaved switch, so they must appear at once, before any save.
    toggle("enablePaymentsSwitch")->click();
    EXPECT_TRUE(sectionShown("Provider"));
    EXPECT_TRUE(sectionShown("Kiosk Pairing"));
    auto* pair = button("pairKiosksButton");
    // The width is final only after the layout has run in the event loop, hence a wait and not a
    // plain comparison.
    EXPECT_TRUE(processEventsUntil([&] { return pair->isVisible() && pair->width() == pair->sizeHint().width(); }))
        << "as wide as its text, not its section: " << pair->width();

    view->selectPane(SettingsPane::appMode);
    EXPECT_TRUE(toggle("cardPaymentsSwitch")->isChecked());
    // Both panes show one model field: switched off here, it is off on the payments pane as well,
    // without a save in between.
    toggle("cardPaymentsSwitch")->click();
    view->selectPane(SettingsPane::payments);
    EXPECT_FALSE(toggle("enablePaymentsSwitch")->isChecked());
    EXPECT_FALSE(sectionShown("Provider"));
    EXPECT_FALSE(appSettings().featurePayments()) << "nothing stored before Save";
}

TEST_F(PaymentsPaneTest, TheFirstShowStoresATokenThatLaterWindowsShowAgain) {
    // Set up before the window opens, so that the lines written while the token is made are
    // captured too.
    testing::LogCapture log;
    open(SettingsPane::payments, kPaymentsOn);
    ASSERT_TRUE(tokenSettled());
    const auto token = shownToken();
    // Thirty-two lower-case hex digits, that is 16 bytes.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(token).hasMatch()) << token.toStdString();
    EXPECT_EQ(secrets()->keychainLoad(kVendrelTokenAccount), token.toStdString());
    EXPECT_TRUE(button("copyTokenButton")->isEnabled());

    // A second view on the same context and store. It has to find the saved token; making a new
    // one would leave the first window showing a token that no longer holds.
    auto second = std::make_unique<ConfigurationView>(
        PaneContext::from(desktop->context()),
        loadConfigurationInitialState(appSettings(), desktop->context().services->bookmarks.get()));
    second->show();
    second->selectPane(SettingsPane::payments);
    auto* again = second->findChild<QLabel*>("pairingTokenLabel");
    ASSERT_TRUE(processEventsUntil([&] { return !again->text().isEmpty(); }));
    EXPECT_EQ(again->text(), token);
    // The token is a secret and must not be written to the log by either window; npos means it was
    // not found.
    EXPECT_EQ(log.text().find(token.toStdString()), std::string::npos);
}

TEST_F(PaymentsPaneTest, CopyAfterTheSecretWasDeletedStoresAndCopiesANewOne) {
    open(SettingsPane::payments, kPaymentsOn);
    ASSERT_TRUE(tokenSettled());
    const auto first = shownToken();
    // Deleted behind the pane's back: the label still shows the old token when Copy is clicked.
    ASSERT_TRUE(secrets()->keychainDelete(kVendrelTokenAccount));
    button("copyTokenButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return shownToken() != first; }));
    const auto made = secrets()->keychainLoad(kVendrelTokenAccount);
    ASSERT_TRUE(made);
    // Label, store and clipboard have to agree on the new token. Copying the label's old text
    // would hand out one that is no longer stored.
    EXPECT_EQ(shownToken().toStdString(), *made);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), *made);
}

TEST_F(PaymentsPaneTest, ARefusingStoreShowsNoTokenUntilItAcceptsAgain) {
    testing::LogCapture log;
    open(SettingsPane::payments);
    // The section is still hidden here. Deleting first leaves no stored token to show, and
    // blocking the file then makes the store refuse a new one.
    ASSERT_TRUE(secrets()->keychainDelete(kVendrelTokenAccount));
    testing::blockSecretFile(desktop->core().paths());
    // A known text, so that the check below can tell whether the failed attempt touched the
    // clipboard.
    QGuiApplication::clipboard()->setText("left alone");
    toggle("enablePaymentsSwitch")->click();
    ASSERT_TRUE(tokenSettled());
    EXPECT_TRUE(label("tokenError")->isVisible());
    EXPECT_EQ(label("tokenError")->text(), "The pairing token could not be stored \u2014 see the log.");
    EXPECT_TRUE(shownToken().isEmpty());
    EXPECT_FALSE(button("copyTokenButton")->isEnabled());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "left alone");

    // Clears whatever stands at the secret file's path, so that the store can write there again.
    std::filesystem::remove_all(SecretStore::fileFor(desktop->core().paths()));
    // Leaving and coming back makes the pane try again; nothing is clicked for it.
    view->selectPane(SettingsPane::appMode);
    view->selectPane(SettingsPane::payments);
    ASSERT_TRUE(processEventsUntil([&] { return !shownToken().isEmpty(); }));
    EXPECT_FALSE(label("tokenError")->isVisible());
    EXPECT_EQ(secrets()->keychainLoad(kVendrelTokenAccount), shownToken().toStdString());
    // One refused attempt, one line: the later success adds none.
    EXPECT_EQ(log.count("PAYMENT Vendrel token could not be saved"), 1);
    EXPECT_EQ(log.text().find(shownToken().toStdString()), std::string::npos);
}

TEST_F(PaymentsPaneTest, PointOfSaleCompletenessTrimsEndpointAndReaderButNotTheToken) {
    open(SettingsPane::payments, {{"featurePayments", true}, {"paymentProvider", "tillwave"}});
    auto* incomplete = label("tillwaveIncomplete");
    EXPECT_TRUE(incomplete->isVisible());
    struct Step {
        const char* field;
        const char* text;
        bool complete;
    };
    // The fields keep their text from step to step. Three spaces count as a token, as it is not
    // trimmed; a reader is added; three spaces as the address trim to nothing, so the block is
    // still incomplete. The real address completes it, and a reader of one space undoes that.
    const std::vector<Step> steps{{"tillwaveTokenField", "   ", false},
                                  {"tillwaveReaderField", "tmr_1", false},
                                  {"tillwaveURLField", "   ", false},
                                  {"tillwaveURLField", "https://pos.test/v1/t.php", true},
                                  {"tillwaveReaderField", " ", false}};
    for (const auto& step : steps) {
        auto* field = find<QLineEdit>(step.field);
        // With the old text selected, the typed keys replace it instead of adding to it.
        field->selectAll();
        QTest::keyClicks(field, step.text);
        EXPECT_EQ(incomplete->isVisible(), !step.complete) << step.field << " '" << step.text << "'";
    }
    EXPECT_EQ(find<QLineEdit>("tillwaveTokenField")->echoMode(), QLineEdit::Password);
}

TEST_F(PaymentsPaneTest, AnUnknownProviderShowsThePointOfSaleBlockAndTheSimulatorWarnsForEither) {
    open(SettingsPane::payments, {{"featurePayments", true}, {"paymentProvider", ""}});
    auto* provider = find<QComboBox>("providerPicker");
    // No entry is selected, yet the point-of-sale caption shows: that block stands in for a
    // provider the picker does not list.
    EXPECT_EQ(provider->currentIndex(), -1);
    EXPECT_TRUE(label("tillwaveCaption")->isVisible());
    EXPECT_FALSE(label("vendrelCaption")->isVisible());
    EXPECT_FALSE(find<QWidget>("simulatorWarning")->isVisible());
    toggle("simulatorSwitch")->click();
    EXPECT_TRUE(find<QWidget>("simulatorWarning")->isVisible());
    // Setting the index does not raise activated, so it follows by hand. Entry 0 is "vendrel", and
    // the simulator's warning has to outlast the change.
    provider->setCurrentIndex(0);
    Q_EMIT provider->activated(0);
    EXPECT_EQ(view->model().fields().paymentProvider, "vendrel");
    EXPECT_TRUE(label("vendrelCaption")->isVisible());
    EXPECT_TRUE(find<QWidget>("simulatorWarning")->isVisible());
}

TEST_F(PaymentsPaneTest, PairingFollowsTheServerAndListsKiosksThatPairOverTheNetwork) {
    testing::LogCapture log;
    open(SettingsPane::payments, kPaymentsOn);
    // A short interval, so that the pane notices new kiosks and closed windows within the test's
    // waits.
    view->findChild<PaymentsPane*>()->setPairingWatchInterval(std::chrono::milliseconds(20));
    auto& state = desktop->model();
    // The first start's report reaches the model late on a busy machine: until it has, a false
    // here is that stale value, not the stop, and the true after the start can be the first one.
    ASSERT_TRUE(processEventsUntil([&] { return state.state().isRunning; }));
    desktop->context().actions->stopServer();
    ASSERT_TRUE(processEventsUntil([&] { return !state.state().isRunning; }));
    // Read without a further wait, so the button and the note must have followed the model by the
    // time it reports the stop.
    EXPECT_FALSE(button("pairKiosksButton")->isEnabled());
    EXPECT_TRUE(label("pairingServerNote")->isVisible());
    desktop->context().actions->startServer();
    ASSERT_TRUE(processEventsUntil([&] { return state.state().isRunning; }));
    EXPECT_TRUE(button("pairKiosksButton")->isEnabled());
    EXPECT_FALSE(label("pairingServerNote")->isVisible());

    button("pairKiosksButton")->click();
    EXPECT_TRUE(log.waitFor("PAIRING window open (10m)"));
    EXPECT_EQ(label("pairingCode")->text(), "004217");
    for (const char* kiosk : {"K1", "K2"}) EXPECT_EQ(postPair("004217", kiosk), 200) << kiosk;
    ASSERT_TRUE(processEventsUntil([&] { return label("pairedKiosks")->text() == "Paired: K1, K2"; }));
    EXPECT_TRUE(label("pairedKiosks")->isVisible());
    // A kiosk names itself: its id shows as it came, never as markup.
    EXPECT_EQ(postPair("004217", "<b>K3</b>&x"), 200);
    // The names stand in the order of pairing. Sorted by bytes, "<" would come before "K" and put
    // this kiosk first.
    ASSERT_TRUE(processEventsUntil([&] { return label("pairedKiosks")->text() == "Paired: K1, K2, <b>K3</b>&x"; }));
    // Left to its default, a QLabel guesses the format and could render the tags in the id as bold
    // text.
    EXPECT_EQ(label("pairedKiosks")->textFormat(), Qt::PlainText);

    button("endPairingButton")->click();
    EXPECT_TRUE(log.waitFor("PAIRING window closed"));
    EXPECT_TRUE(button("pairKiosksButton")->isVisible());
    EXPECT_FALSE(find<QWidget>("pairingCodeRow")->isVisible());
}

TEST_F(PaymentsPaneTest, AnExpiredOrClosedWindowBringsTheButtonBackByTheNextTick) {
    open(SettingsPane::payments, kPaymentsOn);
    view->findChild<PaymentsPane*>()->setPairingWatchInterval(std::chrono::milliseconds(20));
    const std::vector<std::pair<const char*, std::function<void()>>> closers{
        {"its last second passes", [&] { steady->advance(std::chrono::seconds(1)); }},
        {"ten wrong codes over the network", [&] {
             // Each wrong code gets 401, the last one too; the window closes once the limit is
             // reached.
             for (int attempt = 0; attempt < PairingCenter::kMaxFailedAttempts; ++attempt) {
                 EXPECT_EQ(postPair("111111", "K9"), 401) << "attempt " << attempt;
             }
         }}};
    // The button is enabled only while the server runs, and its start may be reported late.
    ASSERT_TRUE(processEventsUntil([&] { return button("pairKiosksButton")->isEnabled(); }));
    for (const auto& [what, close] : closers) {
        SCOPED_TRACE(what);
        button("pairKiosksButton")->click();
        ASSERT_TRUE(find<QWidget>("pairingCodeRow")->isVisible());
        EXPECT_EQ(label("pairingCode")->text(), "004217");
        // Stops one second short of the end. The first closer uses up that second; the second
        // leaves the clock alone, so there only the wrong codes can end the window.
        steady->advance(PairingCenter::kWindowLength - std::chrono::seconds(1));
        QTest::qWait(60);  // a few ticks of a window that is still open
        EXPECT_TRUE(find<QWidget>("pairingCodeRow")->isVisible());
        close();
        // The pane learns of the end at its next tick and not by a call, so this waits.
        EXPECT_TRUE(processEventsUntil([&] { return button("pairKiosksButton")->isVisible(); }));
        EXPECT_FALSE(find<QWidget>("pairingCodeRow")->isVisible());
        // The code itself is right, so the answer is 403 for a closed window and not the 401 of a
        // wrong code.
        EXPECT_EQ(postPair("004217", "K3"), 403) << "the code no longer pairs";
    }
}

}  // namespace mevo::payments_pane_test
