/*
 * Drives the long poll on /kioskcommands over real loopback connections. A poll either takes a
 * command that is already queued, or stays open until a command, its timer, a newer poll of the
 * same kiosk or the loss of its client ends it. Tests open a poll, wait until the command center
 * counts it as waiting, and only then send a command, since the order decides whether the command
 * is pushed or queued. The rest covers the limits: required ids, polls per client address, and the
 * rule that open polls occupy no request worker.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "server/KioskCommandCenter.h"
#include "server/routes/RouteTestServer.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::eventually;
using testing::LoopbackClient;
using testing::ParsedReply;
using testing::RouteTestServer;

// The query goes in as it stands, without escaping, so a test can send an empty or overlong
// kioskId.
std::string pollRequest(const std::string& query) { return "GET /kioskcommands?" + query + " HTTP/1.1\r\n\r\n"; }

// A poll left open on its own connection, read later.
std::unique_ptr<LoopbackClient> openPoll(std::uint16_t port, const std::string& query, const char* from = "127.0.0.1") {
    auto client = std::make_unique<LoopbackClient>(port, from);
    client->send(pollRequest(query));
    return client;
}

// Reads until the server closes the connection, so it blocks for as long as the poll stays open.
// It gives nothing when the read fails.
std::optional<ParsedReply> replyOf(LoopbackClient& client) {
    const auto bytes = client.readUntilClosed();
    if (!bytes) return std::nullopt;
    return ParsedReply::parse(*bytes);
}

class KioskCommandRoutesTest : public ::testing::Test {
protected:
    KioskCommandCenter& center() { return *server.context.commandCenter; }
    // Opening a poll returns before the server has handled it, so the count is retried until it
    // fits. A command sent without this wait could arrive first and be queued instead of pushed.
    bool waiting(std::size_t count) {
        return eventually([&] { return center().waitingCount() == count; });
    }

    RouteTestServer server;
};

TEST_F(KioskCommandRoutesTest, AKioskIdIsRequired) {
    // No id, an empty id and an id of 1025 characters all get the same answer.
    for (const auto& query : {std::string("wait=0"), std::string("kioskId=&wait=0"), "kioskId=" + std::string(1025, 'k') + "&wait=0"}) {
        SCOPED_TRACE(query);
        const auto reply = server.send(pollRequest(query));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(bodyOf(reply), (json{{"error", "Missing kioskId"}}));
    }
    // A refused poll must not leave a session behind.
    EXPECT_TRUE(server.onLoop([&] { return server.state->kioskSessions().empty(); }));
}

TEST_F(KioskCommandRoutesTest, TheFirstPollMakesAConnectingLocalSession) {
    const auto reply = server.send(pollRequest("kioskId=K&wait=0"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(bodyOf(reply), (json{{"success", true}}));
    // The lambda returns the session by value, so the checks work on a copy and not on state the
    // server may change. at() throws if the poll made no session.
    const auto session = server.onLoop([&] { return server.state->kioskSessions().at("K"); });
    EXPECT_EQ(session.screen, "connecting");
    EXPECT_TRUE(session.items.empty());
    EXPECT_TRUE(server.onLoop([&] { return server.state->localKioskIds().count("K") == 1; }));
    EXPECT_EQ(server.settings->seenKiosks().count("K"), 1u);
}

TEST_F(KioskCommandRoutesTest, APollEndsWithoutACommandWhenItsTimerEnds) {
    // The one second really has to run out; the answer then looks just like that of a poll with
    // wait=0 and nothing queued.
    const auto reply = server.send(pollRequest("kioskId=K&wait=1"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(bodyOf(reply), (json{{"success", true}}));
}

TEST_F(KioskCommandRoutesTest, ACommandSentWhileThePollWaitsComesBackAtOnce) {
    testing::LogCapture log;
    auto client = openPoll(server.port, "kioskId=K&wait=30");
    ASSERT_TRUE(waiting(1));
    center().send(KioskCommand{"relaunch", std::nullopt, std::nullopt}, "K");
    const auto reply = replyOf(*client);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(bodyOf(reply), (json{{"command", {{"type", "relaunch"}}}, {"success", true}}));
    EXPECT_EQ(log.count("COMMAND pushed to K: relaunch"), 1);
    // A pushed command must not stay queued as well, or the next poll would deliver it a second
    // time.
    EXPECT_EQ(center().takePending("K"), std::nullopt);
}

TEST_F(KioskCommandRoutesTest, APendingCommandAnswersAZeroWait) {
    // No poll is open yet, so the command is kept for the kiosk, and even a poll that may not wait
    // picks it up.
    center().send(KioskCommand{"returnToIdle", std::nullopt, std::nullopt}, "K");
    EXPECT_EQ(bodyOf(server.send(pollRequest("kioskId=K&wait=0"))),
              (json{{"command", {{"type", "returnToIdle"}}}, {"success", true}}));
}

TEST_F(KioskCommandRoutesTest, ASecondPollOfTheKioskEndsTheFirst) {
    auto first = openPoll(server.port, "kioskId=K&wait=30");
    ASSERT_TRUE(waiting(1));
    auto second = openPoll(server.port, "kioskId=K&wait=30");
    // This returns long before the 30 seconds are over only because the second poll displaced the
    // first. The first ends without a command, so nothing is lost with it.
    const auto reply = replyOf(*first);
    ASSERT_TRUE(reply);
    EXPECT_EQ(bodyOf(reply), (json{{"success", true}}));
    ASSERT_TRUE(waiting(1));  // the second one
    center().send(KioskCommand{"mirrorFast", std::nullopt, std::nullopt}, "K");
    EXPECT_EQ(bodyOf(replyOf(*second)).at("command"), (json{{"type", "mirrorFast"}}));
}

TEST_F(KioskCommandRoutesTest, ACommandForAClientThatLeftIsQueuedForTheNextPoll) {
    testing::LogCapture log;
    auto gone = openPoll(server.port, "kioskId=K&wait=30");
    ASSERT_TRUE(waiting(1));
    gone->close();
    ASSERT_TRUE(waiting(0));  // withdrawn when the server saw the peer go

    center().send(KioskCommand{"relaunch", std::nullopt, std::nullopt}, "K");
    EXPECT_EQ(log.count("COMMAND queued for K: relaunch"), 1);
    // Nothing may be logged as pushed: writing the command to the connection that has gone would
    // lose it.
    EXPECT_EQ(log.count("COMMAND pushed"), 0);
    // The poll could wait 30 seconds, but the queued command answers it at once.
    EXPECT_EQ(bodyOf(server.send(pollRequest("kioskId=K&wait=30"))),
              (json{{"command", {{"type", "relaunch"}}}, {"success", true}}));
}

// Waiting polls hold no request worker: with two workers and twenty polls open, another
// request is still answered; closing the clients ends the polls without their 30 s.
TEST(KioskCommandRoutesLoadTest, WaitingPollsHoldNoWorker) {
    RouteTestServer server({.workerThreads = 2, .extraRoutes = {}});
    auto& center = *server.context.commandCenter;
    std::vector<std::unique_ptr<LoopbackClient>> polls;
    std::vector<std::string> addresses;  // four polls an address wait, as many as one address may
    for (int i = 0; i < 5; ++i) addresses.push_back("127.0.0." + std::to_string(2 + i));
    for (int i = 0; i < 20; ++i) {
        polls.push_back(openPoll(server.port, "kioskId=K" + std::to_string(i) + "&wait=30", addresses[i / 4].c_str()));
    }
    ASSERT_TRUE(eventually([&] { return center.waitingCount() == 20; }));

    const auto status = server.get("/status");
    ASSERT_TRUE(status);
    // What the status route says does not matter here, only that it exists and answers.
    EXPECT_NE(status->status, 404);
    EXPECT_EQ(center.waitingCount(), 20u);  // answered while every poll was still open

    for (auto& poll : polls) poll->close();
    EXPECT_TRUE(eventually([&] { return center.waitingCount() == 0; }));
}

// Polls with made-up kiosk ids from one address: a few wait, the rest are answered at once
// with no command, and the address of each is the peer's own.
TEST_F(KioskCommandRoutesTest, PollsOfOneAddressPastItsShareAreAnsweredAtOnce) {
    std::vector<std::unique_ptr<LoopbackClient>> polls;
    for (int i = 0; i < 4; ++i) polls.push_back(openPoll(server.port, "kioskId=A" + std::to_string(i) + "&wait=30", "127.0.0.2"));
    ASSERT_TRUE(waiting(4));
    for (int i = 4; i < 6; ++i) {
        // Polls 4 and 5 exceed the share of four for this address. They get a plain 200 without a
        // command instead of an error, although they asked to wait 30 seconds.
        auto surplus = openPoll(server.port, "kioskId=A" + std::to_string(i) + "&wait=30", "127.0.0.2");
        const auto reply = replyOf(*surplus);
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(bodyOf(reply), (json{{"success", true}}));
    }
    auto other = openPoll(server.port, "kioskId=B0&wait=30", "127.0.0.3");
    ASSERT_TRUE(waiting(5)) << "another address has its own share";
    // The first poll still gets its command, which shows that the surplus polls were turned away
    // and did not push out an older one.
    center().send(KioskCommand{"relaunch", std::nullopt, std::nullopt}, "A0");
    const auto first = replyOf(*polls[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(bodyOf(first)["command"]["type"], "relaunch");
}

}  // namespace
}  // namespace mevo
