/*
 * Checks how replies from the registration server are turned into records, and how a VerifyResult
 * is written as JSON. The read functions take the raw reply text and return an optional, which is
 * empty when the text or an element in it does not fit. Unknown keys are skipped, but a wrong type
 * in a known key is not forgiven.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/RegistrationRecords.h"
#include "models/RegistrationServerRecords.h"

namespace mevo {
namespace {

TEST(RegistrationServerRecordsTest, ReadsTheServersKeysAndIgnoresTheRest) {
    const auto list = readRegistrationList(R"([{"id": 7, "first_name": "Ada", "last_name": null, "email": "a@b.c",
        "phone": "555", "code": "PX", "status": "previewing", "reservation_time": "2026-03-05T18:00",
        "created_at": "2026-03-01", "updated_at": "2026-03-05", "notes": {"any": [1]}}, {"id": 8.0}])");
    ASSERT_TRUE(list);
    // The null last_name becomes an absent value. The second element carries only an id, written
    // as 8.0, which reads as the integer 8 because it has no fraction; 1.5 is refused in the next
    // test.
    RegRecord first{7, "Ada", std::nullopt, "a@b.c", "555", "PX", "previewing", "2026-03-05T18:00", "2026-03-01", "2026-03-05"};
    RegRecord second;
    second.id = 8;
    EXPECT_EQ(*list, (std::vector<RegRecord>{first, second}));

    EXPECT_EQ(readOrder(R"({"id": 3, "total": 9})"), OrderRecord{3});
    const auto lines = readOrderPackages(
        R"([{"title": "Pack", "price": 9.5, "is_addon": false, "is_pos_line": true, "extra_package_source": "x"}])");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<OrderPackageRecord>{{"Pack", std::nullopt, 9.5, false, true, std::nullopt, "x"}}));
}

TEST(RegistrationServerRecordsTest, OneBadElementFailsTheWholeReply) {
    const std::vector<std::string> badLists{
        R"([{"id": 1}, {"first_name": "No id"}])",
        R"([{"id": "1"}])",
        R"([{"id": 1.5}])",
        R"([{"id": 1, "phone": 5550001234}])",
        R"([{"id": 1}, null])",
        R"({"id": 1})",
        "",
        "[",
    };
    for (const auto& body : badLists) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(readRegistrationList(body));
    }
    // In order: is_addon missing, price as a string, is_addon as a number, title missing. No
    // conversion between types is tried.
    const std::vector<std::string> badLines{
        R"([{"title": "T", "price": 1}])",
        R"([{"title": "T", "price": "1", "is_addon": false}])",
        R"([{"title": "T", "price": 1, "is_addon": 0}])",
        R"([{"price": 1, "is_addon": false}])",
    };
    for (const auto& body : badLines) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(readOrderPackages(body));
    }
    EXPECT_FALSE(readOrder(R"({"order": 3})"));
    EXPECT_FALSE(readRegistration("[]"));
    // An empty list is a successful read holding no records, which callers can tell apart from the
    // empty optional of a failed read.
    EXPECT_EQ(readRegistrationList("[]"), std::vector<RegRecord>{});
}

TEST(RegistrationServerRecordsTest, AVerifyResultLeavesOutWhatANonMatchLacks) {
    EXPECT_EQ(VerifyResult::notMatched().toJson(), (nlohmann::json{{"matched", false}}));
    // A match without packages still writes an empty array, so the key is present for a match.
    EXPECT_EQ(VerifyResult::match("PX", {}).toJson(),
              (nlohmann::json{{"matched", true}, {"code", "PX"}, {"packages", nlohmann::json::array()}}));
    const auto match = VerifyResult::match("PX", {{"Pack", "", 9.5, true}});
    EXPECT_EQ(VerifyResult::fromJson(match.toJson()), match);
}

}  // namespace
}  // namespace mevo
