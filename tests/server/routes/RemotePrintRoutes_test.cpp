/*
 * Exercises the remote-print endpoints from the HTTP request down to a local pickup fake, which
 * hands out jobs and documents and takes resets. The fixture points the settings at the fake and
 * at folders under the test server's home, and stores the station code the fake was built with. A
 * test offers orders to the fake, calls a route, and checks the reply. Where replies look alike,
 * the number of posts the fake received tells the cases apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "models/RemotePrintCode.h"
#include "platform/http/HttpClient.h"
#include "server/routes/RouteTestServer.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/SettingsCatalogue.h"
#include "support/FakePickupService.h"
#include "support/ProgramProcess.h"

namespace mevo {
namespace {

using nlohmann::json;
using testing::FakePickupService;
using testing::RouteTestServer;

// Given to the fake and stored in the settings, so both sides agree until a test stores another
// code.
constexpr const char* kRouteStationCode = "QK0123456789ABCDEFGHJKMNPQ";

// A real kiosk server whose remote-print service talks to the pickup fake.
class RemotePrintRoutesTest : public ::testing::Test {
protected:
    // remotePrintEnabled is left unset, so a test starts with remote printing off and has to
    // switch it on.
    RemotePrintRoutesTest() {
        setting(settings_catalogue::remotePrintBaseURL.key, pickup.baseUrl());
        setting(settings_catalogue::zemaBasePath.key, (server.home.path() / "base").string());
        setting(settings_catalogue::imagesFolderPath.key, (server.home.path() / "images").string());
        setting(settings_catalogue::onlineFulfillmentPath.key, (server.home.path() / "fulfilment").string());
        setCode(kRouteStationCode);
    }

    // set returns an error when it refuses a value and nothing when it succeeds, hence
    // ASSERT_FALSE. A failing ASSERT leaves just this helper, not the test. Being a void function,
    // the helper can use ASSERT even when called from the constructor, where the macro itself
    // would not compile.
    void setting(const std::string& key, json value) { ASSERT_FALSE(server.settings->set(key, std::move(value))); }
    void setCode(const std::string& code) {
        ASSERT_TRUE(server.settings->setRemotePrintCode(code, AppSettings::kRemotePrintLocationCodeKey,
                                                        kRemotePrintStationCodeAccount));
    }

    std::optional<testing::ParsedReply> post(const std::string& path) const {
        return server.send("POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    }

    // Declared before the server so that it is destroyed after it, and the service has its peer
    // for as long as it runs.
    FakePickupService pickup{kRouteStationCode};
    RouteTestServer server{RouteTestServer::Options{.services = [](RouteTestServer& s) {
        // The service shares the server's state, loop and settings, so the status route reports
        // what the service recorded.
        s.context.remotePrint = std::make_shared<RemotePrintService>(std::make_shared<http::HttpClient>(), s.state, s.loop,
                                                                     s.settings);
    }}};
};

TEST_F(RemotePrintRoutesTest, StatusBeforeAnyPollAndAfterAShipOrder) {
    auto reply = server.get("/remoteprints/status");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // The whole body is compared, so the last job, last poll time and last error must be absent
    // before the first poll, not null.
    EXPECT_EQ(testing::bodyOf(reply), json({{"enabled", false}, {"jobsProcessed", 0}, {"status", "idle"}}));

    setting(settings_catalogue::remotePrintEnabled.key, true);
    RemotePrintJob order;
    order.orderId = "W-7";
    order.deliveryMethod = RemotePrintRoute::ship;
    RemotePrintItem item;
    item.printId = "PRT1";
    item.code = "ABC";
    item.pluCode = "4x6";
    order.items.push_back(item);
    pickup.offer(order);

    reply = post("/remoteprints/trigger");
    ASSERT_TRUE(reply);
    EXPECT_EQ(testing::bodyOf(reply), json({{"message", "Job found and processed"}, {"success", true}}));

    // Read straight after the trigger without waiting: the trigger replies once the order has been
    // handled, so the outcome is already "Printed". Keys are checked one by one because the poll
    // time varies.
    const auto status = testing::bodyOf(server.get("/remoteprints/status"));
    EXPECT_EQ(status["enabled"], true);
    EXPECT_EQ(status["lastJob"]["orderId"], "W-7");
    EXPECT_EQ(status["lastJob"]["delivery"], "Ship to home");
    EXPECT_EQ(status["lastJob"]["outcome"], "Printed");
    EXPECT_TRUE(status.contains("lastPollTime"));
}

TEST_F(RemotePrintRoutesTest, TriggerWhileOffOrWithNothingWaiting) {
    auto reply = post("/remoteprints/trigger");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(testing::bodyOf(reply), json({{"message", "No jobs available"}, {"success", true}}));
    // Being switched off and having an empty queue give the same reply. The difference shows at
    // the fake: no request at all here, one getnextjob post below.
    EXPECT_TRUE(pickup.server().requests().empty());

    setting(settings_catalogue::remotePrintEnabled.key, true);
    reply = post("/remoteprints/trigger");
    EXPECT_EQ(testing::bodyOf(reply), json({{"message", "No jobs available"}, {"success", true}}));
    EXPECT_EQ(pickup.posts("getnextjob/").size(), 1u);
}

TEST_F(RemotePrintRoutesTest, ResetAnswers) {
    pickup.offer("42", "<order id=\"42\"/>");
    struct Case {
        const char* path;
        int status;
        json body;
    };
    // A missing and an empty orderid are both refused with 400 before the pickup service is asked.
    // An order the service does not know, 77, is still a 200, with success false.
    const Case cases[] = {
        {"/remoteprints/reset", 400, {{"error", "Missing 'orderid' parameter"}}},
        {"/remoteprints/reset?orderid=", 400, {{"error", "Missing 'orderid' parameter"}}},
        {"/remoteprints/reset?orderid=42", 200, {{"message", "Job reset"}, {"success", true}}},
        {"/remoteprints/reset?orderid=77", 200, {{"message", "Reset failed"}, {"success", false}}},
    };
    for (const auto& c : cases) {
        const auto reply = post(c.path);
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
        EXPECT_EQ(testing::bodyOf(reply), c.body) << c.path;
    }
    // Two posts for four cases: 42 and 77 went out, the two without an id did not.
    EXPECT_EQ(pickup.posts("resetjob/").size(), 2u);

    // Order 42 could be reset a moment ago. Without a station code the same call fails on the
    // kiosk itself, so the post count stays at two.
    setCode("");
    EXPECT_EQ(testing::bodyOf(post("/remoteprints/reset?orderid=42")),
              json({{"message", "Reset failed"}, {"success", false}}));
    EXPECT_EQ(pickup.posts("resetjob/").size(), 2u);
}

TEST_F(RemotePrintRoutesTest, JobGivesTheDocumentByteForByte) {
    // Mixed line endings, a two-byte UTF-8 character and a NUL show up any rewriting, re-encoding
    // or cutting on the way. The NUL is appended as a char because one inside the literal would
    // end the string there.
    const std::string document = std::string("<?xml version=\"1.0\"?>\r\n<order id=\"42\">\xC3\xA9") + '\0' + "</order>\n";
    pickup.offer("42", document);
    auto reply = server.get("/remoteprints/job?orderid=42");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, document);
    EXPECT_EQ(reply->header("Content-Type"), "application/xml");
    EXPECT_EQ(reply->header("Access-Control-Allow-Origin"), "*");

    reply = server.get("/remoteprints/job?orderid=77");
    EXPECT_EQ(reply->status, 404);
    EXPECT_EQ(testing::bodyOf(reply), json({{"error", "Job not found or location code not configured"}}));
    EXPECT_EQ(server.get("/remoteprints/job")->status, 400);
}

TEST_F(RemotePrintRoutesTest, AnUnreachablePickupServiceIs500) {
    const testing::ClosedLoopbackPort closed;
    // Replaces the fake's address with a port that nothing listens on, so the connection itself
    // fails.
    setting(settings_catalogue::remotePrintBaseURL.key, "http://127.0.0.1:" + std::to_string(closed.port()) + "/prints");
    // Both requests are sent while the list is built, before the first check. Unlike a reset the
    // service turns down, which is a 200, a failed connection is a 500.
    for (const auto& reply : {post("/remoteprints/reset?orderid=42"), server.get("/remoteprints/job?orderid=42")}) {
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 500);
        // Looks for "connect" alone, leaving the rest of the transport's message open.
        EXPECT_NE(testing::bodyOf(reply)["error"].get<std::string>().find("connect"), std::string::npos);
    }
}

}  // namespace
}  // namespace mevo
