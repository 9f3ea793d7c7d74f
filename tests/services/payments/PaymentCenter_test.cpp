/*
 * Checks the life of a payment session from creation through settlement or timeout to removal, and
 * its copy in a JSON file. Tests act on a PaymentCenter in a temporary folder under a hand-moved
 * clock, then look at its answers, at the log or at a second centre built on the same folder.
 * Several depend on which calls run an expiry pass: get does, while pendingRefs and resolve do
 * not. Others damage or block the file to show what survives in memory.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "services/payments/PaymentCenter.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;

class PaymentCenterTest : public ::testing::Test {
protected:
    // Each call builds a separate centre. Two of them share only the folder and the clock, so what
    // the second one knows has come from the file.
    std::shared_ptr<PaymentCenter> centre() { return std::make_shared<PaymentCenter>(folder(), clock); }
    std::filesystem::path folder() const { return home.paths().supportDirectory(); }
    std::filesystem::path file() const { return folder() / "payment_sessions.json"; }

    testing::LogCapture log;
    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
};

TEST_F(PaymentCenterTest, ReferencesKeepTheKiosksLettersAndDigitsAndNeverRepeat) {
    auto payments = centre();
    // The space and the "!" drop out of "Kiosk 7!", the middle number is the clock's time in
    // milliseconds, and four hex digits end the reference.
    const std::regex form(R"(PAY-Kiosk7-1741183629000-[0-9A-F]{4})");
    const auto first = payments->create("Kiosk 7!", std::nullopt, 100, 0, "usd");
    // The clock has not moved, so only the hex ending can keep this reference apart from the
    // first.
    const auto second = payments->create("Kiosk 7!", std::nullopt, 100, 0, "usd");  // same millisecond
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(std::regex_match(first->ref, form)) << first->ref;
    EXPECT_NE(first->ref, second->ref);
    // Nothing in this kiosk name is a letter or digit, which leaves its part empty and two dashes
    // in a row.
    const auto bare = payments->create("-- //", std::nullopt, 100, 0, "usd");
    EXPECT_EQ(bare->ref.rfind("PAY--1741183629000-", 0), 0u) << bare->ref;
    EXPECT_EQ(bare->status, "pending");
    EXPECT_EQ(bare->createdAt, 1741183629.0);
}

TEST_F(PaymentCenterTest, ASessionIsSettledOnceAndTimesOutAfterTenMinutes) {
    auto payments = centre();
    const auto paid = payments->create("K", std::string("AB12"), 1235, 0, "usd");
    EXPECT_TRUE(payments->resolve(paid->ref, "paid", std::string("t1"), std::string("visa"), std::string("4242"), std::nullopt));
    // The first result stands: a second one for the same reference returns false and leaves the
    // status at "paid".
    EXPECT_FALSE(payments->resolve(paid->ref, "declined", std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_FALSE(payments->resolve("PAY-unknown", "paid", std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(payments->get(paid->ref)->status, "paid");
    EXPECT_EQ(payments->get(paid->ref)->last4, "4242");

    const auto late = payments->create("K", std::nullopt, 500, 0, "usd");
    clock->advance(601s);
    // Until an expiry pass runs, the pending session is still listed as pending.
    EXPECT_EQ(payments->pendingRefs().size(), 1u);
    // This get runs the expiry pass: at 601 seconds the session is past its ten minutes and turns
    // to "timeout", after which a payment for it is refused.
    const auto timedOut = payments->get(late->ref);
    EXPECT_EQ(timedOut->status, "timeout");
    EXPECT_EQ(timedOut->message, "No response from ZEMA Vendrel");
    EXPECT_FALSE(payments->resolve(late->ref, "paid", std::nullopt, std::nullopt, std::nullopt, std::nullopt));

    // Settled sessions stay an hour.
    clock->advance(59min - 601s);
    EXPECT_TRUE(payments->get(paid->ref));
    // Now 61 minutes after creation both sessions are gone. The late one timed out only at 601
    // seconds, about 51 minutes ago, so the hour runs from creation and not from settlement.
    clock->advance(2min);
    EXPECT_FALSE(payments->get(paid->ref));
    EXPECT_FALSE(payments->get(late->ref));
}

TEST_F(PaymentCenterTest, ASettlementArrivingLateIsTakenWhenNoExpiryPassRanBetween) {
    auto payments = centre();
    const auto session = payments->create("K", std::nullopt, 500, 0, "usd");
    clock->advance(601s);
    // Resolve does not check the age itself, so a session past ten minutes but still marked
    // pending accepts the payment.
    EXPECT_TRUE(payments->resolve(session->ref, "paid", std::nullopt, std::nullopt, std::nullopt, std::nullopt));
}

TEST_F(PaymentCenterTest, ANewCentreOnTheSameFolderKnowsTheSessions) {
    std::string pendingRef;
    {
        // The block ends the first centre's life, so the one made below has only the file to go
        // by.
        auto payments = centre();
        pendingRef = payments->create("K", std::string("AB12"), 1235, 100, "eur")->ref;
        payments->setPaymentIntent(pendingRef, "pi_9");
        const auto paid = payments->create("K", std::nullopt, 100, 0, "usd")->ref;
        payments->resolve(paid, "paid", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    // Only the owner may read or write the sessions file; a bit for group or others fails this.
    EXPECT_EQ(std::filesystem::status(file()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    auto again = centre();
    const auto session = again->get(pendingRef);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->code, "AB12");
    EXPECT_EQ(session->taxCents, 100);
    EXPECT_EQ(session->currency, "eur");
    EXPECT_EQ(again->list().size(), 2u);
    // Of the two sessions only the unsettled one is listed, paired with the intent set before the
    // reload.
    EXPECT_EQ(again->pendingPaymentIntents(), (std::vector<std::pair<std::string, std::string>>{{pendingRef, "pi_9"}}));
}

TEST_F(PaymentCenterTest, AnUnreadableFileIsSetAsideAndTheCentreStartsEmpty) {
    std::filesystem::create_directories(folder());
    // A session without createdAt is valid JSON but makes the file count as unreadable.
    const std::string noCreatedAt =
        R"({"PAY-K-1-AAAA":{"ref":"PAY-K-1-AAAA","kioskId":"K","amountCents":100,"taxCents":0,"currency":"usd","status":"paid"}})";
    // The write returns something that tests false on success, hence ASSERT_FALSE.
    ASSERT_FALSE(writeFileAtomically(file(), noCreatedAt));
    auto payments = centre();
    EXPECT_TRUE(payments->list().empty());
    EXPECT_TRUE(log.waitFor("ERROR PAYMENT sessions file " + file().string() + " is unreadable; kept as "));
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        if (entry.path().filename().string().rfind("payment_sessions.json.unreadable-", 0) == 0) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u);
    // The damaged content must survive byte for byte under its new name, so that it can still be
    // inspected.
    EXPECT_EQ(readFile(kept[0]), noCreatedAt);
    ASSERT_TRUE(payments->create("K", std::nullopt, 100, 0, "usd"));
    // The new file holds just the session created after the fresh start, with nothing carried over
    // from the damaged one.
    EXPECT_EQ(readPaymentSessions(*readFile(file())).size(), 1u);
}

TEST_F(PaymentCenterTest, ASessionThatCannotBeSavedIsNotKept) {
    // A plain file where the folder should be: nothing can be written below it.
    std::filesystem::create_directories(folder().parent_path());
    ASSERT_FALSE(writeFileAtomically(folder(), "not a folder"));
    auto payments = centre();
    // A session that cannot be written is refused outright and does not linger in the list.
    EXPECT_FALSE(payments->create("K", std::nullopt, 100, 0, "usd"));
    EXPECT_TRUE(payments->list().empty());
    EXPECT_TRUE(log.waitFor("ERROR PAYMENT sessions file could not be saved: "));
}

TEST_F(PaymentCenterTest, AFailedSaveOfASettlementKeepsMemory) {
    auto payments = centre();
    const auto session = payments->create("K", std::nullopt, 100, 0, "usd");
    // The folder gives way to a plain file: every later save fails.
    std::filesystem::remove_all(folder());
    ASSERT_FALSE(writeFileAtomically(folder(), "not a folder"));
    // Unlike creation, a settlement holds even when its save fails: resolve still returns true and
    // memory says "paid", while the failure is logged.
    EXPECT_TRUE(payments->resolve(session->ref, "paid", std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(payments->get(session->ref)->status, "paid");
    EXPECT_TRUE(log.waitFor("ERROR PAYMENT sessions file could not be saved: "));
}

TEST_F(PaymentCenterTest, EightThreadsResolvingOneReferenceSettleItOnce) {
    auto payments = centre();
    const auto ref = payments->create("K", std::nullopt, 100, 0, "usd")->ref;
    std::atomic<int> wins = 0;
    // The latch holds all eight threads until the last has arrived, so that their resolve calls
    // overlap as much as possible.
    std::latch together(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            together.arrive_and_wait();
            // Each thread offers a different status, so the stored value shows which one won.
            if (payments->resolve(ref, "status-" + std::to_string(i), std::nullopt, std::nullopt, std::nullopt, std::nullopt)) ++wins;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wins.load(), 1);
    EXPECT_EQ(centre()->get(ref)->status, payments->get(ref)->status);  // the file agrees with memory
}

}  // namespace
}  // namespace mevo
