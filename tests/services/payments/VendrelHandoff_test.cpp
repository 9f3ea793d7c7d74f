/*
 * Exercises the round trip of a card charge. A pending session goes out as a zema-vendrel link
 * through a fake opener, and a kiosk-mevo callback carrying the shared token comes back and
 * settles it. Most checks compare three things: the links the opener recorded, the session as
 * PaymentCenter now holds it, and the log lines. The fixture stores one known token before each
 * test, and the tests on token creation and storage either delete it or build a second handoff
 * over a secret store of their own. The last test covers link parsing and masking without the
 * fixture.
 */
#include <gtest/gtest.h>

#include "services/payments/CallbackLink.h"
#include "services/payments/PaymentCenter.h"
#include "services/payments/SimulatedPaymentResult.h"
#include "services/payments/VendrelHandoff.h"
#include "state/AppSettings.h"
#include "state/SecretStore.h"
#include "support/FakeLinkOpener.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

// Has 32 characters, the same length as a token the handoff makes itself. Tests also search the
// whole log for this text, so it must not occur there for some other reason.
constexpr const char* kSharedToken = "00112233445566778899aabbccddeeff";

// Keeps nothing: every save is refused.
class RefusingSecretBackend final : public SecretBackend {
public:
    // A default Loaded stands for an account with nothing stored.
    Loaded load(const std::string&) override { return {}; }
    // For save and remove, a returned string is the reason for failure and nullopt means success.
    std::optional<std::string> save(const std::string&, const std::string&) override { return "store refused"; }
    std::optional<std::string> remove(const std::string&) override { return std::nullopt; }
    std::string description() const override { return "refusing"; }
};

// Members are built in the order they are declared, and the order matters. The log capture comes
// first so that it covers the setup of the others, the home and clock precede the stores that use
// them, and the handoff comes last because it takes four of the objects above it.
class VendrelHandoffTest : public ::testing::Test {
protected:
    // Without a stored token the handoff would make its own on first use, and the links expected
    // below could not be written out in advance.
    void SetUp() override { ASSERT_TRUE(secrets->keychainSave(kVendrelTokenAccount, kSharedToken)); }

    // Creates a new session for kiosk K1 with an amount of 1235 cents and no tax. The result is a
    // copy taken at creation, so a test that wants the later status has to ask payments->get(ref)
    // again.
    PaymentSession pending(std::optional<std::string> code = std::nullopt) {
        return *payments->create("K1", std::move(code), 1235, 0, "usd");
    }

    testing::LogCapture log;
    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    std::shared_ptr<SecretStore> secrets = SecretStore::inFile(SecretStore::fileFor(home.paths()));
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths(), clock, secrets);
    std::shared_ptr<PaymentCenter> payments = std::make_shared<PaymentCenter>(home.paths().supportDirectory(), clock);
    std::shared_ptr<testing::FakeLinkOpener> opener = std::make_shared<testing::FakeLinkOpener>();
    VendrelHandoff vendrel{payments, secrets, settings, opener};
};

// Covers the three forms of code: present, absent and empty. An empty code counts as absent, so
// its link ends after the token instead of carrying a bare "&code=".
TEST_F(VendrelHandoffTest, ChargeLinksCarryTheSessionEscapedAndTheCodeOnlyWhenThere) {
    // Each special character here would change the query if sent raw. The space becomes %20, the
    // ampersand %26 and the plus %2B, which gives a%20b%26c%2Bd.
    const auto withCode = pending(std::string("a b&c+d"));
    const auto withoutCode = pending();
    const auto emptyCode = pending(std::string());
    EXPECT_TRUE(vendrel.openVendrelCharge(withCode));
    EXPECT_TRUE(vendrel.openVendrelCharge(withoutCode));
    EXPECT_TRUE(vendrel.openVendrelCharge(emptyCode));
    const std::string common = "&kiosk=K1&amount=1235&tax=0&currency=usd&token=" + std::string(kSharedToken);
    EXPECT_EQ(opener->links(), (std::vector<std::string>{
                                   "zema-vendrel://charge?ref=" + withCode.ref + common + "&code=a%20b%26c%2Bd",
                                   "zema-vendrel://charge?ref=" + withoutCode.ref + common,
                                   "zema-vendrel://charge?ref=" + emptyCode.ref + common,
                               }));
    EXPECT_TRUE(log.waitFor("PAYMENT " + withCode.ref + " charge 1235¢ → Vendrel"));
    // All three links carried the token, yet the log may name only the session and the amount.
    EXPECT_EQ(log.text().find(kSharedToken), std::string::npos);
}

// An opener can fail in two ways. If it cannot start, the call returns false and the session stays
// pending. If it fails after starting, the call has already returned true, so the handoff itself
// must move the session to error.
TEST_F(VendrelHandoffTest, AChargeTheDesktopCannotOpenEndsInError) {
    const auto notStarted = pending();
    opener->cannotStart("xdg-open could not start: No such file or directory");
    EXPECT_FALSE(vendrel.openVendrelCharge(notStarted));
    EXPECT_TRUE(log.waitFor("ERROR PAYMENT " + notStarted.ref + " charge 1235¢ open failed: xdg-open could not start"));
    EXPECT_TRUE(payments->get(notStarted.ref)->isPending());  // the caller settles it and answers 502

    // Known only once the opener has finished: the guest is told at the next poll rather
    // than after the ten-minute expiry.
    opener->cannotStart(std::nullopt);
    // Stays set for the rest of the test, which is also why the cancel further down fails to open.
    opener->failLater("xdg-open exited with status 4");
    const auto failedLater = pending();
    EXPECT_TRUE(vendrel.openVendrelCharge(failedLater));
    EXPECT_TRUE(log.waitFor("ERROR PAYMENT " + failedLater.ref + " charge 1235¢ open failed: xdg-open exited with status 4"));
    const auto session = payments->get(failedLater.ref);
    EXPECT_EQ(session->status, "error");
    // The session gets a message of its own, while the opener's exit status appears in the log
    // line.
    EXPECT_EQ(session->message, "Zema Vendrel is not installed on this Mac");

    // A cancel that fails to open only logs.
    const auto cancelled = pending();
    EXPECT_TRUE(vendrel.cancelVendrelCharge(cancelled.ref));
    EXPECT_TRUE(log.waitFor("ERROR PAYMENT " + cancelled.ref + " cancel open failed: "));
    // The charge may still be answered, so a failed cancel must not settle the session.
    EXPECT_TRUE(payments->get(cancelled.ref)->isPending());
    // The opener records a link even when opening it fails later. A cancel needs only the
    // reference and the token.
    EXPECT_EQ(opener->links().back(), "zema-vendrel://cancel?ref=" + cancelled.ref + "&token=" + kSharedToken);
}

// Each refused row breaks a single thing in an otherwise valid callback, so the log line shows
// which check stopped it and the session must still be pending afterwards.
TEST_F(VendrelHandoffTest, CallbacksAreCheckedInOrderAndSettleOnce) {
    const std::string token = std::string("token=") + kSharedToken;
    // Rows are filled by position. last4 is compared for every row, so leaving it out asserts that
    // no digits were stored, while message is compared only where a row gives one.
    struct Case {
        const char* name;
        std::string query;  // "$ref" stands for the session's reference
        std::string host = "payment";
        std::string status;  // the session's status afterwards
        std::string logged;  // "$ref" as above
        std::optional<std::string> last4 = std::nullopt;
        std::optional<std::string> message = std::nullopt;
    };
    // Query items are applied from left to right. With status=declined&status=paid the session
    // ends as paid, and a bare name clears what came before, so last4=4242&last4 stores no digits
    // and a trailing &token leaves no token to match. A plus is not a space: Approved+by%20bank
    // becomes "Approved+by bank". A malformed escape such as %zz, or a byte such as %FF that is
    // not valid UTF-8, spoils the whole link, which is then logged as an unknown path with the
    // token value masked.
    const Case cases[] = {
        {"paid, with card digits", "ref=$ref&status=paid&last4=4242&brand=visa&txn=T1&" + token, "payment", "paid",
         "PAYMENT $ref → paid (…4242)", std::string("4242")},
        {"the result host", "ref=$ref&status=declined&" + token, "result", "declined", "PAYMENT $ref → declined"},
        {"any other word is stored as sent", "ref=$ref&status=cancelled&" + token, "payment", "cancelled",
         "PAYMENT $ref → cancelled"},
        {"another host", "ref=$ref&status=paid&" + token, "other", "pending",
         "ERROR PAYMENT callback with unknown path: kiosk-mevo://other?ref=$ref&status=paid&token=***"},
        {"a wrong token", "ref=$ref&status=paid&token=ffffffffffffffffffffffffffffffff", "payment", "pending",
         "ERROR PAYMENT callback rejected: bad token"},
        {"no token", "ref=$ref&status=paid", "payment", "pending", "ERROR PAYMENT callback rejected: bad token"},
        {"a token removed by an item without a value", "ref=$ref&status=paid&" + token + "&token", "payment", "pending",
         "ERROR PAYMENT callback rejected: bad token"},
        {"no status", "ref=$ref&" + token, "payment", "pending",
         "ERROR PAYMENT callback missing ref/status: kiosk-mevo://payment?ref=$ref&token=***"},
        {"an empty status", "ref=$ref&status=&" + token, "payment", "pending", "ERROR PAYMENT callback missing ref/status: "},
        {"a probe answer", "ref=$ref&status=pending&" + token, "payment", "pending", "PAYMENT $ref still pending (probe answer)"},
        {"the later item wins", "ref=$ref&status=declined&status=paid&" + token, "payment", "paid", "PAYMENT $ref → paid"},
        {"an item without a value removes", "ref=$ref&status=paid&last4=4242&last4&" + token, "payment", "paid",
         "PAYMENT $ref → paid"},
        {"plus stays plus, escapes decode", "ref=$ref&status=paid&message=Approved+by%20bank&" + token, "payment", "paid",
         "PAYMENT $ref → paid", std::nullopt, std::string("Approved+by bank")},
        {"a bad escape", "ref=$ref&status=paid&message=%zz&" + token, "payment", "pending",
         "ERROR PAYMENT callback with unknown path: kiosk-mevo://payment?ref=$ref&status=paid&message=%zz&token=***"},
        {"bytes that are not UTF-8", "ref=$ref&status=paid&message=%FF&" + token, "payment", "pending",
         "ERROR PAYMENT callback with unknown path: "},
    };
    auto withRef = [](std::string text, const std::string& ref) {
        // The 4 is the length of "$ref". The search starts again from the beginning after each
        // replacement, so it ends only because a reference does not itself contain "$ref".
        for (auto at = text.find("$ref"); at != std::string::npos; at = text.find("$ref")) text.replace(at, 4, ref);
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each row starts out pending, and a reference found in the log belongs
        // to this row alone.
        const auto ref = pending().ref;
        vendrel.handleVendrelCallback("kiosk-mevo://" + c.host + "?" + withRef(c.query, ref));
        EXPECT_TRUE(log.waitFor(withRef(c.logged, ref))) << log.text();
        const auto session = payments->get(ref);
        EXPECT_EQ(session->status, c.status);
        EXPECT_EQ(session->last4, c.last4);
        if (c.message) {
            EXPECT_EQ(session->message, c.message);
        }
    }
    // Looks over the log of all the rows together, including those that print the refused link.
    EXPECT_EQ(log.text().find(kSharedToken), std::string::npos);
}

TEST_F(VendrelHandoffTest, ASecondFinalAnswerIsIgnored) {
    const auto ref = pending().ref;
    // Ends in "&status=" so that the two answers differ only in the word appended.
    const std::string link = "kiosk-mevo://payment?ref=" + ref + "&token=" + kSharedToken + "&status=";
    EXPECT_TRUE(vendrel.handleVendrelCallback(link + "paid"));
    // True means the answer was applied. The second one has a valid token but finds the session
    // already settled, so it returns false and the first result stands.
    EXPECT_FALSE(vendrel.handleVendrelCallback(link + "declined"));
    EXPECT_TRUE(log.waitFor("ERROR PAYMENT callback for unknown or settled ref " + ref + " (status declined) — ignored"));
    EXPECT_EQ(payments->get(ref)->status, "paid");
}

// A simulated result is just a callback link, handed to the same handler as a real one. It
// therefore needs the right token and a pending session too.
TEST_F(VendrelHandoffTest, SimulatedResultsTakeTheRealAnswersPath) {
    // The reference and token are escaped like any other value: "r 1&x" becomes r%201%26x and
    // "t+k" becomes t%2Bk. A paid link adds transaction, brand and digits, while a declined one
    // adds only a message.
    EXPECT_EQ(simulatedPaymentResultLink("r 1&x", "paid", "t+k"),
              "kiosk-mevo://payment?ref=r%201%26x&status=paid&token=t%2Bk&txn=pi_simulated&brand=visa&last4=4242");
    EXPECT_EQ(simulatedPaymentResultLink("r", "declined", "t"),
              "kiosk-mevo://payment?ref=r&status=declined&token=t&message=Simulated%20by%20operator");

    const auto approved = pending().ref;
    EXPECT_TRUE(vendrel.handleVendrelCallback(simulatedPaymentResultLink(approved, "paid", kSharedToken)));
    const auto paid = payments->get(approved);
    EXPECT_EQ(paid->status, "paid");
    EXPECT_EQ(paid->txn, "pi_simulated");
    EXPECT_EQ(paid->brand, "visa");
    EXPECT_EQ(paid->last4, "4242");
    EXPECT_EQ(paid->message, std::nullopt);
    EXPECT_TRUE(log.waitFor("PAYMENT " + approved + " → paid (…4242)"));

    const auto declined = pending().ref;
    EXPECT_TRUE(vendrel.handleVendrelCallback(simulatedPaymentResultLink(declined, "declined", kSharedToken)));
    EXPECT_EQ(payments->get(declined)->message, "Simulated by operator");
    EXPECT_EQ(payments->get(declined)->last4, std::nullopt);

    // Settled meanwhile, or a wrong token: not applied, and the caller hears so.
    EXPECT_FALSE(vendrel.handleVendrelCallback(simulatedPaymentResultLink(approved, "declined", kSharedToken)));
    const auto other = pending().ref;
    EXPECT_FALSE(vendrel.handleVendrelCallback(simulatedPaymentResultLink(other, "paid", "wrong")));
    EXPECT_TRUE(payments->get(other)->isPending());
    EXPECT_EQ(log.text().find(kSharedToken), std::string::npos);
}

// With no token stored, the callback itself causes one to be made and saved. A token made during
// the call cannot be the one the callback brought, so the answer is refused and the session is not
// paid.
TEST_F(VendrelHandoffTest, AFirstCallbackWithoutAStoredTokenMakesOneAndIsRefused) {
    ASSERT_TRUE(secrets->keychainDelete(kVendrelTokenAccount));
    const auto ref = pending().ref;
    vendrel.handleVendrelCallback("kiosk-mevo://payment?ref=" + ref + "&status=paid&token=");
    EXPECT_TRUE(log.waitFor("ERROR PAYMENT callback rejected: bad token"));
    const auto made = secrets->keychainLoad(kVendrelTokenAccount);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), 32u);
    // Once stored, the token is reused. A new one on each call would invalidate links already sent
    // out.
    EXPECT_EQ(vendrel.ensureVendrelToken(), *made);
}

TEST_F(VendrelHandoffTest, ATokenThatCannotBeStoredIsKeptForTheRunSoAnswersStillMatch) {
    auto refusing = std::make_shared<SecretStore>(std::make_unique<RefusingSecretBackend>());
    // Shares the payments and opener of the fixture but not its secret store, so the token set up
    // there plays no part.
    VendrelHandoff unsaved(payments, refusing, settings, opener);
    const auto session = pending();
    ASSERT_TRUE(unsaved.openVendrelCharge(session));
    const auto token = unsaved.ensureVendrelToken();
    EXPECT_NE(opener->links().back().find("token=" + token), std::string::npos);
    // The answer can match only if the token sent with the charge was remembered, since the store
    // kept nothing.
    unsaved.handleVendrelCallback("kiosk-mevo://payment?ref=" + session.ref + "&status=paid&token=" + token);
    EXPECT_EQ(payments->get(session.ref)->status, "paid");
    // The charge, the direct request and the callback all needed the token, but the failed save is
    // reported once.
    EXPECT_EQ(log.count("PAYMENT Vendrel token could not be saved"), 1);
}

// Refuses saves until told to keep them.
class RecoveringSecretBackend final : public SecretBackend {
public:
    bool accepting = false;
    Loaded load(const std::string& account) override {
        Loaded loaded;
        // Holds a single account and value, so a later save replaces the earlier one. Until a save
        // is accepted, the account name is empty and a lookup by a real name finds nothing.
        if (account == kept.first) loaded.bytes = kept.second;
        return loaded;
    }
    std::optional<std::string> save(const std::string& account, const std::string& value) override {
        if (!accepting) return "store refused";
        kept = {account, value};
        return std::nullopt;
    }
    std::optional<std::string> remove(const std::string&) override { return std::nullopt; }
    std::string description() const override { return "recovering"; }
    std::pair<std::string, std::string> kept;
};

TEST_F(VendrelHandoffTest, ATokenKeptInMemoryIsStoredOnceTheStoreAcceptsIt) {
    auto backend = std::make_unique<RecoveringSecretBackend>();
    // The pointer is taken before ownership moves to the store, and it stays valid only as long as
    // that store lives.
    auto* control = backend.get();
    auto recovering = std::make_shared<SecretStore>(std::move(backend));
    VendrelHandoff handoff(payments, recovering, settings, opener);
    const auto token = handoff.ensureVendrelToken();
    EXPECT_EQ(handoff.ensureVendrelToken(), token);
    EXPECT_FALSE(recovering->keychainLoad(kVendrelTokenAccount));
    control->accepting = true;
    // This call retries the save. It must store the token already handed out, because a fresh one
    // would no longer match charges in progress.
    EXPECT_EQ(handoff.ensureVendrelToken(), token);
    EXPECT_EQ(recovering->keychainLoad(kVendrelTokenAccount), token);
    EXPECT_EQ(handoff.ensureVendrelToken(), token);
    // Two calls met the refusal, but only the first logged it.
    EXPECT_EQ(log.count("PAYMENT Vendrel token could not be saved"), 1);
    EXPECT_EQ(log.text().find(token), std::string::npos);
}

TEST_F(VendrelHandoffTest, RecoveryProbesEveryPendingChargeOnlyWhilePaymentsAreOn) {
    const auto first = pending().ref;
    const auto second = pending().ref;
    const auto settled = pending().ref;
    // A settled session must be left out of the probing, which is why the log speaks of 2 charges
    // although three were created.
    payments->resolve(settled, "paid", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    vendrel.recoverVendrelCharges();
    EXPECT_TRUE(opener->links().empty());

    // A setting is written successfully when set returns nothing, hence the negated assertion.
    // Before this line payments are off and recovery sends no links.
    ASSERT_FALSE(settings->set("featurePayments", true));
    vendrel.recoverVendrelCharges();
    EXPECT_TRUE(log.waitFor("PAYMENT recovery: probing 2 pending charge(s) after restart"));
    auto links = opener->links();
    // The order of the probes is not part of the contract, so both lists are sorted before they
    // are compared.
    std::sort(links.begin(), links.end());
    auto expected = std::vector<std::string>{"zema-vendrel://status?ref=" + first + "&token=" + kSharedToken,
                                             "zema-vendrel://status?ref=" + second + "&token=" + kSharedToken};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(links, expected);
    EXPECT_TRUE(log.waitFor("PAYMENT " + first + " status-probe → Vendrel"));
}

TEST(CallbackLinkTest, MaskingHidesEveryTokenValue) {
    // The name is decoded before it is compared, so %74oken counts as token and is masked with its
    // spelling kept. The name must match in full, which leaves tokens=x alone.
    EXPECT_EQ(maskedLink("kiosk-mevo://payment?token=abc&ref=R&%74oken=def&tokens=x#f"),
              "kiosk-mevo://payment?token=***&ref=R&%74oken=***&tokens=x#f");
    EXPECT_EQ(maskedLink("kiosk-mevo://payment/path"), "kiosk-mevo://payment/path");
    EXPECT_FALSE(parseCallbackLink("payment?ref=R"));
    // The path after the host is ignored, and the fragment is cut off before the items are read,
    // so ref is "R" and not "R#frag".
    EXPECT_EQ(parseCallbackLink("kiosk-mevo://result/any/path?ref=R#frag")->host, "result");
    EXPECT_EQ(parseCallbackLink("kiosk-mevo://result/any/path?ref=R#frag")->item("ref"), "R");
}

}  // namespace
}  // namespace mevo
