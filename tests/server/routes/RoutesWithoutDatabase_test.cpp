/*
 * Runs the full route table on a server whose options add no services, then sends each database
 * route a request without a body and one with an empty JSON object. Both must get the same
 * refusal, which shows that the database check comes before input is examined.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "server/routes/RouteTestServer.h"

namespace mevo::testing {
namespace {

using nlohmann::json;

// Without kiosk.db the guest, event and report routes answer 503 before they look at
// anything else, also with no body or no code; the kiosks' PLU question gets an empty list.
TEST(RoutesWithoutDatabaseTest, EveryDatabaseRouteAnswers503FirstButPurchasedPackagesAnswerEmpty) {
    // The default options have no services callback, which is where other tests put a database
    // into the context.
    RouteTestServer server;
    const char* requests[] = {
        "POST /contacts",          "GET /freeprints",           "POST /freeprints",
        "GET /favorites",          "POST /favorites",           "POST /events",
        "POST /sessions/summary",  "GET /analytics/sales",      "GET /analytics/daily",
        "GET /jobs/history",       "GET /jobs/search",          "GET /jobs/J1/items",
        "GET /analytics/taps",     "GET /analytics/screens",    "GET /analytics/features",
        "GET /analytics/packages/detail", "GET /analytics/revenue", "GET /analytics/revenue/daily",
        "GET /analytics/funnel",   "GET /analytics/sessions",   "GET /analytics/codes",
        "GET /analytics/code/AB12", "GET /analytics/behavior",  "GET /analytics/email-insight",
        "GET /analytics/sessions/csv",
    };
    for (const std::string request : requests) {
        for (const std::string body : {"", "Content-Length: 2\r\n\r\n{}"}) {
            SCOPED_TRACE(request + (body.empty() ? " without a body" : " with {}"));
            // The non-empty variant brings its own header line and the blank line that ends the
            // headers. Without a body that blank line has to be added here, or the request would
            // be incomplete.
            const auto reply = server.send(request + " HTTP/1.1\r\n" + (body.empty() ? "\r\n" : body));
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, 503);
            // The reason phrase sent along with 503 is pinned as well.
            EXPECT_EQ(reply->reason, "Unknown");
            EXPECT_EQ(json::parse(reply->body), json({{"error", "Database not available"}}));
        }
    }
    // A missing code gets the same empty list as a given one.
    for (const std::string path : {"/jobs/packages", "/jobs/packages?code=AB12"}) {
        const auto reply = server.get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(json::parse(reply->body), json({{"pluCodes", json::array()}}));
    }
}

}  // namespace
}  // namespace mevo::testing
