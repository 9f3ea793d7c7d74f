/*
 * Pins the JSON contract of the reply and request records: their key names, which fields may be
 * absent and which mistakes are refused. Replies go through toJson, or HTTPResponse::json for a
 * whole body, and come back through wire::read. Request bodies start as raw text and go through
 * wire::readBody. Comparing with literal JSON catches renamed or swapped keys, while the round
 * trips catch fields that one direction forgets.
 */
#include <gtest/gtest.h>

#include "models/AcknowledgementRecords.h"
#include "models/DeviceRecords.h"
#include "models/HeroAndDomainRecords.h"
#include "models/RevenueDayRecords.h"
#include "models/SalesRecords.h"
#include "models/StatusResponse.h"
#include "server/http/HTTPResponse.h"

namespace mevo {
namespace {

using namespace mevo::http;

using json = nlohmann::json;

// Parses into ordered_json because plain nlohmann::json sorts its keys, which would make every
// body look alphabetical whatever order the text has.
std::vector<std::string> keysInOrder(const std::string& body) {
    const auto parsed = nlohmann::ordered_json::parse(body);
    std::vector<std::string> keys;
    for (const auto& [key, value] : parsed.items()) keys.push_back(key);
    return keys;
}

TEST(ApiResponseRecordsTest, SalesOfADayWithoutJobsHasEveryKeyAndEmptyLists) {
    const auto reply = HTTPResponse::json(SalesResponse{"2025-03-05", {}, {}, {}, {}});
    // The body's text must list its keys alphabetically. "byKiosk" comes before
    // "byKioskAndProduct" because a prefix sorts ahead of the longer word.
    EXPECT_EQ(keysInOrder(*reply.body), (std::vector<std::string>{"byKiosk", "byKioskAndProduct", "byProduct", "date", "totals"}));
    // This comparison ignores key order and checks the values: a day without jobs gives four empty
    // lists, not missing keys or nulls.
    EXPECT_EQ(json::parse(*reply.body), json({{"byKiosk", json::array()}, {"byKioskAndProduct", json::array()},
                                              {"byProduct", json::array()}, {"date", "2025-03-05"}, {"totals", json::array()}}));
}

TEST(ApiResponseRecordsTest, RecordsRoundTripWithTheirKeys) {
    const SalesResponse sales{"2025-03-05",
                              {{"K1", 4}},
                              {{"P1", "pkg", 2}},
                              {{"K1", "P1", 2}},
                              {{"local", 3}, {"remote", 1}}};
    // The row P1, pkg, 2 must land on plu, packageId and count in that order. Two swapped text
    // keys would still survive the round trip below, so the names are checked here.
    EXPECT_EQ(sales.toJson()["byProduct"][0], json({{"count", 2}, {"packageId", "pkg"}, {"plu", "P1"}}));
    EXPECT_EQ(wire::read<SalesResponse>(sales.toJson()), sales);

    const DailyTotalsResponse daily{"2025-03-01", "2025-03-02", {{"2025-03-01", 1, 2}}};
    EXPECT_EQ(wire::read<DailyTotalsResponse>(daily.toJson()), daily);
    const DailyRevenueResponse revenue{{{"2025-03-01", 3, 42.5}}};
    // In these brace lists, pairs that start with a string become an object, and the extra pair of
    // braces around them makes a list of one. Removing a level would change the expected JSON.
    EXPECT_EQ(revenue.toJson(), json({{"days", {{{"date", "2025-03-01"}, {"orders", 3}, {"revenue", 42.5}}}}}));
    EXPECT_EQ(wire::read<DailyRevenueResponse>(revenue.toJson()), revenue);
    const TopCodeEntry code{"ABC", 7, 1};
    EXPECT_EQ(wire::read<TopCodeEntry>(code.toJson()), code);
    const SessionSummaryAck ack{true, "S-1"};
    EXPECT_EQ(ack.toJson(), json({{"sessionId", "S-1"}, {"success", true}}));
    const DisplaysResponse displays{{{"HDMI-1", 1920, 1080, true}}};
    EXPECT_EQ(displays.toJson(), json({{"displays", {{{"height", 1080}, {"isMain", true}, {"name", "HDMI-1"}, {"width", 1920}}}}}));
    EXPECT_EQ(wire::read<DisplaysResponse>(displays.toJson()), displays);
    // An empty configured name and a false flag are real values and must both be written. Only an
    // absent optional may lose its key.
    const PrintersResponse printers{{"Receipt-1"}, "", false};
    EXPECT_EQ(printers.toJson(), json({{"configured", ""}, {"enabled", false}, {"printers", {"Receipt-1"}}}));
    EXPECT_EQ(DomainHitResponse{{"@gmail.com"}}.toJson(), json({{"sortedDomains", {"@gmail.com"}}}));
}

TEST(ApiResponseRecordsTest, AMissingRequiredFieldOrWrongKindFailsTheWholeRecord) {
    // Three of the five required fields are missing, and the read throws instead of filling in
    // empty lists.
    EXPECT_THROW(wire::read<SalesResponse>(json({{"date", "d"}, {"byKiosk", json::array()}})), wire::ReadError);
    // A count of 1.5 is refused, not cut to 1. The next body shows that the text "true" is not
    // taken for a boolean either.
    EXPECT_THROW(wire::read<TopCodeEntry>(json({{"code", "A"}, {"searches", 1.5}, {"orders", 1}})), wire::ReadError);
    EXPECT_THROW(wire::read<EventResponse>(json({{"success", "true"}, {"recorded", 1}})), wire::ReadError);
}

TEST(ApiResponseRecordsTest, RequestRecordsDecodeOptionalsAsAbsentAndIgnoreUnknownKeys) {
    // Three ways to send the optional field: left out, null and given. The first two must give
    // equal records. The required code has no such freedom, as the throwing case shows.
    EXPECT_EQ(wire::readBody<HeroOverrideRequest>(R"({"code": "ABC"})"), (HeroOverrideRequest{"ABC", std::nullopt}));
    EXPECT_EQ(wire::readBody<HeroOverrideRequest>(R"({"code": "ABC", "imageId": null})"), (HeroOverrideRequest{"ABC", std::nullopt}));
    EXPECT_EQ(wire::readBody<HeroOverrideRequest>(R"({"code": "ABC", "imageId": "i1"})"), (HeroOverrideRequest{"ABC", "i1"}));
    EXPECT_THROW(wire::readBody<HeroOverrideRequest>(R"({"imageId": "i1"})"), wire::ReadError);
    // The unknown "mood" is skipped, so a client may send extra keys without being refused.
    EXPECT_EQ(wire::readBody<VideoHeroRequest>(R"({"code": "C", "image": "b64", "mood": "sunny"})"),
              (VideoHeroRequest{"C", "b64", std::nullopt}));
    EXPECT_EQ(wire::readBody<VideoHeroRequest>(R"({"code": "C", "image": "b64", "kioskId": "K2"})").kioskId, "K2");
    EXPECT_THROW(wire::readBody<VideoHeroRequest>(R"({"code": "C"})"), wire::ReadError);
    EXPECT_EQ(wire::readBody<DomainHitRequest>(R"({"domain": "@gmail.com", "count": 3})").domain, "@gmail.com");
}

TEST(ApiResponseRecordsTest, StatusLeavesAbsentOptionalsOut) {
    // Fields not set below keep their defaults, and the three keys checked as missing belong to
    // optionals that are still absent.
    StatusResponse status;
    status.name = "ZEMA Kiosk Mevo";
    status.version = "1.0.0";
    status.zemaVersion = "1.6.5";
    status.uptime = 1.25;
    status.printCountsByKiosk = {{"K1", 2}};
    status.printCountTotal = 2;
    status.allowBrowse = false;
    // An empty PIN counts as present, so its key must appear with "" while the untouched
    // staffBrowsePin stays out.
    status.staffReprintPin = "";
    status.domainConfig = DomainConfig{"static", 1, {"@a.com"}, {}, "uk"};
    const auto written = status.toJson();
    EXPECT_FALSE(written.contains("storeNumber"));
    EXPECT_FALSE(written.contains("staffBrowsePin"));
    EXPECT_FALSE(written.contains("featurePayments"));
    EXPECT_EQ(written["staffReprintPin"], "");
    // 1.25 has an exact binary form, so comparing with == is reliable here.
    EXPECT_EQ(written["uptime"], 1.25);
    EXPECT_EQ(wire::read<StatusResponse>(written), status);
}

}  // namespace
}  // namespace mevo
