/*
 * Checks that a receipt body read from JSON into ReceiptData writes back unchanged, and that a
 * missing field or an oversized value is refused. The refusal tests mainly take one valid body,
 * change a single part and read it again through wire::read, so a ReadError points to that change.
 */
#include <gtest/gtest.h>

#include <string>

#include "models/ReceiptRecords.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

// Builds a fresh body on each call, so a test can erase or replace keys freely. The integer
// discount would still equal a 0.0 written back, because the JSON library compares numbers by
// value.
json receiptBody() {
    return {{"orderId", "A1"},     {"code", "ABC"},  {"date", "2026-05-01"},
            {"locationName", "Pier"}, {"items", json::array({{{"name", "4x6"}, {"price", "$5.00"}}})},
            {"discount", 0},       {"tax", 0.5},     {"total", 5.5},
            {"footer", ""}};
}

TEST(ReceiptRecordsTest, EveryFieldReadsAndWritesBack) {
    const auto receipt = wire::read<ReceiptData>(receiptBody());
    EXPECT_EQ(receipt.orderId, "A1");
    ASSERT_EQ(receipt.items.size(), 1u);
    EXPECT_EQ(receipt.items[0].price, "$5.00");
    EXPECT_EQ(receipt.total, 5.5);
    EXPECT_EQ(receipt.toJson(), receiptBody());
    EXPECT_EQ(ReceiptResponse({true, "Receipt printed"}).toJson(), json({{"message", "Receipt printed"}, {"success", true}}));
}

TEST(ReceiptRecordsTest, EveryFieldIsRequired) {
    const auto full = receiptBody();
    for (const auto& [key, value] : full.items()) {
        SCOPED_TRACE(key);
        auto body = full;
        body.erase(key);
        EXPECT_THROW(wire::read<ReceiptData>(body), wire::ReadError);
    }
    // The loop above erases top-level keys only, so a key inside a list entry needs its own check.
    auto noPrice = receiptBody();
    noPrice["items"][0].erase("price");
    EXPECT_THROW(wire::read<ReceiptData>(noPrice), wire::ReadError);
}

TEST(ReceiptRecordsTest, WhatOnePeerCanMakeItHoldIsBounded) {
    const std::string longId(wire::kMaxIdentifierBytes + 1, 'x');
    struct Case {
        const char* what;
        const char* key;
        json value;
    };
    json items = json::array();
    // The <= is deliberate: it builds kMaxListEntries + 1 entries, one more than may be held.
    for (std::size_t i = 0; i <= wire::kMaxListEntries; ++i) items.push_back({{"name", "a"}, {"price", "b"}});
    // The negative discount shows that the size of a number is bounded on both sides of zero.
    const Case cases[] = {
        {"order id over the limit", "orderId", longId},
        {"code over the limit", "code", longId},
        {"total too large", "total", 1.5e9},
        {"discount too large", "discount", -2e9},
        {"tax too large", "tax", 1e300},
        {"too many items", "items", items},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto body = receiptBody();
        body[c.key] = c.value;
        EXPECT_THROW(wire::read<ReceiptData>(body), wire::ReadError);
    }
    // Not finite: JSON cannot write it, but a body can spell one.
    EXPECT_THROW(wire::readBody<ReceiptData>(R"({"orderId":"A1","code":"","date":"","locationName":"","items":[],
        "discount":0,"tax":0,"total":1e999,"footer":""})"), wire::ReadError);
    auto atTheLimits = receiptBody();
    // The identifier limit is inclusive: exactly kMaxIdentifierBytes bytes pass, while the one
    // byte more in longId is refused.
    atTheLimits["orderId"] = std::string(wire::kMaxIdentifierBytes, 'x');
    atTheLimits["total"] = 1e9;
    EXPECT_NO_THROW(wire::read<ReceiptData>(atTheLimits));
}

}  // namespace
}  // namespace mevo
