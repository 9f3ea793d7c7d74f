/*
 * Polls GET /status on an in-process server and checks the JSON record it answers with. Each test
 * builds its own RouteTestServer, so no setting or count reaches another test. Data takes two ways
 * into the reply: stored settings, written through server.settings, and live figures such as the
 * start time and print counts, changed through server.state inside onLoop. The tests then read the
 * reply back, mostly through statusOf, and compare values, absent keys or the exact bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/Version.h"
#include "server/routes/RouteTestServer.h"
#include "state/MailDomainLists.h"
#include "support/LogCapture.h"

namespace mevo::routes {
namespace {

using json = nlohmann::json;
using testing::RouteTestServer;

// Any failure, whether no reply or another status than 200, becomes a null json. Looking up a key
// in it then gives null, which matches none of the expected texts.
json statusOf(RouteTestServer& server) {
    const auto reply = server.get("/status");
    if (!reply || reply->status != 200) return json();
    return json::parse(reply->body);
}

TEST(StatusRouteTest, AFreshHomeAnswersTheDefaults) {
    RouteTestServer server;
    const auto reply = server.get("/status");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(reply->header("Access-Control-Allow-Origin"), "*");

    // Keys come out sorted at every level.
    const auto ordered = nlohmann::ordered_json::parse(reply->body);
    // ordered_json keeps keys in the order they were sent. Plain json would sort them while
    // parsing, and the check would pass whatever the server wrote.
    std::vector<std::string> keys;
    for (const auto& [key, value] : ordered.items()) keys.push_back(key);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

    // With no hits recorded, the dynamic order is the region's own list.
    const auto& usDomains = mailDomainList("us");
    // The expected value below takes its domains from this same list, so a list that lost entries
    // would still match itself. The fixed size catches that.
    ASSERT_EQ(usDomains.size(), 12u);
    // The whole object is compared, so an extra key fails as surely as a missing one: storeNumber,
    // activeTheme and the staff pins must not appear on a fresh home. An empty kVersion is
    // expected to show as "1.0.0". Numbers compare by value, so an uptime of 0.0 equals the 0
    // here.
    const json expected = {
        {"name", "ZEMA Kiosk Mevo"},
        {"version", *kVersion ? kVersion : "1.0.0"},
        {"location", ""},
        {"photographer", ""},
        {"locationId", ""},
        {"eventCode", ""},
        {"zemaVersion", "1.6.5"},
        {"uptime", 0},
        {"printCountsByKiosk", json::object()},
        {"printCountTotal", 0},
        {"featureBackgrounds", true},
        {"featurePayments", false},
        {"featureRegistrationLookup", false},
        {"autoSelectPrepurchased", false},
        {"registrationRequireConfirm", true},
        {"allowBrowse", false},
        {"domainConfig",
         {{"columns", 2}, {"customDomains", json::array()}, {"domains", usDomains}, {"mode", "dynamic"}, {"region", "us"}}},
    };
    const auto status = json::parse(reply->body);
    EXPECT_EQ(status, expected) << status.dump(2);
}

TEST(StatusRouteTest, SettingsShapeTheReply) {
    struct Case {
        std::string name;
        json settings;  // stored for this case only
        json expected;  // key -> value, or null for a key that must be absent
    };
    // Near misses matter most here. "TRUE" does not allow browsing, so the browse pin is withheld
    // while the reprint and support pins still go out. One number among the fleet values voids
    // them all, even the valid "true" beside it. An empty support pin is sent as "", but an empty
    // store number or theme drops its key. " A1, B2 ," is trimmed to A1 and B2, and the text
    // "false" leaves the confirm flag at its default of true.
    const std::vector<Case> cases = {
        {"venue texts", {{"locationName", "Pier 9"}, {"photographer", "ph1"}, {"locationId", "L7"}, {"eventCode", "EV"},
                         {"zemaVersion", "2.0"}},
         {{"location", "Pier 9"}, {"photographer", "ph1"}, {"locationId", "L7"}, {"eventCode", "EV"}, {"zemaVersion", "2.0"}}},
        {"store number", {{"storeNumber", "S12"}}, {{"storeNumber", "S12"}}},
        {"empty store number", {{"storeNumber", ""}}, {{"storeNumber", nullptr}}},
        {"theme with themed mode on by default", {{"activeTheme", "summer"}}, {{"activeTheme", "summer"}}},
        {"theme with themed mode off", {{"activeTheme", "summer"}, {"featureThemedMode", false}}, {{"activeTheme", nullptr}}},
        {"empty theme", {{"activeTheme", ""}}, {{"activeTheme", nullptr}}},
        {"add-ons of commas and blanks", {{"addonPlus", " , ,, "}}, {{"addonPlus", nullptr}}},
        {"add-ons and digital", {{"addonPlus", " A1, B2 ,"}, {"digitalPlu", "D1"}},
         {{"addonPlus", {"A1", "B2"}}, {"digitalPlu", {"D1"}}}},
        {"browse in another case", {{"fleetSettings", {{"kioskAllowBrowse", "TRUE"}, {"staffBrowsePin", "1111"},
                                                      {"staffReprintPin", "2222"}, {"staffSupportPin", "3333"}}}},
         {{"allowBrowse", false}, {"staffBrowsePin", nullptr}, {"staffReprintPin", "2222"}, {"staffSupportPin", "3333"}}},
        {"browse allowed", {{"fleetSettings", {{"kioskAllowBrowse", "true"}, {"staffBrowsePin", "1111"}, {"staffSupportPin", ""}}}},
         {{"allowBrowse", true}, {"staffBrowsePin", "1111"}, {"staffReprintPin", nullptr}, {"staffSupportPin", ""}}},
        {"fleet with a number", {{"fleetSettings", {{"kioskAllowBrowse", "true"}, {"staffBrowsePin", "1111"}, {"staffReprintPin", 2222}}}},
         {{"allowBrowse", false}, {"staffBrowsePin", nullptr}, {"staffReprintPin", nullptr}, {"staffSupportPin", nullptr}}},
        {"lookup without its address", {{"featureRegistrationLookup", true}}, {{"featureRegistrationLookup", false}}},
        {"lookup with its address", {{"featureRegistrationLookup", true}, {"registrationMevoURL", "https://reg.example"}},
         {{"featureRegistrationLookup", true}}},
        {"confirm as text", {{"registrationRequireConfirm", "false"}}, {{"registrationRequireConfirm", true}}},
        {"confirm off", {{"registrationRequireConfirm", false}}, {{"registrationRequireConfirm", false}}},
        {"flags on", {{"featurePayments", true}, {"autoSelectPrepurchased", true}, {"featureBackgrounds", false}},
         {{"featurePayments", true}, {"autoSelectPrepurchased", true}, {"featureBackgrounds", false}}},
    };
    // One server runs through all the cases, so each must take its settings out again before the
    // next begins.
    RouteTestServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // set returns an error if there is one, so a false result means the value was stored.
        for (const auto& [key, value] : c.settings.items()) ASSERT_FALSE(server.settings->set(key, value));
        const auto status = statusOf(server);
        // A failed request gives null, which contains no key, so every check for an absent key
        // would pass on it. Stop here instead.
        ASSERT_TRUE(status.is_object());
        for (const auto& [key, value] : c.expected.items()) {
            if (value.is_null()) {
                EXPECT_FALSE(status.contains(key)) << key;
            } else {
                // The null default turns a missing key into a failed comparison instead of an
                // exception, since null expectations took the other branch.
                EXPECT_EQ(status.value(key, json()), value) << key;
            }
        }
        // Left in place, featureThemedMode=false would hide the theme in the next case too, and
        // its check for an absent activeTheme would pass for the wrong reason.
        for (const auto& [key, value] : c.settings.items()) ASSERT_FALSE(server.settings->remove(key));
    }
}

// The first poll is part of the test: it has the server build a reply with the old value, which
// must not be served again after the write.
TEST(StatusRouteTest, AChangedSettingShowsInTheNextReply) {
    RouteTestServer server;
    EXPECT_EQ(statusOf(server)["location"], "");
    ASSERT_FALSE(server.settings->set("locationName", "Harbour"));
    EXPECT_EQ(statusOf(server)["location"], "Harbour");
}

TEST(StatusRouteTest, UptimeAndPrintCountsComeFromTheState) {
    RouteTestServer server;
    server.onLoop([&] {
        // The start is set 2500 ms before the test clock's now, and the clock is not advanced
        // afterwards, so the uptime is 2.5 seconds.
        server.state->setStartTime(server.clock->now() - std::chrono::milliseconds(2500));
        server.state->incrementPrintCount("K1");
        server.state->incrementPrintCount("K1");
        server.state->incrementPrintCount("K2");
    });
    const auto status = statusOf(server);
    EXPECT_DOUBLE_EQ(status["uptime"].get<double>(), 2.5);
    EXPECT_EQ(status["printCountsByKiosk"], json({{"K1", 2}, {"K2", 1}}));
    EXPECT_EQ(status["printCountTotal"], 3);
}

// Only the uptime changes from one poll to the next while settings and figures stay; the
// reply must still be exactly what encoding the whole record gives, whatever it holds.
TEST(StatusRouteTest, RepeatedPollsAnswerWhatAWholeEncodingGives) {
    RouteTestServer server;
    // Both this text and the kiosk named "uptime" below put that word into the reply ahead of the
    // real key, as location and printCountsByKiosk sort before uptime. Code that replaced the
    // first match with the new figure would damage one of them.
    ASSERT_FALSE(server.settings->set("locationName", "Pier \"uptime\": 9"));
    server.onLoop([&] {
        server.state->setStartTime(server.clock->now());
        server.state->incrementPrintCount("uptime");
    });
    // The sums run 0, 1.25, 1.250000001, 7776001.250000001 and 7776001.583000001 seconds, so the
    // number's printed length changes from poll to poll.
    const std::vector<std::chrono::nanoseconds> steps = {
        std::chrono::nanoseconds(0), std::chrono::milliseconds(1250), std::chrono::nanoseconds(1),
        std::chrono::hours(24 * 90), std::chrono::milliseconds(333)};
    double expectedUptime = 0;
    for (const auto step : steps) {
        server.clock->advance(step);
        expectedUptime += std::chrono::duration<double>(step).count();
        const auto reply = server.get("/status");
        ASSERT_TRUE(reply);
        const auto status = json::parse(reply->body);
        // Parsing and dumping again with an indent of two gives the canonical text, so a
        // difference in spacing, key order or number format shows up here.
        EXPECT_EQ(reply->body, status.dump(2));
        // The tolerance is wider than the one-nanosecond step, so that step is tested by the byte
        // comparison above and not by this line.
        EXPECT_NEAR(status["uptime"].get<double>(), expectedUptime, 1e-6);
        // This holds after the ninety-day step as well: passing time alone does not clear the
        // counts from the reply.
        EXPECT_EQ(status["printCountsByKiosk"], json({{"uptime", 1}}));
        EXPECT_EQ(status["location"], "Pier \"uptime\": 9");
    }
    ASSERT_FALSE(server.settings->set("locationName", "Quay"));
    EXPECT_EQ(statusOf(server)["location"], "Quay");
    // Ninety days on, the day's counts started afresh.
    server.onLoop([&] { server.state->incrementPrintCount("K2"); });
    // The first print of the new day drops the old counts, so the "uptime" kiosk is gone and K2
    // stands alone.
    EXPECT_EQ(statusOf(server)["printCountsByKiosk"], json({{"K2", 1}}));
}

TEST(StatusRouteTest, PinsAreSentButNeverLogged) {
    // The capture is set up before the server so that it is in place for everything the server
    // logs.
    testing::LogCapture log;
    RouteTestServer server;
    ASSERT_FALSE(server.settings->set("fleetSettings", {{"kioskAllowBrowse", "true"}, {"staffBrowsePin", "918273"}}));
    EXPECT_EQ(statusOf(server)["staffBrowsePin"], "918273");
    // The request line may be logged after the client has its reply. Counting without this wait
    // could find no pin simply because nothing was written yet.
    ASSERT_TRUE(log.waitFor("REQUEST GET /status"));
    EXPECT_EQ(log.count("918273"), 0);
}

}  // namespace
}  // namespace mevo::routes
