/*
 * Checks the entitlements pane against a real entitlement service whose requests go to a fake
 * server on this machine. Tests put grants and sent history into the settings store, open the
 * pane, click, and then look at the widgets, the stored queue, the secret store and the log. The
 * service gets its store, clock, account and till key access through callbacks into the fixture,
 * so both sides work on the same state. Queue and account are set before open(), which loads the
 * pane; later changes show up after another load.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "platform/SettingsStore.h"
#include "platform/http/HttpClient.h"
#include "services/cloud/EntitlementRules.h"
#include "services/cloud/EntitlementService.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "support/BlockedSecretFile.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ScopedTimeZone.h"
#include "ui/common/Badge.h"
#include "ui/entitlements/EntitlementsPane.h"
#include "ui/entitlements/RefusedGrantCard.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"

namespace mevo::entitlements_pane_test {

using std::chrono::hours;
using std::chrono::seconds;
using testing::processEventsUntil;

constexpr const char* kPath = "/entitlements/newentitlement/";
// The pane shows the twelve characters before the underscore when it masks this key. The part
// after it must stay out of the log, which the till key test searches for separately.
constexpr const char* kKey = "ABCDefgh1234_0123456789abcdef0123456789abcdef";

// The pane over the running core's settings and secrets, with its own entitlement service
// sending to a loopback fake of the gallery service.
class EntitlementsPaneTest : public ::testing::Test {
protected:
    // Runs after all members with initialisers are built, so the client and the account are ready
    // for the callbacks to use.
    EntitlementsPaneTest() {
        // The core's own service shares the stored queue: its launch pass would write back
        // the queue as it read it, over what a test stores.
        if (const auto& own = desktop.context().services->entitlements) own->stop();
        EntitlementService::Surroundings surroundings;
        // The pointer leads to the store but shares ownership of the settings that contain it, so
        // the store cannot go away while the service holds on to it.
        surroundings.store = std::shared_ptr<SettingsStore>(settings(), &settings()->store());
        // Holds its own copy of the shared client, so a send still has a valid client whatever
        // happens to the fixture's member.
        surroundings.send = [client = client](const http::ClientRequest& request) { return client->send(request); };
        surroundings.endpoint = [this] { return std::optional<std::string>(gallery.url(kPath)); };
        // Key names end in the account in small letters: for "Acct1" the entry is
        // "tillEntitlementsKey.acct1".
        surroundings.tillKey = [settings = settings()](const std::string& account) -> std::optional<std::string> {
            return settings->secrets().keychainLoad("tillEntitlementsKey." + lower(account));
        };
        surroundings.saveTillKey = [this, settings = settings()](const std::string& key, const std::string& account) {
            return settings->setTillEntitlementKey(key, account);
        };
        surroundings.tillKeyPrefix = [settings = settings()] { return settings->tillKeyPrefix(); };
        // Reads the member at the time of the call, so a test can change the account up to the
        // moment it opens the pane.
        surroundings.activeSale = [this] { return sale; };
        surroundings.now = [this] { return desktop.clock().now(); };
        surroundings.foldWindow = std::nullopt;
        service = std::make_shared<EntitlementService>(std::move(surroundings));
    }
    // Taken down from the user inwards: the pane uses the service and the service sends through
    // the client. Stopping the service first keeps it from starting a send on a client that is
    // already shut down.
    ~EntitlementsPaneTest() override {
        pane.reset();
        service->stop();
        client->shutdown();
    }

    static std::string lower(std::string text) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold.
        for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    static http::HttpClientOptions loopbackOnly() {
        http::HttpClientOptions options;
        options.loopbackOnly = true;
        return options;
    }
    std::shared_ptr<AppSettings> settings() { return desktop.context().services->settings; }

    // Puts the test's service and scripted dialogs in place of the core's in this pane's context,
    // then waits for a load, so that tests start from a filled pane. Queue grants and set the
    // account before calling it.
    void open() {
        auto context = PaneContext::from(desktop.context());
        context.services.entitlements = service;
        context.dialogs = &dialogs;
        pane = std::make_unique<EntitlementsPane>(context);
        pane->resize(900, 800);
        pane->show();
        ASSERT_TRUE(loaded());
    }
    // True once a load asked for now has been shown.
    bool loaded() {
        int shown = 0;
        // Connected before load() is called, so the signal cannot slip past even if the load
        // finishes at once.
        const auto connection = QObject::connect(pane.get(), &EntitlementsPane::loaded, [&shown] { ++shown; });
        pane->load();
        const bool done = processEventsUntil([&] { return shown > 0; });
        // The handler refers to a local counter, so it must be gone before this function returns;
        // a later load would otherwise write to a dead variable.
        QObject::disconnect(connection);
        return done;
    }
    // Replaces the whole stored queue and does not tell an open pane. Reading it back through the
    // service proves that the grants survive the round trip and that the test starts from what it
    // meant to store.
    void queue(const std::vector<EntitlementGrant>& grants) {
        auto list = nlohmann::json::array();
        for (const auto& grant : grants) list.push_back(toJson(grant));
        ASSERT_EQ(settings()->store().set(EntitlementService::kPendingKey, list.dump()), std::nullopt);
        ASSERT_EQ(service->loadPending().size(), grants.size());
    }
    // Works like queue(), but for the list of grants already sent.
    void history(const std::vector<SentGrant>& sent) {
        auto list = nlohmann::json::array();
        for (const auto& entry : sent) list.push_back(toJson(entry));
        ASSERT_EQ(settings()->store().set(EntitlementService::kHistoryKey, list.dump()), std::nullopt);
        ASSERT_EQ(service->loadSentHistory().size(), sent.size());
    }
    // Makes a waiting grant, or a refused one when a refusal text is given; the refusal time and
    // count are then filled in to match. plu and quantity are left for the test to set, and
    // without them a sale is described by its count.
    EntitlementGrant grant(const std::string& code, const std::string& ledgroId, std::optional<std::string> refusal = {}) {
        EntitlementGrant made;
        made.code = code;
        made.count = 1;
        made.ledgroId = ledgroId;
        made.account = "acct1";
        made.locationId = "LOC-0042";
        made.refusal = std::move(refusal);
        if (made.refusal) {
            made.refusedAt = desktop.clock().now();
            made.refusals = 1;
        }
        return made;
    }
    QString text(const char* name) const {
        auto* label = pane->findChild<QLabel*>(name);
        // The marker differs from an empty text, so a missing label fails a comparison with ""
        // instead of passing it.
        return label ? label->text() : QString("<none>");
    }
    // A widget that does not exist counts as not visible, so a misspelt name would pass an
    // EXPECT_FALSE. Check names with care when adding such lines.
    bool visible(const char* name) const {
        auto* widget = pane->findChild<QWidget*>(name);
        return widget && widget->isVisible();
    }
    QPushButton* button(const char* name) const { return pane->findChild<QPushButton*>(name); }
    QLineEdit* keyField() const { return pane->findChild<QLineEdit*>("tillKeyField"); }
    static testing::FakeReply json(const std::string& body) {
        return testing::FakeReply::text(200, body, "application/json");
    }

    // First in, last out: the capture is already running when the core starts, and it still exists
    // while the members below are destroyed.
    testing::LogCapture log;
    testing::DesktopFixture desktop;
    testing::ScriptedDialogPresenter dialogs;
    testing::FakeHttpServer gallery;
    std::shared_ptr<http::HttpClient> client = std::make_shared<http::HttpClient>(loopbackOnly());
    // The capital letter is deliberate test data: texts on screen and in the log keep "Acct1",
    // while the secret is filed under "acct1".
    std::optional<EntitlementService::Sale> sale = EntitlementService::Sale{"Acct1", "LOC-0042"};
    std::shared_ptr<EntitlementService> service;
    std::unique_ptr<EntitlementsPane> pane;
};

// The two counters differ at zero: the pending badge disappears, while the sent badge stays and
// shows "0".
TEST_F(EntitlementsPaneTest, AnEmptyQueueDisablesRetryAndShowsTheEmptyStates) {
    open();
    EXPECT_FALSE(button("retryButton")->isEnabled());
    EXPECT_EQ(button("retryButton")->text(), "Retry Pending");
    EXPECT_TRUE(visible("nothingWaitingText"));
    EXPECT_FALSE(visible("pendingBadge"));
    EXPECT_TRUE(visible("nothingSentText"));
    EXPECT_EQ(text("nothingSentText"), "No entitlements sent yet this session.");
    EXPECT_TRUE(visible("sentBadge"));
    EXPECT_EQ(pane->findChild<Badge*>("sentBadge")->content().text, "0");
    EXPECT_FALSE(visible("needsAttention"));
}

// A refused grant does not count as waiting, so the waiting table stays empty and its badge
// hidden. Retry is still enabled, because a retry by hand takes refused grants along.
TEST_F(EntitlementsPaneTest, RefusedGrantsOnlyEnableRetryAndShowAsCards) {
    auto refused = grant("R1", "0042-26-aaa", "unknown plucode");
    refused.plu = "PKG";
    refused.quantity = 3;
    queue({refused});
    open();
    EXPECT_TRUE(button("retryButton")->isEnabled());
    EXPECT_TRUE(visible("nothingWaitingText"));
    EXPECT_FALSE(visible("pendingBadge"));
    EXPECT_TRUE(visible("needsAttention"));
    auto* card = pane->findChild<RefusedGrantCard*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel*>("refusedSale")->text(), "3 \u00d7 PKG \u2014 photo code R1");
    // Compared with the service's own wording, so that the text can be changed there without
    // touching this test.
    EXPECT_EQ(card->findChild<QLabel*>("refusedExplanation")->text().toStdString(),
              EntitlementService::refusalExplanation("unknown plucode"));
    EXPECT_EQ(card->findChild<QLabel*>("refusedIds")->text(), "Account acct1 \u00b7 sale 0042-26-aaa");
    // The button's accessible name includes the sale, so that a screen reader can tell the cards
    // apart when several are shown.
    EXPECT_EQ(card->findChild<QPushButton*>()->accessibleName(), "Remove 3 \u00d7 PKG for photo code R1");
}

// The wording depends on which fields a grant has. With a plu, a quantity of 1 or none gives just
// "PLU" and 3 gives "3 × PLU"; without one, the count decides between "1 entitlement" and "2
// entitlements".
TEST_F(EntitlementsPaneTest, SaleTextsInBothTables) {
    auto one = grant("A1", "l1");
    one.plu = "PLU";
    one.quantity = 1;
    auto three = grant("A2", "l2");
    three.plu = "PLU";
    three.quantity = 3;
    auto counted = grant("A3", "l3");
    auto two = grant("A4", "l4");
    two.count = 2;
    queue({one, three, counted, two});
    const SentGrant sent{
        .code = "S1", .count = 1, .sentAt = desktop.clock().now(), .plu = "PLU", .quantity = std::nullopt, .ledgroId = "x1"};
    // The least a sent grant can carry here: no plu, no quantity and no ledgroId. The last shows
    // as a dash in its column, not as an empty cell.
    const SentGrant bare{.code = "S2",
                         .count = 2,
                         .sentAt = desktop.clock().now(),
                         .plu = std::nullopt,
                         .quantity = std::nullopt,
                         .ledgroId = std::nullopt};
    history({sent, bare});
    open();
    auto* pending = pane->findChild<QTableView*>("pendingTable")->model();
    std::vector<std::string> sales;
    // Rows follow the order of the stored queue, so the expected list below is in the order the
    // grants were queued.
    for (int row = 0; row < pending->rowCount(); ++row) sales.push_back(pending->index(row, 1).data().toString().toStdString());
    EXPECT_EQ(sales, (std::vector<std::string>{"PLU", "3 \u00d7 PLU", "1 entitlement", "2 entitlements"}));
    EXPECT_EQ(pane->findChild<Badge*>("pendingBadge")->content().text, "4");
    auto* history = pane->findChild<QTableView*>("sentTable")->model();
    EXPECT_EQ(history->index(0, 1).data().toString(), "PLU");
    EXPECT_EQ(history->index(1, 1).data().toString(), "2 entitlements");
    EXPECT_EQ(history->index(1, 2).data().toString(), "\u2014");
    EXPECT_EQ(history->headerData(3, Qt::Horizontal).toString(), "Sent At");
    // The time is written in the format of the machine's locale, so the test looks just for the
    // colon.
    EXPECT_TRUE(history->index(0, 3).data().toString().contains(":"));
}

TEST_F(EntitlementsPaneTest, NextRetryLines) {
    // Set before any time is formatted, since the line shows local time: with UTC, noon plus three
    // hours reads 15:00 wherever the test runs.
    const testing::ScopedTimeZone utc("UTC");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Noon UTC.
    const Clock::TimePoint noon(seconds(1'797'854'400));
    EXPECT_EQ(nextRetryLine(std::nullopt, noon, us), "");
    // A retry that is overdue, or due this very second, gets the vague wording, because a clock
    // time that has passed would say nothing useful.
    EXPECT_EQ(nextRetryLine(noon - seconds(1), noon, us), "Tries again by itself within the next few minutes.");
    EXPECT_EQ(nextRetryLine(noon, noon, us), "Tries again by itself within the next few minutes.");
    const QString later = nextRetryLine(noon + hours(3), noon, us);
    EXPECT_EQ(later, "Tries again by itself after " + us.toString(QTime(15, 0), QLocale::ShortFormat) + ".");
    // 24 hours and 300 seconds after noon is 12:05 PM on the next day. Once the retry falls on
    // another day the line has to name the weekday too, or it would read as today.
    const QString tomorrow = nextRetryLine(noon + hours(24) + seconds(300), noon, us);
    EXPECT_TRUE(tomorrow.startsWith("Tries again by itself after ")) << tomorrow.toStdString();
    // The clock time and "PM" are checked apart because the character between them need not be a
    // plain space.
    EXPECT_TRUE(tomorrow.contains("12:05")) << tomorrow.toStdString();
    EXPECT_TRUE(tomorrow.contains("PM")) << tomorrow.toStdString();
    const QString weekday = us.toString(QDateTime::fromSecsSinceEpoch(1'797'854'400 + 86'400 + 300), "ddd");
    EXPECT_TRUE(tomorrow.contains(weekday)) << tomorrow.toStdString();
}

TEST_F(EntitlementsPaneTest, RetryShowsRetryingUntilThePassEnds) {
    queue({grant("W1", "l1")});
    open();
    auto gate = std::make_shared<testing::ReplyGate>();
    // The gate keeps the server's answer back, so the pass stays under way for as long as the test
    // needs to look at the button.
    auto held = json(R"({"msg":"success"})");
    held.heldUntil = gate;
    gallery.enqueue("POST", kPath, held);
    button("retryButton")->click();
    ASSERT_TRUE(gallery.waitForRequests(1));
    EXPECT_EQ(button("retryButton")->text(), "Retrying\u2026");
    EXPECT_FALSE(button("retryButton")->isEnabled());
    gate->release();
    ASSERT_TRUE(processEventsUntil([&] { return pane->findChild<QTableView*>("sentTable")->model()->rowCount() == 1; }));
    // A separate wait, because the sent row can appear before the pane has left its retrying
    // state.
    ASSERT_TRUE(processEventsUntil([&] { return !pane->isRetrying(); }));
    EXPECT_EQ(button("retryButton")->text(), "Retry Pending");
    EXPECT_FALSE(button("retryButton")->isEnabled());  // the queue is empty now
}

TEST_F(EntitlementsPaneTest, RetryDuringARunningPassAddsOnePassWithRefusedGrants) {
    queue({grant("R1", "l1", "no code sent"), grant("W2", "l2")});
    open();
    auto gate = std::make_shared<testing::ReplyGate>();
    auto held = json(R"({"msg":"success"})");
    held.heldUntil = gate;
    gallery.enqueue("POST", kPath, held);
    // Replies are handed out in this order: the held one goes to W2 in the running pass, the
    // second to R1 in the pass that the click adds.
    gallery.enqueue("POST", kPath, json(R"({"msg":"success"})"));
    service->sendPending();  // the waiting grant only; held by the fake
    ASSERT_TRUE(gallery.waitForRequests(1));
    button("retryButton")->click();
    EXPECT_EQ(button("retryButton")->text(), "Retrying\u2026");
    gate->release();
    ASSERT_TRUE(gallery.waitForRequests(2));  // the refused one goes in the pass asked for
    ASSERT_TRUE(processEventsUntil([&] { return !pane->isRetrying(); }));
    // Exactly two requests: W2 is not sent again by the added pass, and R1 goes out once. The
    // button's state covers both passes, so isRetrying() turns false after the second.
    EXPECT_EQ(gallery.requests().size(), 2u);
    EXPECT_TRUE(service->loadPending().empty());
}

TEST_F(EntitlementsPaneTest, RemoveSaleAsksFirst) {
    queue({grant("R1", "l1", "no code sent")});
    open();
    // The answer is scripted before the click, so that it is ready when the question comes up.
    dialogs.answerButton("Keep");
    pane->findChild<RefusedGrantCard*>()->findChild<QPushButton*>()->click();
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.messages().size() == 1; }));
    EXPECT_EQ(dialogs.messages()[0].title, "Remove this sale?");
    EXPECT_EQ(dialogs.messages()[0].text,
              "1 entitlement for photo code R1 won't reach Galvora. The customer won't see it online.");
    // After "Keep" the grant has to be in the queue still; the second half then shows that "Remove
    // Sale" is what takes it out.
    EXPECT_EQ(service->loadPending().size(), 1u);

    dialogs.answerButton("Remove Sale");
    // The card is looked up afresh, since the pane may have rebuilt its cards in the meantime.
    pane->findChild<RefusedGrantCard*>()->findChild<QPushButton*>()->click();
    ASSERT_TRUE(processEventsUntil([&] { return log.count("ENTITLEMENT removed by staff \u2014 code=R1") == 1; }));
    EXPECT_TRUE(service->loadPending().empty());
    ASSERT_TRUE(processEventsUntil([&] { return !visible("needsAttention"); }));
}

TEST_F(EntitlementsPaneTest, ARemovalOfAGrantGoneMeanwhileChangesNothing) {
    // The card on screen is for R1, but by the time its button is clicked the queue holds W1
    // instead. W1 has the same ledgroId and is not refused, so a removal that went by that id
    // alone would delete a sale still waiting to be sent.
    queue({grant("R1", "l1", "no code sent")});
    open();
    queue({grant("W1", "l1")});  // sent and gone, or no longer refused
    dialogs.answerButton("Remove Sale");
    pane->findChild<RefusedGrantCard*>()->findChild<QPushButton*>()->click();
    // The question is still asked, because the pane does not know yet that the grant is gone. The
    // wait ends when the scripted answer has been used.
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.unanswered() == 0; }));
    ASSERT_TRUE(processEventsUntil([&] { return !visible("needsAttention"); }));
    EXPECT_EQ(service->loadPending().size(), 1u);
    EXPECT_EQ(log.count("removed by staff"), 0);
}

TEST_F(EntitlementsPaneTest, TheTillKeyIsCheckedStoredTrimmedAndShownMasked) {
    open();
    EXPECT_TRUE(visible("noKeyText"));
    EXPECT_FALSE(button("saveKeyButton")->isEnabled());
    // Blank text counts as empty for the button. The Return key does not go through the button, so
    // the check has to refuse the same text by itself.
    keyField()->setText("  \n");
    EXPECT_FALSE(button("saveKeyButton")->isEnabled());
    QTest::keyClick(keyField(), Qt::Key_Return);  // still checked
    EXPECT_EQ(text("keyProblem"), "That doesn't look like a till key \u2014 paste the whole key.");
    // With a prefix set, the message tells staff what a key starts with. It is cleared again
    // further down because the test key begins with ABCD and would not match WXYZ.
    ASSERT_FALSE(settings()->set("tillKeyPrefix", "WXYZ"));
    keyField()->setText("ABCDnotakey");
    EXPECT_FALSE(visible("keyProblem"));  // typing clears it
    button("saveKeyButton")->click();
    EXPECT_EQ(text("keyProblem"), "That doesn't look like a till key. It starts with WXYZ \u2014 paste the whole key.");
    // A refused draft stays in the field, so that it can be corrected instead of pasted again.
    EXPECT_EQ(keyField()->text(), "ABCDnotakey");
    ASSERT_FALSE(settings()->set("tillKeyPrefix", ""));

    // Spaces and a line break often come along with a pasted key. The stored value is compared
    // with the bare key, so they must be trimmed before saving.
    keyField()->setText(QString("  ") + kKey + "\n");
    button("saveKeyButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return visible("removeKeyButton"); }));
    EXPECT_EQ(settings()->secrets().keychainLoad("tillEntitlementsKey.acct1"), kKey);
    EXPECT_EQ(text("savedKeyText"), "Key saved: ABCDefgh1234\u2026");
    EXPECT_EQ(button("saveKeyButton")->text(), "Replace Key");
    EXPECT_EQ(keyField()->text(), "");
    EXPECT_EQ(button("removeKeyButton")->accessibleName(), "Remove the till key for Acct1");
    EXPECT_EQ(log.count("ENTITLEMENT till key saved for account Acct1"), 1);

    button("removeKeyButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return visible("noKeyText"); }));
    EXPECT_EQ(settings()->secrets().keychainLoad("tillEntitlementsKey.acct1"), std::nullopt);
    EXPECT_EQ(log.text().find(kKey), std::string::npos);
    // Looks for the part after the underscore by itself as well, since a log line with a piece of
    // the key would get past the search for the whole.
    EXPECT_EQ(log.text().find("0123456789abcdef0123456789abcdef"), std::string::npos);
}

TEST_F(EntitlementsPaneTest, ARefusedStoreKeepsTheDraft) {
    open();
    // Blocked after the pane has opened, so that loading works normally and the save is the step
    // that fails.
    testing::blockSecretFile(desktop.core().paths());  // the secret store itself refuses
    keyField()->setText(kKey);
    button("saveKeyButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return visible("keyProblem"); }));
    EXPECT_EQ(text("keyProblem"), "The till key could not be stored securely.");
    // The field is emptied after a successful save, as the previous test shows. Here it must keep
    // the key, or staff would have to find it again to retry.
    EXPECT_EQ(keyField()->text(), kKey);
    EXPECT_FALSE(visible("removeKeyButton"));
    EXPECT_FALSE(visible("savedKeyText"));
    EXPECT_TRUE(visible("noKeyText"));
    EXPECT_EQ(settings()->secrets().keychainLoad("tillEntitlementsKey.acct1"), std::nullopt);
    EXPECT_EQ(log.count("ENTITLEMENT till key saved"), 0);
    EXPECT_EQ(log.text().find(kKey), std::string::npos);
}

TEST_F(EntitlementsPaneTest, WithoutAnAccountOnlyTheExplanationShows) {
    // Has to come before open(): the service asks for the account through its callback, and the
    // pane decides what to show when it loads.
    sale = std::nullopt;
    open();
    EXPECT_TRUE(visible("noAccountText"));
    EXPECT_EQ(text("noAccountText"),
              "This computer has no active Galvora account yet. Import its credentials to add a till key.");
    EXPECT_FALSE(visible("tillKeyField"));
    EXPECT_FALSE(visible("noKeyText"));
}

TEST_F(EntitlementsPaneTest, LeavingMidSaveStillStoresTheKey) {
    open();
    keyField()->setText(kKey);
    button("saveKeyButton")->click();
    // The pane is destroyed right after the click, possibly while the save is still running. The
    // save must neither depend on the pane nor be dropped along with it.
    pane.reset();
    // No widget is left to watch, so the log line signals the end of the save. It comes after the
    // key is stored, which is why the secret can be read straight away.
    ASSERT_TRUE(log.waitFor("ENTITLEMENT till key saved for account Acct1"));
    EXPECT_EQ(settings()->secrets().keychainLoad("tillEntitlementsKey.acct1"), kKey);
}

}  // namespace mevo::entitlements_pane_test
