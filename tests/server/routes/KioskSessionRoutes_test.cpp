/*
 * Posts kiosk reports and screenshots and checks both the replies and what the server keeps. A
 * good report updates the kiosk's session, and its reply carries a fingerprint of the fleet
 * settings plus a queued command if there is one. A screenshot is stored byte for byte, and its
 * reply tells the kiosk how soon to send the next. Bad input has to leave the stored state as it
 * was, so those tests look at the state after the reply. Time limits are tested by advancing the
 * server's test clocks, not by sleeping.
 */
#include <gtest/gtest.h>

#include "server/KioskCommandCenter.h"
#include "server/routes/RouteTestServer.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::ParsedReply;
using testing::RouteTestServer;

// Content-Length is written even for an empty body. An empty body is thus a different request from
// one without the header, and the report route answers the two differently.
std::string postRequest(const std::string& target, const std::string& body) {
    return "POST " + target + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The smallest report the route accepts, as a base that tests alter or cut down to make a bad one.
json report(const std::string& kioskId, const std::string& screen) {
    return {{"kioskId", kioskId}, {"screen", screen}, {"items", json::array()}, {"total", 0}};
}

class KioskSessionRoutesTest : public ::testing::Test {
protected:
    std::optional<ParsedReply> postReport(const json& body) { return server.send(postRequest("/kiosksessions", body.dump())); }
    std::optional<ParsedReply> postScreenshot(const std::string& target, const std::string& bytes) {
        return server.send(postRequest(target, bytes));
    }
    // Looks the kiosk up on the server's loop and hands out a copy, or nothing when there is no
    // session. Unlike at(), this lets a test state that a session is absent.
    std::optional<KioskSession> sessionOf(const std::string& kioskId) {
        return server.onLoop([&]() -> std::optional<KioskSession> {
            const auto& sessions = server.state->kioskSessions();
            const auto it = sessions.find(kioskId);
            if (it == sessions.end()) return std::nullopt;
            return it->second;
        });
    }

    RouteTestServer server;
};

TEST_F(KioskSessionRoutesTest, AReportIsStoredAndAnsweredWithTheFleetFingerprint) {
    const auto reply = postReport({{"kioskId", "K"}, {"screen", "home"}, {"items", json::array()}, {"total", 0}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(bodyOf(reply), (json{{"settingsVersion", "e3b0c442"}, {"success", true}}));

    const auto session = sessionOf("K");
    ASSERT_TRUE(session);
    EXPECT_EQ(session->screen, "home");
    // The report had no code, which must read as absent and not as an empty text.
    EXPECT_EQ(session->code, std::nullopt);
    EXPECT_TRUE(server.onLoop([&] { return server.state->localKioskIds().count("K") == 1; }));
    EXPECT_EQ(server.settings->seenKiosks().count("K"), 1u);
}

TEST_F(KioskSessionRoutesTest, TheFingerprintFollowsTheFleetAlone) {
    struct Case {
        const char* name;
        json fleet;
        json perKiosk;
        std::string expected;
    };
    // The fingerprint depends on the content of the fleet settings, not on their order, and
    // overrides for one kiosk do not touch it. A single value that is not text makes the whole
    // fleet count as empty: the last case gives e3b0c442, the same as a server with nothing
    // stored.
    const Case cases[] = {
        {"stored b first", {{"b", "2"}, {"a", "1"}}, nullptr, "8e85be58"},
        {"stored a first", {{"a", "1"}, {"b", "2"}}, nullptr, "8e85be58"},
        {"an override of K changes nothing", {{"a", "1"}, {"b", "2"}}, {{"K", {{"a", "9"}, {"z", "1"}}}}, "8e85be58"},
        {"a numeric value empties the fleet", {{"a", "1"}, {"b", 2}}, nullptr, "e3b0c442"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setters return something that is true on failure, hence ASSERT_FALSE.
        ASSERT_FALSE(server.settings->set("fleetSettings", c.fleet));
        // One server serves all the cases, so a case without overrides has to clear those of the
        // case before.
        if (c.perKiosk.is_null()) {
            ASSERT_FALSE(server.settings->remove("perKioskSettings"));
        } else {
            ASSERT_FALSE(server.settings->set("perKioskSettings", c.perKiosk));
        }
        const auto reply = postReport(report("K", "home"));
        ASSERT_TRUE(reply);
        EXPECT_EQ(bodyOf(reply).at("settingsVersion"), c.expected);
    }
}

TEST_F(KioskSessionRoutesTest, ABadReportStoresNothing) {
    // A good report sets the screen to home. The incomplete one further down carries the cart
    // screen's base, so finding home at the end shows that the stored session was left alone.
    ASSERT_EQ(postReport(report("K", "home"))->status, 200);

    // Without Content-Length there is no body at all, which is a 400. The empty body below does
    // exist but cannot be decoded, which is a 500.
    const auto noBody = server.send("POST /kiosksessions HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(noBody);
    EXPECT_EQ(noBody->status, 400);
    EXPECT_EQ(bodyOf(noBody), (json{{"error", "Missing request body"}}));

    const auto emptyBody = server.send(postRequest("/kiosksessions", ""));
    ASSERT_TRUE(emptyBody);
    EXPECT_EQ(emptyBody->status, 500);

    auto withoutScreen = report("K", "cart");
    withoutScreen.erase("screen");
    const auto undecodable = postReport(withoutScreen);
    ASSERT_TRUE(undecodable);
    EXPECT_EQ(undecodable->status, 500);
    // The reader's own description of a missing member.
    EXPECT_EQ(bodyOf(undecodable).at("error"), wire::ReadError(wire::ReadError::Kind::missing, "screen").what());

    EXPECT_EQ(sessionOf("K")->screen, "home");
}

// Amounts that could not be added up and ids that would be echoed everywhere are undecodable.
TEST_F(KioskSessionRoutesTest, AReportOutsideTheBoundsStoresNothing) {
    const std::string malformed = wire::ReadError(wire::ReadError::Kind::wrongFormat, "").what();
    auto hugeTotal = report("K", "cart");
    hugeTotal["total"] = 1e300;
    auto hugePrice = report("K", "cart");
    hugePrice["items"] = json::array({{{"name", "4x6"}, {"quantity", 1}, {"price", -2e9}}});
    // One value is out of bounds in each report: a total of 1e300, a price of -2e9, or an id of
    // 1025 characters. All three get the error text of a malformed value.
    for (const auto& body : {hugeTotal, hugePrice, report(std::string(1025, 'k'), "cart")}) {
        const auto reply = postReport(body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 500);
        EXPECT_EQ(bodyOf(reply).at("error"), malformed);
    }
    EXPECT_TRUE(server.onLoop([&] { return server.state->kioskSessions().empty(); }));
    // A refused report must not add its id to the saved list of seen kiosks either.
    EXPECT_TRUE(server.settings->seenKiosks().empty());
}

// The report route takes an empty id as a kiosk of its own, whereas the screenshot route answers
// it with a 400.
TEST_F(KioskSessionRoutesTest, AnEmptyKioskIdIsAccepted) {
    ASSERT_EQ(postReport(report("", "home"))->status, 200);
    EXPECT_TRUE(sessionOf(""));
}

TEST_F(KioskSessionRoutesTest, AQueuedCommandRidesOnTheFirstReplyOnly) {
    server.context.commandCenter->send(KioskCommand{"startCode", "ABC", std::nullopt}, "K");
    // Building the first reply takes the command out of the queue, so the order of these two
    // reports matters: the second must find nothing.
    const auto first = postReport(report("K", "home"));
    const auto second = postReport(report("K", "home"));
    EXPECT_EQ(bodyOf(first).at("command"), (json{{"type", "startCode"}, {"code", "ABC"}}));
    EXPECT_FALSE(bodyOf(second).contains("command"));
}

TEST_F(KioskSessionRoutesTest, ACommandQueuedSixtySecondsAgoIsNotDelivered) {
    server.context.commandCenter->send(KioskCommand{"relaunch", std::nullopt, std::nullopt}, "K");
    // Exactly sixty seconds is already too old; the limit itself no longer counts as fresh.
    server.steadyClock->advance(60s);
    EXPECT_FALSE(bodyOf(postReport(report("K", "home"))).contains("command"));
    EXPECT_EQ(server.context.commandCenter->takePending("K"), std::nullopt);
}

TEST_F(KioskSessionRoutesTest, AScreenshotNeedsAKioskIdAndBytes) {
    struct Case {
        std::string target;
        std::string body;
        std::string error;
    };
    const Case cases[] = {
        {"/kiosksessions/screenshot", "png", "Missing 'kioskId' parameter"},
        {"/kiosksessions/screenshot?kioskId=", "png", "Missing 'kioskId' parameter"},
        {"/kiosksessions/screenshot?kioskId=" + std::string(1025, 'k'), "png", "Missing 'kioskId' parameter"},
        {"/kiosksessions/screenshot?kioskId=K", "", "Missing image body"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto reply = postScreenshot(c.target, c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(bodyOf(reply), (json{{"error", c.error}}));
    }
    // For screenshots a request without a body gets the same answer as one with an empty body.
    const auto noBody = server.send("POST /kiosksessions/screenshot?kioskId=K HTTP/1.1\r\n\r\n");
    EXPECT_EQ(bodyOf(noBody), (json{{"error", "Missing image body"}}));
    EXPECT_TRUE(server.onLoop([&] { return server.state->kioskScreenshots().empty(); }));
}

TEST_F(KioskSessionRoutesTest, AScreenshotIsKeptAsSentAndAnsweredWithTheMirrorInterval) {
    // The length is given because the data contains a zero byte: built from the literal alone, the
    // string would end after eight bytes. Line breaks, the zero and 0xFF would expose any handling
    // of the image as text.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\xff tail", 16);
    const auto reply = postScreenshot("/kiosksessions/screenshot?kioskId=K", bytes);
    EXPECT_EQ(bodyOf(reply), (json{{"mirrorIntervalMs", 3000}, {"success", true}}));
    const auto stored = server.onLoop([&] { return server.state->kioskScreenshots().at("K").data; });
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::string(stored->begin(), stored->end()), bytes);

    // From here the kiosk counts as watched for four seconds. At 3900 ms it is told to send every
    // 300 ms; at 4000 ms the interval is back to 3000. The screenshot sent in between does not
    // prolong the watch.
    server.onLoop([&] { server.state->setWatchedKiosk("K", server.clock->now()); });
    server.clock->advance(3900ms);
    EXPECT_EQ(bodyOf(postScreenshot("/kiosksessions/screenshot?kioskId=K", "x")).at("mirrorIntervalMs"), 300);
    server.clock->advance(100ms);
    EXPECT_EQ(bodyOf(postScreenshot("/kiosksessions/screenshot?kioskId=K", "x")).at("mirrorIntervalMs"), 3000);
}

}  // namespace
}  // namespace mevo
