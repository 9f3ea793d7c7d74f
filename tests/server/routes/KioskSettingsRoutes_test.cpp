/*
 * Stores fleet settings and overrides for kiosk K, then checks the merged result that
 * /kiosksettings returns for a given kiosk or for none.
 */
#include <gtest/gtest.h>

#include "server/routes/RouteTestServer.h"

namespace mevo {
namespace {

using nlohmann::json;
using testing::RouteTestServer;

TEST(KioskSettingsRoutesTest, AnswersTheEffectiveSettingsOfTheKiosk) {
    RouteTestServer server;
    struct Case {
        const char* name;
        json fleet;
        std::string target;
        json expected;
    };
    // Stored once for all the cases. The last case therefore still has K's overrides in place, yet
    // gets an empty object, since a request without a kiosk id sees the fleet alone.
    const json overrides = {{"K", {{"b", "3"}, {"c", "4"}}}};
    // In the merge an override replaces b and adds c. One number among the fleet values drops the
    // whole fleet, even the valid a, while the overrides remain.
    const Case cases[] = {
        {"no kiosk id: the fleet", {{"a", "1"}, {"b", "2"}}, "/kiosksettings", {{"a", "1"}, {"b", "2"}}},
        {"the kiosk's override wins and adds", {{"a", "1"}, {"b", "2"}}, "/kiosksettings?kioskId=K",
         {{"a", "1"}, {"b", "3"}, {"c", "4"}}},
        {"a kiosk without overrides", {{"a", "1"}}, "/kiosksettings?kioskId=L", {{"a", "1"}}},
        {"a numeric fleet value leaves the overrides alone", {{"a", "1"}, {"n", 2}}, "/kiosksettings?kioskId=K",
         {{"b", "3"}, {"c", "4"}}},
        {"nothing stored", nullptr, "/kiosksettings", json::object()},
    };
    ASSERT_FALSE(server.settings->set("perKioskSettings", overrides));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Null stands for no fleet entry at all, so the one left by the previous case is removed.
        if (c.fleet.is_null()) {
            ASSERT_FALSE(server.settings->remove("fleetSettings"));
        } else {
            ASSERT_FALSE(server.settings->set("fleetSettings", c.fleet));
        }
        const auto reply = server.get(c.target);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(json::parse(reply->body), (json{{"settings", c.expected}}));
    }
}

}  // namespace
}  // namespace mevo
