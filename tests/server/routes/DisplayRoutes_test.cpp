/*
 * Checks that GET /displays answers from the server's display provider: an empty list before any
 * screens are set, then the stored screens in their stored order.
 */
#include <gtest/gtest.h>

#include "server/routes/RouteTestServer.h"
#include "state/DisplayProvider.h"

namespace mevo {
namespace {

using nlohmann::json;
using testing::RouteTestServer;

TEST(DisplayRoutesTest, ListsTheScreensOfTheLastSnapshot) {
    RouteTestServer server;
    const auto headless = server.get("/displays");
    ASSERT_TRUE(headless);
    EXPECT_EQ(headless->status, 200);
    EXPECT_EQ(json::parse(headless->body), (json{{"displays", json::array()}}));

    server.context.displays->setDisplays({{"HDMI-1", 1920, 1080, true}, {"DP-2", 1280, 1024, false}});
    // The same server is asked again, so the reply has to follow the provider's new state without
    // a restart.
    EXPECT_EQ(json::parse(server.get("/displays")->body),
              (json{{"displays",
                     {{{"height", 1080}, {"isMain", true}, {"name", "HDMI-1"}, {"width", 1920}},
                      {{"height", 1024}, {"isMain", false}, {"name", "DP-2"}, {"width", 1280}}}}}));
}

}  // namespace
}  // namespace mevo
