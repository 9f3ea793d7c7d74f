/*
 * Runs a real HTTPServer with the authentication gate in front of its router and speaks raw HTTP
 * to it over loopback. The gate sees a request first: an answer from it is sent as the reply, and
 * only otherwise does routing decide between 200 and 404. The tests use that to tell the two
 * apart, asking for paths without a route. Settings and the stored token are changed while the
 * server runs, and the gate reads them through the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "server/AuthenticationGate.h"
#include "server/http/HTTPServer.h"
#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace mevo::http;

using namespace std::chrono_literals;
using Method = HTTPRequest::Method;

constexpr const char* kServerToken = "6a0f3c9e2b7d4e1a8c5f0b3d6e9a2c4f";

// The real server on an ephemeral loopback port, gated as the program gates it.
class GatedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<HTTPServer>();
        // One handler for the three routes, so a 200 shows only that the request got past the gate
        // and found a route.
        auto ok = [](const HTTPRequest&) { return HTTPResponse::json(nlohmann::json{{"ok", true}}); };
        server->router().add(Method::GET, "/status", ok);
        server->router().add(Method::POST, "/pair", ok);
        server->router().add(Method::GET, "/dashboard", ok);
        // Gate and events are set before start(), so the first request is gated and the ready
        // event is not missed.
        server->setGate([this](const HTTPRequest& request, const std::optional<std::string>& remoteIP) {
            return gate::authorizeRequest(request, remoteIP, *settings);
        });
        HTTPServerEvents events;
        events.ready = [this](std::uint16_t ready) { port = ready; };
        server->setEvents(events);
        // Port 0 lets the system choose a free port; the ready event reports which one.
        server->start(0);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (port.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
        ASSERT_NE(port.load(), 0);
    }

    std::optional<testing::ParsedReply> get(const std::string& path, const std::optional<std::string>& authorization = {},
                                            const std::string& method = "GET") {
        std::string request = method + " " + path + " HTTP/1.1\r\nHost: mevo\r\n";
        if (authorization) request += "Authorization: " + *authorization + "\r\n";
        if (method == "POST") request += "Content-Length: 2\r\n\r\n{}";
        else request += "\r\n";
        return testing::exchange(port, request);
    }

    void expectUnauthorized(const std::optional<testing::ParsedReply>& reply, const std::string& what) {
        ASSERT_TRUE(reply) << what;
        EXPECT_EQ(reply->status, 401) << what;
        EXPECT_EQ(reply->reason, "Unknown") << what;
        EXPECT_EQ(reply->header("WWW-Authenticate"), "Bearer") << what;
        EXPECT_EQ(nlohmann::json::parse(reply->body).at("error"), "Unauthorized") << what;
    }

    testing::LogCapture log;
    testing::TempHome home;
    // Members are built in the order written, so home must stand above settings, which opens from
    // its paths.
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths());
    // Atomic because the ready callback may write it on another thread while SetUp polls it.
    std::atomic<std::uint16_t> port = 0;
    std::unique_ptr<HTTPServer> server;  // last: stopped before what its gate reads goes
};

TEST_F(GatedServerTest, PaymentsOffNeedsNoHeader) {
    EXPECT_EQ(get("/status")->status, 200);
    EXPECT_EQ(get("/nope")->status, 404);
    EXPECT_EQ(get("/pair", std::nullopt, "POST")->status, 200);
}

TEST_F(GatedServerTest, PaymentsOnWithoutAStoredTokenOnlyPairingPasses) {
    // set() returns something that is false on success, the opposite of keychainSave().
    ASSERT_FALSE(settings->set("featurePayments", true));
    // /pair/extra is not the pairing path, and /nope gets 401 and not 404 because the gate answers
    // before routing.
    for (const auto& path : {"/status", "/nope", "/images/abc", "/pair/extra"}) {
        expectUnauthorized(get(path), path);
        expectUnauthorized(get(path, std::string("Bearer ") + kServerToken), std::string(path) + " with a header");
    }
    // Only POST /pair has a route, so the checks for both methods say no more than that the gate
    // did not refuse.
    for (const auto& method : {"GET", "POST"}) {
        const auto pairing = get("/pair", std::string("Bearer ") + kServerToken, method);
        ASSERT_TRUE(pairing);
        EXPECT_NE(pairing->status, 401) << method;
        EXPECT_NE(pairing->status, 403) << method;
    }
}

TEST_F(GatedServerTest, PaymentsOnTheStoredTokenIsRequired) {
    ASSERT_FALSE(settings->set("featurePayments", true));
    ASSERT_TRUE(settings->secrets().keychainSave(kServerAuthTokenAccount, kServerToken));
    const std::string token = kServerToken;
    for (const auto& header : {"Bearer " + token, "bearer " + token, "BEARER " + token, "Bearer " + token + "   "}) {
        EXPECT_EQ(get("/status", header)->status, 200) << header;
        EXPECT_EQ(get("/nope", header)->status, 404) << header;  // through the gate, then no route
    }
    // Includes near misses of the token: one character too many, and the last character changed
    // from f to 0 with the length still 32.
    const std::string refused[] = {
        "Bearer",
        "Bearer ",
        "Basic " + token,
        "Bearer " + token + "0",
        "Bearer " + token.substr(0, token.size() - 1) + "0",
        token,
    };
    for (const auto& header : refused) expectUnauthorized(get("/status", header), header);
    expectUnauthorized(get("/status"), "no header");
    expectUnauthorized(get("/nope"), "no route, no header");

    // The dashboard answers this machine without a token, trailing slash or not.
    EXPECT_EQ(get("/dashboard/")->status, 200);
    EXPECT_EQ(get("//dashboard")->status, 200);

    // The header and the token never reach a log line.
    EXPECT_TRUE(log.waitFor("REQUEST GET /status \u2192 401 ("));
    // Twelve characters are searched for, not the full 32, so that a token cut short in the log is
    // found as well.
    EXPECT_EQ(log.text().find(token.substr(0, 12)), std::string::npos) << log.text();
}

TEST_F(GatedServerTest, DashboardFromIpv6Loopback) {
    ASSERT_FALSE(settings->set("featurePayments", true));
    // No token is stored and payments are on, so the 200 rests on ::1 counting as this machine.
    testing::LoopbackClient client(port, /*ipv6=*/true);
    client.send("GET /dashboard HTTP/1.1\r\nHost: mevo\r\n\r\n");
    const auto reply = testing::ParsedReply::parse(client.readUntilClosed().value_or(""));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

}  // namespace
}  // namespace mevo
