/*
 * Follows a payment from POST /payments through the status poll to its end: paid, failed, timed
 * out or cancelled by the kiosk. Vendrel's answers are played by calling the handoff's callback
 * directly, Tillwave's by a fake till over loopback HTTP, and the fake opener records each link
 * instead of starting an application. Time limits are reached by advancing the test clock. The
 * till's answers and the log lines arrive on their own time, so tests wait for them instead of
 * reading them once.
 */
#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "server/routes/PaymentRouteServer.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::bodyOf;
using testing::FakeReply;
using testing::PaymentRouteServer;

class PaymentRoutesTest : public ::testing::Test {
protected:
    // Settings calls return an error when they fail, so ASSERT_FALSE means that the change was
    // stored. Tests about disabled payments switch this off again themselves.
    void SetUp() override { ASSERT_FALSE(server.settings().set("featurePayments", true)); }

    // Starts a payment that must be answered 201; its reference.
    std::string start(const json& body) {
        // Returns an empty reference when there is no reply, because ASSERT cannot be used in a
        // function with a result.
        const auto reply = server.post("/payments", body.dump());
        EXPECT_TRUE(reply);
        if (!reply) return "";
        EXPECT_EQ(reply->status, 201) << reply->body;
        return bodyOf(reply).value("ref", "");
    }
    // Gives the body whatever the HTTP status was. For an unknown reference that is an error
    // object, on which at("status") throws.
    json status(const std::string& ref) { return bodyOf(server.get("/payments/" + ref)); }
    void expectError(const std::optional<testing::ParsedReply>& reply, int code, const std::string& message) {
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, code) << reply->body;
        EXPECT_EQ(bodyOf(reply), (json{{"error", message}}));
    }
    // Carries the token that the server fixture saved for Vendrel, so the handoff takes the
    // callback as genuine. Further fields can be appended with "&".
    std::string callback(const std::string& ref, const std::string& word) {
        return "kiosk-mevo://payment?ref=" + ref + "&status=" + word + "&token=" + testing::kVendrelTestToken;
    }

    // Declared before the server, so it captures the server's start and outlives its shutdown.
    testing::LogCapture log;
    PaymentRouteServer server;
};

// "x" is answered 400 while payments are on, as the next test shows, so 503 here proves that the
// switch is looked at before the body is parsed.
TEST_F(PaymentRoutesTest, PaymentsOffAnswersBeforeTheBody) {
    ASSERT_FALSE(server.settings().set("featurePayments", false));
    expectError(server.post("/payments", "x"), 503, "Payments are not enabled on Mevo");
    expectError(server.postWithoutBody("/payments"), 503, "Payments are not enabled on Mevo");
}

TEST_F(PaymentRoutesTest, BadPayloadsAndAmountsAreRefused) {
    expectError(server.postWithoutBody("/payments"), 400, "Invalid payment payload");
    // Besides broken JSON this covers an empty kiosk id, an absent amount, an amount given as
    // text, amounts too large to accept and a kiosk id of 1,025 bytes.
    const std::string invalid[] = {
        "x", "{}", R"({"kioskId":"","amount":5})", R"({"kioskId":"K"})", R"({"kioskId":"K","amount":"12"})",
        R"({"kioskId":"K","amount":1e10})", R"({"kioskId":"K","amount":1e300})",
        json{{"kioskId", std::string(1025, 'k')}, {"amount", 5}}.dump(),
    };
    for (const auto& body : invalid) expectError(server.post("/payments", body), 400, "Invalid payment payload");
    // 0.004 is above zero but rounds to 0 cents, so the check works on cents. The next test shows
    // 0.005 passing as 1 cent.
    for (const double amount : {0.004, -3.0, 0.0}) {
        expectError(server.post("/payments", json{{"kioskId", "K"}, {"amount", amount}}.dump()), 400, "Amount must be positive");
    }
    // A refused request must leave no trace: no link opened and no session recorded.
    EXPECT_TRUE(server.opener->links().empty());
    EXPECT_TRUE(server.payments().list().empty());
}

TEST_F(PaymentRoutesTest, TheSessionHoldsCentsTaxAndCurrency) {
    struct Case {
        json body;
        std::int64_t amountCents;
        std::int64_t taxCents;
        std::string currency;
    };
    // Half a cent rounds up to 1. A tax of 20 on an amount of 10 is cut to the amount, 1000 cents,
    // and a negative tax becomes 0. The currency is lower-cased and is "usd" when left out.
    const Case cases[] = {
        {{{"kioskId", "K"}, {"amount", 0.005}}, 1, 0, "usd"},
        {{{"kioskId", "K"}, {"amount", 10}, {"tax", 20}}, 1000, 1000, "usd"},
        {{{"kioskId", "K"}, {"amount", 10}, {"tax", -1}, {"currency", "EUR"}}, 1000, 0, "eur"},
        {{{"kioskId", "K"}, {"amount", 10}, {"tax", 1.25}}, 1000, 125, "usd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        // Read from the payment centre because the poll's reply holds neither tax nor currency.
        const auto session = server.payments().get(start(c.body));
        ASSERT_TRUE(session);
        EXPECT_EQ(session->amountCents, c.amountCents);
        EXPECT_EQ(session->taxCents, c.taxCents);
        EXPECT_EQ(session->currency, c.currency);
    }
}

// The amount takes two forms. The first reply gives back 12.345 as sent, while the session keeps
// 1234.5 cents rounded to 1235, so the poll answers 12.35 and the link charges 1235.
TEST_F(PaymentRoutesTest, TheReplyEchoesTheAmountAndThePollAnswersCents) {
    const auto reply = server.post("/payments", R"({"kioskId":"K 1","amount":12.345,"code":"a b&c+d"})");
    ASSERT_EQ(reply->status, 201);
    const auto ref = bodyOf(reply).at("ref").get<std::string>();
    EXPECT_EQ(reply->body.find("12.345") != std::string::npos, true);
    EXPECT_EQ(bodyOf(reply), (json{{"amount", 12.345}, {"ref", ref}, {"status", "pending"}}));
    EXPECT_EQ(status(ref), (json{{"amount", 12.35}, {"ref", ref}, {"status", "pending"}}));
    // Values are percent-encoded: the space becomes %20, "&" becomes %26 and "+" becomes %2B. Left
    // as they are, the code's "&" would start a new query field.
    EXPECT_EQ(server.opener->links(),
              (std::vector<std::string>{"zema-vendrel://charge?ref=" + ref +
                                        "&kiosk=K%201&amount=1235&tax=0&currency=usd&token=" + testing::kVendrelTestToken +
                                        "&code=a%20b%26c%2Bd"}));
    EXPECT_TRUE(log.waitFor("PAYMENT " + ref + " charge 1235¢ → Vendrel"));

    // The card's brand and last digits come with the callback and appear in the poll from then on;
    // before it, the reply has no such fields.
    server.vendrel->handleVendrelCallback(callback(ref, "paid") + "&brand=visa&last4=4242");
    EXPECT_EQ(status(ref), (json{{"amount", 12.35}, {"ref", ref}, {"status", "paid"}, {"brand", "visa"}, {"last4", "4242"}}));
    expectError(server.get("/payments/PAY-none"), 404, "Unknown payment ref");
    // The link above has to contain the token, but the log line about the same charge must not.
    EXPECT_EQ(log.text().find(testing::kVendrelTestToken), std::string::npos);
}

TEST_F(PaymentRoutesTest, EachProviderChoiceAsTheSettingsSay) {
    // The till accepts whatever it is asked, so a payment ends as "paid" in this test only if the
    // till was really asked.
    server.till.respond("GET", "/till", [](const http::HTTPRequest&) {
        return FakeReply::text(200, R"({"status":"succeeded"})", "application/json");
    });
    struct Case {
        const char* name;
        bool simulated;
        std::string provider;
        bool configured;
        int reply;
        std::string finalStatus;  // once the provider has answered
        bool linkOpened;
        bool tillAsked;
    };
    // Simulation never opens a link, and it asks the till only when one is configured, marking the
    // request with "mock". An unconfigured till is an error in real use but waits for the operator
    // when simulated. The provider's name must match exactly: "Tillwave" with a capital goes to
    // the application.
    const Case cases[] = {
        {"simulated, the application", true, "vendrel", false, 201, "pending", false, false},
        {"simulated, an unconfigured till", true, "tillwave", false, 201, "pending", false, false},
        {"simulated, a configured till asks for a mock", true, "tillwave", true, 201, "paid", false, true},
        {"the application", false, "vendrel", false, 201, "pending", true, false},
        {"an unconfigured till", false, "tillwave", false, 502, "error", false, false},
        {"a configured till", false, "tillwave", true, 201, "paid", false, true},
        {"\"Tillwave\" is not \"tillwave\"", false, "Tillwave", true, 201, "pending", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.server->clock->advance(1s);  // the newest session is this case's
        server.configureTillwave();
        // The setup above restores every Tillwave setting for each case, so removing the terminal
        // alone is what makes the till unconfigured.
        if (!c.configured) {
            ASSERT_FALSE(server.settings().remove("tillwaveTmr"));
        }
        ASSERT_FALSE(server.settings().set("paymentProvider", c.provider));
        ASSERT_FALSE(server.settings().set("paymentsSimulated", c.simulated));
        // All cases share one server, so links and till requests pile up. The checks compare
        // growth since this point, not totals.
        const auto links = server.opener->links().size();
        const auto tillRequests = server.till.requests().size();
        const auto reply = server.post("/payments", R"({"kioskId":"K","amount":5})");
        ASSERT_EQ(reply->status, c.reply) << reply->body;
        // The error reply carries no reference, so the session is taken from the front of the
        // list. Its message is worded differently from the one the kiosk gets.
        if (c.reply == 502) {
            EXPECT_EQ(bodyOf(reply), (json{{"error", "Tillwave is not configured"}}));
            const auto session = server.payments().list().front();
            EXPECT_EQ(session.status, "error");
            EXPECT_EQ(session.message, "Tillwave is not configured on Mevo");
            continue;
        }
        const auto ref = bodyOf(reply).at("ref").get<std::string>();
        if (c.tillAsked) {
            // The POST is answered before the till has replied, so the status has to be awaited
            // before it is compared.
            ASSERT_TRUE(testing::eventually([&] { return status(ref).at("status") != "pending"; }));
            EXPECT_EQ(server.till.requests().size(), tillRequests + 1);
            // A real charge must not carry "mock", and a simulated one must.
            EXPECT_EQ(server.till.requests().back().request.queryParameters.count("mock"), c.simulated ? 1u : 0u);
        } else {
            EXPECT_EQ(server.till.requests().size(), tillRequests);
        }
        EXPECT_EQ(status(ref).at("status"), c.finalStatus);
        EXPECT_EQ(server.opener->links().size(), links + (c.linkOpened ? 1 : 0));
        if (c.simulated && !c.tillAsked) {
            EXPECT_TRUE(log.waitFor("PAYMENT " + ref + " awaiting operator (simulator mode)"));
        }
    }
    EXPECT_EQ(log.text().find(testing::kTillTestToken), std::string::npos);
}

// Two ways to fail. An opener that cannot start is known at once and answers 502. One that starts
// and fails afterwards has already been answered 201, so the kiosk learns of it only from the
// poll.
TEST_F(PaymentRoutesTest, AnApplicationThatCannotBeOpenedEndsThePaymentInError) {
    server.opener->cannotStart("xdg-open could not start: No such file or directory");
    expectError(server.post("/payments", R"({"kioskId":"K","amount":5})"), 502, "Zema Vendrel is not available");
    const auto session = server.payments().list().front();
    EXPECT_EQ(status(session.ref), (json{{"amount", 5.0}, {"ref", session.ref}, {"status", "error"},
                                         {"message", "Zema Vendrel is not installed on this Mac"}}));

    // Clears the first failure so that the next payment gets past the start of the opener.
    server.opener->cannotStart(std::nullopt);
    server.opener->failLater("xdg-open exited with status 3");
    const auto ref = start({{"kioskId", "K"}, {"amount", 5}});
    EXPECT_EQ(status(ref).at("status"), "error");
}

// Both payments start at the same moment and only one is answered. After 601 seconds the
// unanswered one is a timeout, and a "paid" callback that comes later is logged and ignored.
TEST_F(PaymentRoutesTest, UnansweredPaymentsTimeOutAndSettledOnesGoAfterAnHour) {
    const auto unanswered = start({{"kioskId", "K"}, {"amount", 5}});
    const auto settled = start({{"kioskId", "K"}, {"amount", 5}});
    server.vendrel->handleVendrelCallback(callback(settled, "paid"));
    server.server->clock->advance(601s);
    EXPECT_EQ(status(unanswered), (json{{"amount", 5.0}, {"ref", unanswered}, {"status", "timeout"},
                                        {"message", "No response from ZEMA Vendrel"}}));
    server.vendrel->handleVendrelCallback(callback(unanswered, "paid"));
    EXPECT_TRUE(log.waitFor("ERROR PAYMENT callback for unknown or settled ref " + unanswered + " (status paid) — ignored"));
    // Brings the total to 59 minutes since the start (601 s plus 2939 s), where the settled
    // payment is still known. The two minutes after that make 61, past the hour, and the reference
    // is gone.
    server.server->clock->advance(59min - 601s);
    EXPECT_EQ(status(settled).at("status"), "paid");
    server.server->clock->advance(2min);
    expectError(server.get("/payments/" + settled), 404, "Unknown payment ref");
}

// A cancel is a message to the provider, not a change of state: the payment was paid before it and
// stays paid, although the cancel link is still sent.
TEST_F(PaymentRoutesTest, CancelPassesTheKiosksCancelOnWithoutChangingTheSession) {
    const auto ref = start({{"kioskId", "K"}, {"amount", 5}});
    server.vendrel->handleVendrelCallback(callback(ref, "paid"));
    const auto reply = server.post("/payments/" + ref + "/cancel", "");
    ASSERT_EQ(reply->status, 200);
    EXPECT_EQ(bodyOf(reply), (json{{"recorded", 1}, {"success", true}}));
    EXPECT_EQ(server.opener->links().back(), "zema-vendrel://cancel?ref=" + ref + "&token=" + testing::kVendrelTestToken);
    EXPECT_EQ(status(ref).at("status"), "paid");
    expectError(server.post("/payments/PAY-none/cancel", ""), 404, "Unknown payment ref");

    // Neither the poll nor the cancel looks at the payments switch.
    ASSERT_FALSE(server.settings().set("featurePayments", false));
    // The payment was started with Vendrel, but the cancel follows the provider set now. With
    // Tillwave it only writes a log line, so the number of links stays the same.
    ASSERT_FALSE(server.settings().set("paymentProvider", "tillwave"));
    const auto links = server.opener->links().size();
    EXPECT_EQ(server.post("/payments/" + ref + "/cancel", "")->status, 200);
    EXPECT_EQ(server.opener->links().size(), links);
    EXPECT_TRUE(log.waitFor("PAYMENT " + ref + " kiosk cancel noted — Tillwave cancel is on the terminal"));
}

TEST_F(PaymentRoutesTest, APaymentThatCannotBeRecordedIsNeverCharged) {
    // Puts a plain file where the support folder was, so the sessions file cannot be written
    // beneath it. The parent is created again in case it is missing.
    const auto folder = server.server->home.paths().supportDirectory();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder.parent_path());
    ASSERT_FALSE(writeFileAtomically(folder, "a plain file where the folder belongs"));
    expectError(server.post("/payments", R"({"kioskId":"K","amount":5})"), 500, "Payment could not be recorded");
    EXPECT_TRUE(log.waitFor("ERROR PAYMENT sessions file could not be saved: "));
    // The session has to be saved before the charge goes out. With the order reversed, a customer
    // could be charged for a payment nobody can look up.
    EXPECT_TRUE(server.opener->links().empty());
}

TEST_F(PaymentRoutesTest, TheKioskHearsBackWhileTheTillStillHoldsTheCharge) {
    server.configureTillwave();
    // The till's reply is held until the gate is released, so start() returning at all shows that
    // the POST does not wait for the till.
    auto gate = std::make_shared<testing::ReplyGate>();
    auto held = FakeReply::text(200, R"({"status":"succeeded"})", "application/json");
    held.heldUntil = gate;
    server.till.enqueue("GET", "/till", held);
    const auto ref = start({{"kioskId", "K"}, {"amount", 5}});
    // Without this wait, "pending" could simply mean that the till had not been asked yet.
    ASSERT_TRUE(server.till.waitForRequests(1));
    EXPECT_EQ(status(ref).at("status"), "pending");
    gate->release();
    EXPECT_TRUE(testing::eventually([&] { return status(ref).at("status") == "paid"; }));
}

}  // namespace
}  // namespace mevo
