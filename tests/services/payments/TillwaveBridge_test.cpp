/*
 * Runs the card payment bridge against a fake HTTP service and checks what it sends and how the
 * answers change a payment session. The fixture connects a real PaymentCenter, settings, secret
 * store and HTTP client, with the endpoint pointing at the fake server. A charge goes out as a GET
 * request; a clear answer settles the session, and an unclear one leads to repeated checks as long
 * as a payment intent is known. Replies have to be queued before the charge that consumes them.
 * Most results are read from the payment centre and the captured log.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/http/HttpClient.h"
#include "services/payments/PaymentCenter.h"
#include "services/payments/TillwaveBridge.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using testing::FakeReply;

constexpr const char* kTillToken = "till-secret-7f3a9c";

std::string jsonText(const nlohmann::json& value) { return value.dump(); }

class TillwaveBridgeTest : public ::testing::Test {
protected:
    // Token, endpoint, terminal and location must be in place before a bridge is made. The token
    // goes into the secret store and the rest into the settings, where set returns something that
    // tests false on success.
    void SetUp() override {
        ASSERT_TRUE(secrets->keychainSave(kTillwaveTokenAccount, kTillToken));
        ASSERT_FALSE(settings->set("tillwaveURL", fake.url("/till")));
        ASSERT_FALSE(settings->set("tillwaveTmr", "TMR1"));
        ASSERT_FALSE(settings->set("locationName", "Pier 9"));
    }

    std::unique_ptr<TillwaveBridge> makeBridge(TillwaveOptions options = quick()) {
        return std::make_unique<TillwaveBridge>(payments, secrets, settings, client, options);
    }
    static TillwaveOptions quick() {
        TillwaveOptions options;
        // A pause of 2 ms keeps even the run of twenty checks down to a fraction of a second.
        options.checkPause = 2ms;
        return options;
    }
    // Creates a real session of 1235 cents in the fixture's centre and returns a copy, so the
    // tests fetch it again by reference to see a changed status.
    PaymentSession pending(std::optional<std::string> code = std::nullopt) {
        return *payments->create("K1", std::move(code), 1235, 0, "usd");
    }
    // Adds one reply to the queue for /till; successive requests take the replies in the order
    // they were queued.
    void reply(const nlohmann::json& body, int status = 200) {
        fake.enqueue("GET", "/till", FakeReply::text(status, jsonText(body), "application/json"));
    }
    // The query items of the n-th request the service received.
    std::map<std::string, std::string> itemsOf(std::size_t n) const {
        // The lookup uses at, so asking for a request that never came throws and fails the test.
        const auto requests = fake.requests();
        return requests.at(n).request.queryParameters;
    }

    testing::LogCapture log;
    // Members are built in the order they are declared: settings needs home, clock and secrets,
    // and payments needs home and clock, so those must stay above them.
    testing::TempHome home;
    testing::FakeHttpServer fake;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    std::shared_ptr<SecretStore> secrets = SecretStore::inFile(SecretStore::fileFor(home.paths()));
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths(), clock, secrets);
    std::shared_ptr<PaymentCenter> payments = std::make_shared<PaymentCenter>(home.paths().supportDirectory(), clock);
    std::shared_ptr<http::HttpClient> client = std::make_shared<http::HttpClient>();
};

TEST_F(TillwaveBridgeTest, AChargeCarriesTheSessionAndTheSettings) {
    // The endpoint brings query items of its own, which the bridge must keep while appending the
    // charge's items after them.
    ASSERT_FALSE(settings->set("tillwaveURL", fake.url("/till?own=1&mock=declined")));
    ASSERT_FALSE(settings->set("tillwaveDiscountItemID", "DISC-9"));
    auto bridge = makeBridge();
    EXPECT_TRUE(bridge->isConfigured());
    // The second item has a negative quantity, which makes it a discount: its id "X" is replaced
    // by the configured DISC-9 in the cart below.
    const std::vector<PaymentItem> items{{"P4x6", "Print 4x6", 2, 5.5, true}, {"X", "Bundle saving", -1, 1.25, false}};
    // One reply for each of the three charges below.
    reply({{"status", "succeeded"}});
    reply({{"status", "succeeded"}});
    reply({{"status", "succeeded"}});
    const auto withCode = pending(std::string("AB 12"));
    bridge->runCharge(withCode, items, /*simulated=*/true);
    // Without a mock item in the endpoint, the next simulated charge has to supply its own,
    // "paid".
    ASSERT_FALSE(settings->set("tillwaveURL", fake.url("/till")));
    bridge->runCharge(pending(), {}, /*simulated=*/true);
    bridge->runCharge(pending(), {}, /*simulated=*/false);

    const auto target = fake.requests().at(0).target;
    EXPECT_EQ(target.rfind("/till?own=1&mock=declined&", 0), 0u) << "the endpoint's own items come first";
    auto first = itemsOf(0);
    EXPECT_EQ(first["mock"], "declined");  // the endpoint decides the mock outcome
    EXPECT_EQ(first["action"], "auth");
    EXPECT_EQ(first["amount"], "1235");
    EXPECT_EQ(first["token"], kTillToken);
    EXPECT_EQ(first["cart"], withCode.ref);
    EXPECT_EQ(first["uuid"], settings->tillwaveDeviceUUID());
    EXPECT_EQ(first["tmr"], "TMR1");
    EXPECT_EQ(first["pc"], "AB 12");
    EXPECT_EQ(first["loc"], "Pier 9");
    // A first charge has no payment intent yet and says "none".
    EXPECT_EQ(first["pi"], "none");
    EXPECT_EQ(first["comp"], "QRL");
    EXPECT_EQ(first["cjlocid"], "");
    // The cart travels as JSON text inside one query item. Comparing parsed values keeps key order
    // and spacing out of the check; the taxable flag arrives as 1 or 0.
    const auto cart = nlohmann::json::parse(first["cjson"]);
    EXPECT_EQ(cart, nlohmann::json::parse(R"([
        {"itemID":"P4x6","desc":"Print 4x6","qty":2,"unitPrice":5.5,"tax":1,"Department":"PHOTO","photocode":"AB 12","saletype":1,"discount":0},
        {"itemID":"DISC-9","desc":"Bundle saving","qty":-1,"unitPrice":1.25,"tax":0,"Department":"PHOTO","photocode":"AB 12","saletype":1,"discount":0}])"));
    EXPECT_FALSE(first.contains("tax"));
    EXPECT_FALSE(first.contains("currency"));

    auto second = itemsOf(1);
    EXPECT_EQ(second["mock"], "paid");
    EXPECT_EQ(second["pc"], "");
    // With no items the cart is left out altogether, whereas a missing code is still sent as an
    // empty pc.
    EXPECT_FALSE(second.contains("cjson"));
    EXPECT_FALSE(itemsOf(2).contains("mock"));
    EXPECT_TRUE(log.waitFor("TILLWAVE " + withCode.ref + " auth 1235¢ on TMR1 (mock)"));
    // Neither the token nor the endpoint's address may show up in the log, although both were used
    // for the charges.
    EXPECT_EQ(log.text().find(kTillToken), std::string::npos);
    EXPECT_EQ(log.text().find(fake.url("/till")), std::string::npos);
}

TEST_F(TillwaveBridgeTest, RepliesSettleTheSessionAsTheServiceSays) {
    struct Case {
        const char* name;
        int httpStatus;
        nlohmann::json body;
        std::string status;
        // A field left at nullopt is also an expectation: the settled session must not carry that
        // detail.
        std::optional<std::string> pi = std::nullopt, txn = std::nullopt, brand = std::nullopt, last4 = std::nullopt;
    };
    // The first key present decides, even when its value counts as nothing: payintent "none"
    // leaves pi unset although pi_2 is there, and an empty card hides "visa" in cardType. Only
    // when card is missing does cardType supply the brand. The 500 case shows that a readable body
    // outweighs the HTTP status.
    const Case cases[] = {
        {"succeeded", 200,
         {{"status", "succeeded"}, {"payintent", "pi_1"}, {"auth", "A77"}, {"card", "visa"}, {"last4", "4242"}},
         "paid", "pi_1", "A77", "visa", "4242"},
        {"payintent none hides pi", 200, {{"status", "succeeded"}, {"payintent", "none"}, {"pi", "pi_2"}}, "paid"},
        {"an empty card hides cardType", 200, {{"status", "succeeded"}, {"card", ""}, {"cardType", "visa"}}, "paid"},
        {"cardType when there is no card", 200, {{"status", "succeeded"}, {"cardType", "amex"}, {"auth", ""}}, "paid",
         std::nullopt, std::nullopt, "amex"},
        {"a 500 that says failed", 500, {{"status", "failed"}}, "declined"},
        {"cancelled on the reader", 200, {{"status", "customer_canceled"}}, "cancelled"},
        {"the service's error", 200, {{"status", "error"}, {"message", "reader offline"}}, "error"},
    };
    auto bridge = makeBridge();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply(c.body, c.httpStatus);
        const auto session = pending();
        bridge->runCharge(session, {}, false);
        const auto after = payments->get(session.ref);
        EXPECT_EQ(after->status, c.status);
        EXPECT_EQ(after->pi, c.pi);
        EXPECT_EQ(after->txn, c.txn);
        EXPECT_EQ(after->brand, c.brand);
        EXPECT_EQ(after->last4, c.last4);
        EXPECT_TRUE(log.waitFor("TILLWAVE " + session.ref + " → " + c.body["status"].get<std::string>()));
    }
}

TEST_F(TillwaveBridgeTest, AnUnclearAnswerIsFollowedByChecksUntilOneSettles) {
    auto bridge = makeBridge();
    // The charge takes this reply and remembers pi_7, the first check takes the next and is still
    // unsure, and the second check takes the last and settles the session.
    reply({{"status", "processing"}, {"payintent", "pi_7"}});
    reply({{"status", "processing"}});
    reply({{"status", "succeeded"}, {"last4", "1111"}});
    const auto session = pending();
    bridge->runCharge(session, {}, false);
    EXPECT_TRUE(log.waitFor("ERROR TILLWAVE " + session.ref + " unknown status \"processing\" — holding pending"));
    EXPECT_TRUE(log.waitFor("TILLWAVE " + session.ref + " recovered via check → succeeded"));
    EXPECT_EQ(payments->get(session.ref)->status, "paid");
    ASSERT_EQ(fake.requests().size(), 3u);
    // Comparing the whole map also rules out extra items: a check carries no amount, cart or
    // terminal.
    EXPECT_EQ(itemsOf(1), (std::map<std::string, std::string>{
                              {"action", "check"}, {"token", kTillToken}, {"pi", "pi_7"}, {"comp", "QRL"}, {"cjlocid", ""}}));
}

TEST_F(TillwaveBridgeTest, ChecksStopAfterTwentyAttempts) {
    auto bridge = makeBridge();
    // A standing handler answers every request alike, so the number of requests is limited by the
    // bridge and not by a queue running dry.
    fake.respond("GET", "/till", [](const http::HTTPRequest&) {
        return FakeReply::text(200, R"({"status":"processing","payintent":"pi_8"})", "application/json");
    });
    const auto session = pending();
    bridge->runCharge(session, {}, false);
    EXPECT_EQ(fake.requests().size(), 21u);  // the charge and twenty checks
    EXPECT_TRUE(payments->get(session.ref)->isPending());
}

TEST_F(TillwaveBridgeTest, LostAnswersLeaveThePaymentPending) {
    struct Case {
        const char* name;
        // Run inside the loop just before its own charge, so each reply meets the case it belongs
        // to.
        std::function<void()> arrange;
        std::string logged;
        std::size_t requests;
    };
    // The order matters: the last two cases change the endpoint and nothing restores it, so a case
    // that needs the fake server must come before them.
    const Case cases[] = {
        {"not JSON", [&] { fake.enqueue("GET", "/till", FakeReply::text(200, "<html>busy</html>")); },
         "ERROR TILLWAVE unparseable reply: <html>busy</html>", 1},
        {"no text status", [&] { reply({{"status", 3}}); }, "ERROR TILLWAVE unparseable reply: {\"status\":3}", 1},
        {"bytes that are not UTF-8", [&] { fake.enqueue("GET", "/till", FakeReply::text(200, "\xff\xfe")); },
         "ERROR TILLWAVE unparseable reply: <binary>", 1},
        {"a closed port", [&] { ASSERT_FALSE(settings->set("tillwaveURL", "http://127.0.0.1:9/till")); },
         "ERROR TILLWAVE request failed: ", 0},
        {"an endpoint that is no address", [&] { ASSERT_FALSE(settings->set("tillwaveURL", "till wave")); },
         "auth reply lost — recovering via check", 0},
    };
    auto bridge = makeBridge();
    // The server's request list grows over the whole test, so each case is measured by the
    // difference from the count before it.
    std::size_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const auto session = pending();
        bridge->runCharge(session, {}, false);
        EXPECT_TRUE(log.waitFor(c.logged)) << log.text();
        EXPECT_TRUE(log.waitFor("ERROR TILLWAVE " + session.ref + " auth reply lost — recovering via check"));
        // Without a payment intent there is nothing to check.
        EXPECT_EQ(fake.requests().size() - before, c.requests);
        before = fake.requests().size();
        EXPECT_TRUE(payments->get(session.ref)->isPending());
    }
    EXPECT_EQ(log.text().find(kTillToken), std::string::npos);
}

TEST_F(TillwaveBridgeTest, AnAnswerForASettledSessionIsSaidNotApplied) {
    auto bridge = makeBridge();
    const auto session = pending();
    // Settled by another route before the charge runs, so the "failed" answer arrives too late to
    // change anything.
    payments->resolve(session.ref, "paid", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    reply({{"status", "failed"}});
    bridge->runCharge(session, {}, false);
    EXPECT_TRUE(log.waitFor("ERROR TILLWAVE " + session.ref + " result failed not applied: session no longer pending"));
    EXPECT_EQ(payments->get(session.ref)->status, "paid");
}

TEST_F(TillwaveBridgeTest, AfterARestartOnlyChargesWithAPaymentIntentAreProbed) {
    const auto first = pending();
    const auto second = pending();
    pending();  // no payment intent: nothing to ask about
    payments->setPaymentIntent(first.ref, "pi_a");
    payments->setPaymentIntent(second.ref, "pi_b");
    // The answer depends on the intent asked about, so the test holds in whichever order the two
    // charges are probed.
    fake.respond("GET", "/till", [](const http::HTTPRequest& request) {
        const auto pi = request.queryParameters.at("pi");
        return FakeReply::text(200, jsonText({{"status", pi == "pi_a" ? "succeeded" : "failed"}}), "application/json");
    });
    // A second centre on the same folder plays the restarted program. Results are read from this
    // one, because the fixture's own centre keeps its separate memory.
    auto restarted = std::make_shared<PaymentCenter>(home.paths().supportDirectory(), clock);
    TillwaveBridge bridge(restarted, secrets, settings, client, quick());
    bridge.recoverPendingCharges();
    EXPECT_TRUE(log.waitFor("TILLWAVE probing 2 pending charge(s) after restart"));
    // Waits for both results before shutting down, since a shutdown leaves an unfinished charge
    // pending.
    EXPECT_TRUE(log.waitFor("recovered via check → ", 2));
    bridge.shutdown();
    EXPECT_EQ(restarted->get(first.ref)->status, "paid");
    EXPECT_EQ(restarted->get(second.ref)->status, "declined");
    EXPECT_EQ(fake.requests().size(), 2u);
}

TEST_F(TillwaveBridgeTest, AShutdownEndsAHeldChargeAtOnceAndKeepsItPending) {
    TillwaveOptions options = quick();
    // The held charge takes up the single place, so the second one is refused at once instead of
    // queuing behind it.
    options.maxWaitingCharges = 1;
    auto bridge = makeBridge(options);
    auto gate = std::make_shared<testing::ReplyGate>();
    auto held = FakeReply::text(200, jsonText({{"status", "succeeded"}}), "application/json");
    held.heldUntil = gate;
    fake.enqueue("GET", "/till", held);
    const auto session = pending();
    bridge->startCharge(session, {}, false);  // returns while the service holds the charge
    // The second charge may start only once the first has reached the service; otherwise it would
    // not be certain which of the two is held.
    ASSERT_TRUE(fake.waitForRequests(1));
    bridge->startCharge(pending(), {}, false);
    EXPECT_TRUE(log.waitFor("ERROR TILLWAVE request failed: too many charges waiting"));

    bridge->shutdown();
    // The gate was never opened, so shutdown must have broken off the request without waiting for
    // the reply.
    EXPECT_FALSE(gate->released());
    // A fresh centre reads the file, showing that the session is pending on disk as well and can
    // be looked at again after a restart.
    const auto reread = PaymentCenter(home.paths().supportDirectory(), clock).get(session.ref);
    EXPECT_TRUE(reread->isPending());
    // Breaking off at shutdown is not treated as a lost answer, so no recovery by checks is
    // announced.
    EXPECT_EQ(log.count("auth reply lost"), 0);
}

}  // namespace
}  // namespace mevo
