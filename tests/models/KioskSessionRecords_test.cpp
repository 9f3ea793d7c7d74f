/*
 * Covers the JSON exchanged in a kiosk session: the report of what a kiosk shows, the
 * acknowledgement that can carry a command back, and the settings reply. Reports are decoded from
 * variations of one full body, while acknowledgements are checked in both directions against the
 * same expected JSON. Across the three records an absent optional is left out of the output, and a
 * missing required key or a wrong value type raises wire::ReadError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "models/KioskSessionAck.h"
#include "models/KioskSessionReport.h"
#include "models/KioskSettingsResponse.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

TEST(KioskSessionReportTest, DecodingTable) {
    const json item = {{"name", "4x6"}, {"quantity", 2}, {"price", 4.5}};
    // The whole number 9 for total is accepted and compared below as 9.0, whereas quantity has to
    // be an integer.
    const json full = {{"kioskId", "K"}, {"code", "ABC"}, {"screen", "cart"}, {"items", {item}}, {"total", 9}};
    struct Case {
        const char* name;
        json body;
        std::function<void(const KioskSessionReport&)> check;  // empty: the body must fail
    };
    // Both helpers change a copy and leave full intact, so each row differs from the valid body by
    // a single key.
    const auto without = [&](const char* key) {
        auto copy = full;
        copy.erase(key);
        return copy;
    };
    const auto with = [&](const char* key, json value) {
        auto copy = full;
        copy[key] = std::move(value);
        return copy;
    };
    // An empty kioskId is accepted because only presence and type are checked at this level. Null
    // stands for absent on the optional code, but on the required screen it fails. A quantity of
    // 1.5 is refused, not cut to 1.
    const Case cases[] = {
        {"everything", full,
         [](const KioskSessionReport& r) {
             EXPECT_EQ(r, (KioskSessionReport{"K", "ABC", "cart", {{"4x6", 2, 4.5}}, 9.0}));
         }},
        {"code null is absent", with("code", nullptr), [](const KioskSessionReport& r) { EXPECT_EQ(r.code, std::nullopt); }},
        {"code missing is absent", without("code"), [](const KioskSessionReport& r) { EXPECT_EQ(r.code, std::nullopt); }},
        {"empty cart", with("items", json::array()), [](const KioskSessionReport& r) { EXPECT_TRUE(r.items.empty()); }},
        {"empty kiosk id", with("kioskId", ""), [](const KioskSessionReport& r) { EXPECT_EQ(r.kioskId, ""); }},
        {"without screen", without("screen"), {}},
        {"without items", without("items"), {}},
        {"without total", without("total"), {}},
        {"without kioskId", without("kioskId"), {}},
        {"screen null", with("screen", nullptr), {}},
        {"total as text", with("total", "9"), {}},
        {"fractional quantity", with("items", {{{"name", "x"}, {"quantity", 1.5}, {"price", 1}}}), {}},
        {"item without price", with("items", {{{"name", "x"}, {"quantity", 1}}}), {}},
        {"not an object", json::array(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.check) {
            c.check(KioskSessionReport::fromJson(c.body));
        } else {
            EXPECT_THROW(KioskSessionReport::fromJson(c.body), wire::ReadError);
        }
    }
}

TEST(KioskSessionReportTest, RoundTripsAndLeavesAnAbsentCodeOut) {
    const KioskSessionReport report{"K", std::nullopt, "home", {{"Print", 3, 1.25}}, 3.75};
    const auto written = report.toJson();
    // With code unset the key must vanish; a null would also read back as absent, so the round
    // trip at the end could not tell the difference.
    EXPECT_FALSE(written.contains("code"));
    EXPECT_EQ(written.at("items").at(0), (json{{"name", "Print"}, {"quantity", 3}, {"price", 1.25}}));
    EXPECT_EQ(KioskSessionReport::fromJson(written), report);
}

TEST(KioskSessionAckTest, WritesOnlyThePresentFields) {
    struct Case {
        const char* name;
        KioskSessionAck ack;
        json expected;
    };
    // Fields are filled by position: success, command, settingsVersion and mirrorIntervalMs, and
    // within a command type, code and settings. Reordering the members in the records would break
    // or silently change these rows.
    const Case cases[] = {
        {"timed-out poll", {true, std::nullopt, std::nullopt, std::nullopt}, {{"success", true}}},
        {"relaunch", {true, KioskCommand{"relaunch", std::nullopt, std::nullopt}, std::nullopt, std::nullopt},
         {{"success", true}, {"command", {{"type", "relaunch"}}}}},
        {"apply settings",
         {true, KioskCommand{"applySettings", std::nullopt, std::map<std::string, std::string>{{"a", "1"}}}, "e3b0c442",
          std::nullopt},
         {{"success", true}, {"command", {{"type", "applySettings"}, {"settings", {{"a", "1"}}}}}, {"settingsVersion", "e3b0c442"}}},
        {"start code", {true, KioskCommand{"startCode", "ABC", std::nullopt}, std::nullopt, std::nullopt},
         {{"success", true}, {"command", {{"type", "startCode"}, {"code", "ABC"}}}}},
        {"screenshot", {true, std::nullopt, std::nullopt, 300}, {{"success", true}, {"mirrorIntervalMs", 300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ack.toJson(), c.expected);
        // Decoding starts from the handwritten JSON, not from the output of toJson, so matching
        // mistakes in writer and reader cannot cancel out.
        EXPECT_EQ(KioskSessionAck::fromJson(c.expected), c.ack);
    }
}

// The refused bodies lack success, lack the type of a command, give a fractional interval, and
// hold a setting whose value is a number. Settings values must be texts, so a 1 is not turned into
// "1".
TEST(KioskSessionAckTest, DecodingIsStrict) {
    EXPECT_THROW(KioskSessionAck::fromJson(json{{"command", {{"type", "relaunch"}}}}), wire::ReadError);
    EXPECT_THROW(KioskSessionAck::fromJson(json{{"success", true}, {"command", {{"code", "A"}}}}), wire::ReadError);
    EXPECT_THROW(KioskSessionAck::fromJson(json{{"success", true}, {"mirrorIntervalMs", 300.5}}), wire::ReadError);
    EXPECT_THROW(KioskCommand::fromJson(json{{"type", "applySettings"}, {"settings", {{"a", 1}}}}), wire::ReadError);
    // A null code inside a command reads as absent, which leaves the command equal to one that
    // never had the key.
    EXPECT_EQ(KioskCommand::fromJson(json{{"type", "relaunch"}, {"code", nullptr}}),
              (KioskCommand{"relaunch", std::nullopt, std::nullopt}));
}

TEST(KioskSettingsResponseTest, WritesTheSettingsObjectEvenWhenEmpty) {
    // Unlike the optional settings of a command, this map is required: when empty it is still
    // written as an object, and a body without it is refused below.
    EXPECT_EQ(KioskSettingsResponse{}.toJson(), (json{{"settings", json::object()}}));
    const KioskSettingsResponse response{{{"a", "1"}, {"kioskSettingsLocked", "true"}}};
    EXPECT_EQ(KioskSettingsResponse::fromJson(response.toJson()), response);
    EXPECT_THROW(KioskSettingsResponse::fromJson(json::object()), wire::ReadError);
}

}  // namespace
}  // namespace mevo
