/*
 * Drives the heartbeat against a local fake HTTP server and checks what is posted, how replies and
 * failures are logged, and how its loop starts, gets replaced and stops. A state provider supplies
 * the payload at each pass, and one kind of provider reads the application state through a running
 * main loop. Some tests call send directly for a single post, while others start the background
 * loop and wait for requests or log lines, since the work then happens on another thread. Endpoint
 * selection is checked on its own, from stored settings alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/MainLoop.h"
#include "platform/Version.h"
#include "platform/http/HttpClient.h"
#include "services/housekeeping/Heartbeat.h"
#include "services/housekeeping/HeartbeatSetup.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::FakeReply;
using testing::LogCapture;

// With the default interval of one hour a started loop posts once at the start and not again
// within a test. Tests that need repeated passes give a short interval.
HeartbeatConfig configFor(std::string endpoint, std::chrono::duration<double> interval = std::chrono::hours(1)) {
    HeartbeatConfig config;
    config.appType = kHeartbeatAppType;
    config.appVersion = "1.0.0";
    config.endpoint = std::move(endpoint);
    config.interval = interval;
    config.timeout = 3s;
    return config;
}

HeartbeatPayload payloadNamed(const std::string& eventcode) {
    return {eventcode, "SER-1", kHeartbeatAppType, "1.0.0", {{"status", {std::string("running")}}}};
}

// A request without a body becomes an empty string, which the parser rejects with an exception, so
// it fails the test instead of passing as some other code.
std::string eventcodeOf(const testing::RecordedRequest& recorded) {
    return nlohmann::json::parse(recorded.request.body.value_or("")).at("eventcode").get<std::string>();
}

// The app state on a running main loop, as the heartbeat's state provider reads it.
class RunningState {
public:
    RunningState() : thread_([this] { loop.run(); }) {
        // Runs on the loop's thread, so that thread becomes the one the state belongs to. Changes
        // to the state in the tests go through the loop for the same reason.
        loop.call([this] { state->adoptCurrentThread(); });
    }
    // The loop has to stop first, or the join would wait for a thread that never ends. A test may
    // already have stopped it, so stopping twice has to be harmless.
    ~RunningState() {
        loop.stop();
        thread_.join();
    }

    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    std::shared_ptr<AppState> state = std::make_shared<AppState>(clock);
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths(), clock);
    MainLoop loop;

private:
    // Declared last so that the loop and the state exist before the thread starts using them.
    std::thread thread_;
};

TEST(HeartbeatTest, PostsOneCompactRecordAtStartWithoutCredentials) {
    RunningState app;
    app.settings->set("eventCode", "EVT-42");
    app.loop.call([&] {
        app.state->setIsRunning(true);
        app.state->setConnectedClients(3);
        // The two kiosks add up to 5 + 2 = 7, the single total expected in the posted state.
        app.state->setPrintCountsByKiosk({{"kiosk-a", 5}, {"kiosk-b", 2}});
    });
    FakeHttpServer fake;
    fake.enqueue("POST", "/api/heartbeat", FakeReply::text(204, ""));
    LogCapture log;
    Heartbeat heartbeat(configFor(fake.url("/api/heartbeat")), std::make_shared<http::HttpClient>(), app.clock);

    heartbeat.start(heartbeatStateProvider(app.loop, app.state, app.settings, [] { return std::string("SER-77"); }));

    ASSERT_TRUE(fake.waitForRequests(1));
    // The server sees the request before the heartbeat has handled the reply, so waiting for the
    // request alone would read the success time and the log too early.
    ASSERT_TRUE(log.waitFor("HEARTBEAT OK HTTP 204"));
    const auto seen = fake.requests().at(0);
    EXPECT_EQ(seen.request.method, http::HTTPRequest::Method::POST);
    EXPECT_EQ(seen.request.header("content-type"), "application/json");
    EXPECT_FALSE(seen.request.header("authorization"));
    ASSERT_TRUE(seen.request.body);
    const auto body = nlohmann::json::parse(*seen.request.body);
    // Parsing and writing the body again gives the shortest form with sorted keys, so extra spaces
    // or another key order would show as a difference.
    EXPECT_EQ(*seen.request.body, body.dump()) << "not compact";
    EXPECT_EQ(body.size(), 5u);
    EXPECT_EQ(body.at("app"), "dozozezur");
    EXPECT_EQ(body.at("eventcode"), "EVT-42");
    EXPECT_EQ(body.at("serial"), "SER-77");
    EXPECT_EQ(body.at("version"), kVersion);
    const auto& state = body.at("state");
    // Together with the size check on the body, this fixes the exact set of fields: an additional
    // one fails the test even if the known ones are right.
    EXPECT_EQ(state.size(), 3u);
    EXPECT_EQ(state.at("status"), "running");
    ASSERT_TRUE(state.at("connectedClients").is_number_integer());
    EXPECT_EQ(state.at("connectedClients"), 3);
    ASSERT_TRUE(state.at("printCountTotal").is_number_integer());
    EXPECT_EQ(state.at("printCountTotal"), 7);
    // The manual clock is never advanced here, so the times can be compared exactly.
    EXPECT_EQ(heartbeat.lastSuccessAt(), app.clock->now());
    EXPECT_EQ(log.count("Heartbeat started (interval: 3600s, app: dozozezur)"), 1);
}

TEST(HeartbeatTest, TheReplyStatusDecidesAndARedirectIsNeverFollowed) {
    struct Case {
        // Takes the server as an argument because a redirect needs its URL, which is not known
        // until each case has started its own server.
        FakeReply (*reply)(const FakeHttpServer&);
        bool success;
        std::string line;
    };
    const Case cases[] = {
        {[](const FakeHttpServer&) { return FakeReply::text(204, ""); }, true, "HEARTBEAT OK HTTP 204"},
        {[](const FakeHttpServer& f) { return FakeReply::redirect(301, f.url("/moved")); }, false,
         "ERROR HEARTBEAT HTTP 301"},
        {[](const FakeHttpServer&) { return FakeReply::text(500, "down"); }, false, "ERROR HEARTBEAT HTTP 500"},
    };
    for (const auto& c : cases) {
        FakeHttpServer fake;
        fake.enqueue("POST", "/api/heartbeat", c.reply(fake));
        // A client that follows a 301 may repeat the POST or turn it into a GET, so both are given
        // a good reply. Following the redirect would then look like a success and be caught.
        fake.enqueue("POST", "/moved", FakeReply::text(200, ""));
        fake.enqueue("GET", "/moved", FakeReply::text(200, ""));
        auto clock = std::make_shared<testing::ManualClock>();
        LogCapture log;
        Heartbeat heartbeat(configFor(fake.url("/api/heartbeat")), std::make_shared<http::HttpClient>(), clock);

        EXPECT_EQ(heartbeat.send(payloadNamed("e")), c.success) << c.line;

        EXPECT_EQ(log.count(c.line), 1) << c.line;
        EXPECT_EQ(heartbeat.lastAttemptAt(), clock->now());
        // An attempt is recorded whatever the reply, a success only for an accepted status.
        EXPECT_EQ(heartbeat.lastSuccessAt().has_value(), c.success) << c.line;
        ASSERT_EQ(fake.requests().size(), 1u) << c.line;  // the redirect's target got nothing
        EXPECT_EQ(fake.requests()[0].request.path, "/api/heartbeat");
    }
}

TEST(HeartbeatTest, ABadEndpointIsLoggedAtEveryPassAndTheLoopGoesOn) {
    for (const std::string endpoint : {"not a url", "file:///etc/passwd", ""}) {
        LogCapture log;
        // The 10 ms interval brings the three expected log lines quickly. Seeing the line three
        // times proves that the loop survives the failure, since one pass logs it once.
        Heartbeat heartbeat(configFor(endpoint, 10ms), std::make_shared<http::HttpClient>());
        heartbeat.start([] { return payloadNamed("e"); });
        const auto line = "ERROR HEARTBEAT bad endpoint URL: " + endpoint;
        EXPECT_TRUE(log.waitFor(line, 3)) << endpoint;
        EXPECT_TRUE(heartbeat.isRunning());
        // A pass counts as an attempt even though no usable address was there to post to.
        EXPECT_TRUE(heartbeat.lastAttemptAt());
        EXPECT_FALSE(heartbeat.lastSuccessAt());
    }
}

TEST(HeartbeatTest, TheEndpointComesFromItsSettingElseThePhotoFindingService) {
    struct Case {
        std::optional<std::string> endpoint;
        std::optional<std::string> photoFinding;
        std::string expected;
    };
    // The heartbeat's own setting wins when it holds text, and an empty one counts as not set.
    // Otherwise the path is added to the photo finding address, with a trailing slash not doubled.
    // With no usable address the endpoint stays empty.
    const Case cases[] = {
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "https://find.example.com", "https://find.example.com/api/heartbeat"},
        {std::nullopt, "https://find.example.com/", "https://find.example.com/api/heartbeat"},
        {"", "https://find.example.com", "https://find.example.com/api/heartbeat"},
        // Not a usable service address: no heartbeat goes there.
        {std::nullopt, "http://find.example.com", ""},
        {"https://monitor.example.com/beat", "https://find.example.com", "https://monitor.example.com/beat"},
    };
    for (const auto& c : cases) {
        // A new home for each case keeps a setting stored by one from reaching the next.
        testing::TempHome home;
        const auto settings = AppSettings::open(home.paths());
        if (c.endpoint) settings->set("heartbeatEndpointURL", *c.endpoint);
        if (c.photoFinding) settings->set("photoFindingBaseURL", *c.photoFinding);
        EXPECT_EQ(heartbeatEndpoint(*settings), c.expected) << c.expected;
        const auto config = heartbeatConfig(*settings);
        EXPECT_EQ(config.endpoint, c.expected);
        EXPECT_EQ(config.appType, "dozozezur");
        // The standard interval is 900 s, a quarter of an hour.
        EXPECT_EQ(config.interval.count(), 900.0);
        EXPECT_EQ(config.timeout.count(), 3.0);
    }
}

TEST(HeartbeatTest, ASilentServiceFailsThePostAfterTheTimeout) {
    FakeHttpServer fake;
    fake.enqueue("POST", "/api/heartbeat", FakeReply::misbehaving(FakeReply::Fault::stallBeforeHead));
    LogCapture log;
    auto config = configFor(fake.url("/api/heartbeat"));
    // Short enough for a quick test. The reply never begins, so only this limit can end the post.
    config.timeout = 300ms;
    Heartbeat heartbeat(config, std::make_shared<http::HttpClient>());

    EXPECT_FALSE(heartbeat.send(payloadNamed("e")));

    const auto text = log.text();
    const auto at = text.find("ERROR HEARTBEAT failed: ");
    ASSERT_NE(at, std::string::npos) << text;
    // The searched prefix is 24 characters long, so the description starts at + 24 and runs to the
    // end of that line. Its wording depends on the failure, so it is only required not to be
    // empty.
    const auto description = text.substr(at + 24, text.find('\n', at) - at - 24);
    EXPECT_FALSE(description.empty());
    EXPECT_FALSE(heartbeat.lastSuccessAt());
    fake.stop();
}

TEST(HeartbeatTest, StartingAgainReplacesTheLoop) {
    FakeHttpServer fake;
    fake.respond("POST", "/api/heartbeat", [](const http::HTTPRequest&) { return FakeReply::text(204, ""); });
    LogCapture log;
    Heartbeat heartbeat(configFor(fake.url("/api/heartbeat"), 200ms), std::make_shared<http::HttpClient>());

    heartbeat.start([] { return payloadNamed("first"); });
    ASSERT_TRUE(fake.waitForRequests(1));
    heartbeat.start([] { return payloadNamed("second"); });
    // Three posts of the second loop span two intervals, in which the first would have posted.
    const auto secondPosts = [&] {
        int count = 0;
        // Each comparison adds 1 when it is true and 0 when it is not.
        for (const auto& r : fake.requests()) count += eventcodeOf(r) == "second";
        return count;
    };
    // Polls for at most 400 x 10 ms = 4 s, while three posts 200 ms apart need well under one
    // second.
    for (int i = 0; i < 400 && secondPosts() < 3; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GE(secondPosts(), 3);

    const auto requests = fake.requests();
    // Finds where the second loop takes over. The check above guarantees that there is such a
    // request, so the search ends. From there on a single "first" would mean that the old loop is
    // still posting.
    std::size_t firstOfSecond = 0;
    while (eventcodeOf(requests.at(firstOfSecond)) != "second") ++firstOfSecond;
    for (std::size_t i = firstOfSecond; i < requests.size(); ++i) EXPECT_EQ(eventcodeOf(requests[i]), "second") << i;
    // The interval is logged in whole seconds, so 200 ms appears as 0s. There is one line for each
    // start.
    EXPECT_EQ(log.count("Heartbeat started (interval: 0s, app: dozozezur)"), 2);
    EXPECT_TRUE(heartbeat.isRunning());
    heartbeat.stop();
    EXPECT_FALSE(heartbeat.isRunning());
}

TEST(HeartbeatTest, StopsAtOnceWhileAPostStalls) {
    FakeHttpServer fake;
    fake.respond("POST", "/api/heartbeat",
                 [](const http::HTTPRequest&) { return FakeReply::misbehaving(FakeReply::Fault::stallBeforeHead); });
    auto config = configFor(fake.url("/api/heartbeat"));
    // Long enough that only being cut short, never the timeout, can end a post within the test.
    config.timeout = std::chrono::hours(1);
    LogCapture log;
    {
        // The inner block makes the destructor run before the log is checked, so failures reported
        // while shutting down would be counted too.
        Heartbeat heartbeat(config, std::make_shared<http::HttpClient>());
        heartbeat.start([] { return payloadNamed("first"); });
        ASSERT_TRUE(fake.waitForRequests(1));
        // Replacing the loop does not wait for the stalled post either.
        heartbeat.start([] { return payloadNamed("second"); });
        ASSERT_TRUE(fake.waitForRequests(2));
    }  // a stalled post would hold this for an hour
    // A post cut short by its own loop's end is no failure.
    EXPECT_EQ(log.count("HEARTBEAT failed"), 0);
    fake.stop();
}

TEST(HeartbeatTest, AStoppedMainLoopEndsTheLoopQuietly) {
    auto app = std::make_unique<RunningState>();
    FakeHttpServer fake;
    LogCapture log;
    Heartbeat heartbeat(configFor(fake.url("/api/heartbeat"), 10ms), std::make_shared<http::HttpClient>());
    // Stopped before the heartbeat starts, so even its first request for the state finds no loop
    // to answer it.
    app->loop.stop();
    std::atomic<int> calls = 0;
    auto provider = heartbeatStateProvider(app->loop, app->state, app->settings, [] { return std::string("s"); });
    heartbeat.start([&] {
        ++calls;
        return provider();
    });
    for (int i = 0; i < 500 && calls == 0; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);  // ten intervals: a loop still going would ask again
    // The provider is asked once, and its failure to get an answer ends the loop instead of being
    // retried at each interval.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fake.requests().size(), 0u);
    // Ending this way is part of a normal shutdown, so neither a success nor an error is logged.
    // The start line is spelled "Heartbeat" and does not match.
    EXPECT_EQ(log.count("HEARTBEAT"), 0);
}

}  // namespace
}  // namespace mevo
