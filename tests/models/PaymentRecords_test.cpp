/*
 * Checks how payment amounts, request bodies and stored sessions pass between JSON and C++ values.
 * Requests and replies carry amounts as doubles while sessions hold whole cents, so the rounding
 * and the tax limits are tested apart from the JSON. Reading is strict and reports failure by
 * throwing wire::ReadError, and records that do read must come back equal after being written
 * again.
 */
#include <gtest/gtest.h>

#include <string>

#include "models/PaymentRecords.h"
#include "models/PaymentSession.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

TEST(PaymentRecordsTest, AmountsBecomeWholeCentsOnTheDoublesAsTheyAre) {
    struct Case {
        double amount;
        std::int64_t cents;
    };
    // Halves round away from zero: 0.005 gives 1 and -0.005 gives -1. The binary value decides,
    // not the decimal text: 1.005 is stored slightly below itself and gives 100, while 12.345
    // times 100 is 1234.5 and gives 1235.
    const Case cases[] = {
        {0.004, 0}, {0.005, 1}, {1.005, 100}, {12.345, 1235}, {2.345, 235}, {-0.005, -1}, {-3, -300}, {1e9, 100000000000},
    };
    for (const auto& c : cases) EXPECT_EQ(toCents(c.amount), c.cents) << c.amount;
}

TEST(PaymentRecordsTest, TaxIsHeldBetweenNothingAndTheAmount) {
    EXPECT_EQ(taxCentsFor(std::nullopt, 1000), 0);
    // A tax of 20.00 would be 2000 cents, so it is cut to the amount of 1000; a negative tax is
    // raised to 0.
    EXPECT_EQ(taxCentsFor(20.0, 1000), 1000);
    EXPECT_EQ(taxCentsFor(-1.0, 1000), 0);
    EXPECT_EQ(taxCentsFor(0.0, 1000), 0);
    EXPECT_EQ(taxCentsFor(1.5, 1000), 150);
    EXPECT_EQ(currencyCodeFor(std::nullopt), "usd");
    EXPECT_EQ(currencyCodeFor(std::string("EUR")), "eur");
}

TEST(PaymentRecordsTest, StartRequestsReadStrictly) {
    // These two ids lie on either side of the length limit: 1024 characters read, 1025 do not.
    const std::string longId(1025, 'k');
    const std::string fitId(1024, 'k');
    struct Case {
        std::string body;
        bool reads;
    };
    const Case cases[] = {
        {R"({"kioskId":"K","amount":12.345})", true},
        {R"({"kioskId":"K","amount":12,"tax":1,"currency":"EUR","code":"AB","items":[{"itemID":"P","desc":"Print","qty":-1,"unitPrice":2.5,"taxable":true}]})", true},
        {R"({"kioskId":"K"})", false},
        {R"({"kioskId":"K","amount":"12"})", false},
        {R"({"kioskId":"K","amount":1e10})", false},
        {R"({"kioskId":"K","amount":1e300})", false},
        {R"({"kioskId":"K","amount":1,"tax":1e300})", false},
        {R"({"kioskId":"K","amount":1,"items":[{"itemID":"P"}]})", false},
        {R"({"amount":1})", false},
        {R"("x")", false},
        {R"({"kioskId":")" + longId + R"(","amount":1})", false},
        {R"({"kioskId":")" + fitId + R"(","amount":1})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 120));
        if (c.reads) {
            const auto request = wire::readBody<PaymentStartRequest>(c.body);
            // The reread request must equal the first, so write may not lose or alter a field.
            EXPECT_EQ(wire::readBody<PaymentStartRequest>(wire::write(request).dump()), request);
        } else {
            EXPECT_THROW(wire::readBody<PaymentStartRequest>(c.body), wire::ReadError);
        }
    }
}

TEST(PaymentRecordsTest, PairRequestsNeedACodeAndABoundedKioskId) {
    // The code is text, which keeps its leading zero; a JSON number is refused and not converted.
    EXPECT_EQ(wire::readBody<PairRequest>(R"({"code":"012345"})"), (PairRequest{"012345", std::nullopt}));
    EXPECT_THROW(wire::readBody<PairRequest>("{}"), wire::ReadError);
    EXPECT_THROW(wire::readBody<PairRequest>(R"({"code":12345})"), wire::ReadError);
    EXPECT_THROW(wire::readBody<PairRequest>(R"({"code":"1","kioskId":")" + std::string(1025, 'k') + "\"}"),
                 wire::ReadError);
}

TEST(PaymentRecordsTest, StatusRepliesLeaveOutWhatTheSessionLacks) {
    PaymentStatusResponse reply;
    reply.ref = "PAY-K-1-AB12";
    reply.status = "pending";
    reply.amount = 12.345;
    // nlohmann sorts object keys, hence amount before ref. A member without a value is left out
    // and not written as null.
    EXPECT_EQ(wire::write(reply).dump(), R"({"amount":12.345,"ref":"PAY-K-1-AB12","status":"pending"})");
}

TEST(PaymentRecordsTest, SessionsFileNeedsEveryRequiredMemberOfEverySession) {
    const std::string good =
        R"({"PAY-K-1-AB12":{"ref":"PAY-K-1-AB12","kioskId":"K","amountCents":1235,"taxCents":0,"currency":"usd","status":"pending","createdAt":1741183629.5,"pi":"pi_1","extra":1}})";
    const auto sessions = readPaymentSessions(good);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions.at("PAY-K-1-AB12").pi, "pi_1");
    EXPECT_EQ(readPaymentSessions(writePaymentSessions(sessions)), sessions);
    EXPECT_EQ(writePaymentSessions(sessions).find(' '), std::string::npos);  // compact

    for (const char* member : {"ref", "kioskId", "amountCents", "taxCents", "currency", "status", "createdAt"}) {
        // A fresh parse in each pass leaves exactly one member out; with a shared document the
        // first removal would make the later passes throw regardless.
        auto json = nlohmann::json::parse(good);
        json["PAY-K-1-AB12"].erase(member);
        EXPECT_THROW(readPaymentSessions(json.dump()), wire::ReadError) << member;
    }
}

}  // namespace
}  // namespace mevo
