/*
 * Checks who may have the dashboard page and what exactly is sent. One test fetches it through a
 * gated server over loopback; the other asks the gate directly, passing the peer address as an
 * argument.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "server/AuthenticationGate.h"
#include "server/routes/DashboardPage.h"
#include "server/routes/RouteTestServer.h"

namespace mevo::testing {
namespace {

using namespace mevo::http;

TEST(DashboardRouteTest, TheMachineItselfGetsTheSamePageEveryTime) {
    RouteTestServer server({.gate = true});
    ASSERT_FALSE(server.settings->set("featurePayments", true));  // the page needs no token
    const auto first = server.get("/dashboard");
    const auto second = server.get("/dashboard");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->header("Content-Type"), "text/html");
    EXPECT_EQ(first->header("Access-Control-Allow-Origin"), "*");
    // Compares against the built-in page byte for byte, so nothing may be added or filled in while
    // serving.
    EXPECT_EQ(first->body, std::string(routes::dashboardPage()));
    EXPECT_EQ(second->body, first->body);
    // The reply names no charset, so the page must.
    EXPECT_NE(first->body.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(first->body.find("<title>Zema Kiosk Mevo — Dashboard</title>"), std::string::npos);
}

TEST(DashboardRouteTest, APeerOnTheVenueNetworkIsForbidden) {
    TempHome home;
    const auto settings = AppSettings::open(home.paths(), std::make_shared<ManualClock>());
    HTTPRequest request;
    request.path = "/dashboard";
    // Private IPv4 addresses and a link-local IPv6 one: being on the same network is not enough.
    for (const std::string peer : {"192.168.1.20", "10.0.0.5", "fe80::1"}) {
        SCOPED_TRACE(peer);
        // The gate returns the refusal to send, or nothing when the request may go on.
        const auto refusal = gate::authorizeRequest(request, peer, *settings);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->statusCode, 403);
        EXPECT_EQ(nlohmann::json::parse(refusal->body.value()), nlohmann::json({{"error", "Forbidden"}}));
    }
    // Same request and settings as above, so the peer address alone decides the outcome. Loopback
    // passes in both its IPv4 and IPv6 forms.
    for (const std::string peer : {"127.0.0.1", "::1"}) EXPECT_FALSE(gate::authorizeRequest(request, peer, *settings)) << peer;
}

}  // namespace
}  // namespace mevo::testing
