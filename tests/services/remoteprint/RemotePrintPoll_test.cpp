/*
 * Runs polls against the fake pickup service and checks what they leave behind in the app state,
 * the log, the folders and the fake's list of requests. The first tests make one poll at a time
 * with pollNow(). The loop tests call start() and move a hand-driven clock, so that intervals of
 * many seconds pass at once, and they wait for the loop to catch up before each next step. App
 * state is read through onLoop.
 */
#include <gtest/gtest.h>

#include "models/RemotePrintJobSummary.h"
#include "services/remoteprint/RemoteOrderFixture.h"
#include "support/Eventually.h"
#include "support/ManualClock.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using testing::FakeReply;

class RemotePrintPollTest : public testing::RemoteOrderFixture {
protected:
    // Bytes that are no HTTP reply (with no bytes at all the client would ask again on a
    // fresh connection).
    static FakeReply notHttp() {
        auto reply = FakeReply::misbehaving(FakeReply::Fault::notHttp);
        reply.body = "HELLO THERE\r\n\r\n";
        return reply;
    }

    // What a poll leaves in the app state, copied out so that a test can compare it after the loop
    // has moved on.
    struct Seen {
        RemotePrintStatus status;
        std::optional<std::string> lastError;
        bool polled = false;
        bool hasLastJob = false;
    };
    // The four values are read in a single turn on the loop, so they belong to the same moment.
    Seen seen() {
        return onLoop([&] {
            return Seen{appState->remotePrintStatus(), appState->remotePrintLastError(),
                        appState->remotePrintLastPoll().has_value(), appState->remotePrintLastJob().has_value()};
        });
    }
    std::size_t requests(const std::string& pathWord) const { return pickup.posts(pathWord).size(); }
};

TEST_F(RemotePrintPollTest, RepliesThatHoldNoOrderEndThePollAsTheirKindSays) {
    struct Case {
        const char* name;
        FakeReply reply;
        RemotePrintStatus status;
        std::optional<std::string> lastError;  // "*": any text
        const char* logLine;                   // "": no line at all
    };
    // 404 and 204 mean that no job is waiting: the poll ends idle, without an error or a log line.
    // A 503 and replies that cannot be read end in the error status. Bytes that are not UTF-8 get
    // a fixed text of their own and, unlike the other unreadable replies, no log line.
    const Case cases[] = {
        {"404", FakeReply::text(404, "No jobs"), RemotePrintStatus::idle, std::nullopt, ""},
        {"204", FakeReply::text(204, ""), RemotePrintStatus::idle, std::nullopt, ""},
        {"503", FakeReply::text(503, "busy"), RemotePrintStatus::error, "Server error: 503",
         "ERROR REMOTE PRINT: server error 503"},
        {"empty body", FakeReply::text(200, ""), RemotePrintStatus::error, "*", "ERROR REMOTE PRINT: poll failed: "},
        {"not XML", FakeReply::text(200, "hello"), RemotePrintStatus::error, "*", "ERROR REMOTE PRINT: poll failed: "},
        {"not UTF-8", FakeReply::text(200, "<order id=\"\xff\"/>"), RemotePrintStatus::error, "Invalid XML encoding", ""},
        {"not HTTP", notHttp(), RemotePrintStatus::error, "*", "ERROR REMOTE PRINT: poll failed: "},
    };
    auto& remote = makeWorkingService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for this round alone, so the counts below start at zero while the service and
        // its app state carry on from the case before.
        const testing::LogCapture caseLog;
        pickup.answerNext("getnextjob/", c.reply);
        EXPECT_FALSE(remote.pollNow());
        const auto after = seen();
        EXPECT_EQ(after.status, c.status);
        if (c.lastError && *c.lastError == "*") {
            // The wording comes from the parser or the client, so it is enough that there is some.
            EXPECT_TRUE(after.lastError && !after.lastError->empty());
        } else {
            EXPECT_EQ(after.lastError, c.lastError);
        }
        if (std::string(c.logLine).empty()) {
            EXPECT_EQ(caseLog.count("REMOTE PRINT"), 0) << caseLog.text();
        } else {
            EXPECT_EQ(caseLog.count(c.logLine), 1) << caseLog.text();
        }
        EXPECT_FALSE(after.hasLastJob);
        EXPECT_EQ(names(fulfillment), std::vector<std::string>{});
    }
    EXPECT_TRUE(seen().polled);
    EXPECT_EQ(requests("confirmjob"), 0u);
}

TEST_F(RemotePrintPollTest, WithoutACodeOrAUsableAddressNothingIsAsked) {
    auto& remote = makeWorkingService();
    // A base address that already has a query cannot take a call's path after it. The poll fails
    // with the reason in the app state and without a log line.
    setBaseUrl(pickup.baseUrl() + "?x=1");
    EXPECT_FALSE(remote.pollNow());
    EXPECT_EQ(seen().lastError, std::optional<std::string>("Invalid URL for getnextjob"));
    EXPECT_EQ(log.count("REMOTE PRINT"), 0);

    // The good address goes back first, so the missing code is the one reason left for the poll to
    // fail.
    setBaseUrl(pickup.baseUrl());
    setCode("");
    EXPECT_FALSE(remote.pollNow());
    const auto after = seen();
    EXPECT_EQ(after.status, RemotePrintStatus::error);
    EXPECT_EQ(after.lastError, std::optional<std::string>("No location or station code configured"));
    // No request went out in either attempt, so no time of a last poll has been set.
    EXPECT_FALSE(after.polled);
    EXPECT_EQ(log.count("ERROR REMOTE PRINT: no location or station code configured"), 1);
    EXPECT_TRUE(pickup.server().requests().empty());
}

TEST_F(RemotePrintPollTest, AConfirmationThatCannotBeSentFailsThePoll) {
    auto& remote = makeWorkingService();
    // The item has no image to download, so the confirmation is the first thing that can go wrong
    // after the order arrives.
    pickup.offer(order("ORD-1", RemotePrintRoute::ship, {item("P1", "C", std::nullopt)}));
    pickup.answerNext("confirmjob", notHttp());
    EXPECT_FALSE(remote.pollNow());
    const auto after = seen();
    EXPECT_EQ(after.status, RemotePrintStatus::error);
    // The order is still recorded as the last job although the poll failed, with failed as its
    // outcome.
    const auto last = onLoop([&] { return appState->remotePrintLastJob(); });
    ASSERT_TRUE(last);
    EXPECT_EQ(last->outcome.kind(), RemotePrintJobSummary::Outcome::Kind::failed);
    EXPECT_EQ(query("SELECT job_id FROM print_jobs;"), "P1");  // printed and recorded before the confirmation
    // The order itself is not reported as failed to the pickup service: it was printed, and just
    // its confirmation got lost.
    EXPECT_EQ(requests("errorjob"), 0u);
}

TEST(RemotePrintPollInterval, ShortIntervalsAreRaisedAndLongOnesCutToADay) {
    // Zero and below count as not set and give 30 seconds. From 1 up the floor is 10, so 1 becomes
    // 10 and 11 stays 11. The top is 86400, a day, and the last setting is too large for 32 bits.
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 30}, {-5, 30}, {1, 10}, {10, 10}, {11, 11}, {300, 300}, {86400, 86400}, {1'000'000'000'000, 86400},
    };
    for (const auto& [setting, seconds] : cases) {
        EXPECT_EQ(RemotePrintService::pollInterval(setting), std::chrono::seconds(seconds)) << setting;
    }
}

class RemotePrintLoopTest : public RemotePrintPollTest {
protected:
    // Swaps the manual clock into the usual work(), so an interval passes when a test calls
    // advance() and not by waiting.
    RemotePrintService& makeLoopService() {
        auto with = work();
        with.steadyClock = steady;
        with.clockCheck = 2ms;
        return makeWorkingService(with);
    }
    // The loop runs beside the test, so its next poll time is awaited rather than read once. The
    // interval counts from the clock's present time: after 29 of 30 seconds, 1 second is left.
    bool nextPollIn(RemotePrintService& remote, std::chrono::seconds interval) {
        return testing::eventually([&] { return remote.nextPollAt() == steady->now() + interval; });
    }
    std::shared_ptr<testing::ManualSteadyClock> steady = std::make_shared<testing::ManualSteadyClock>();
};

TEST_F(RemotePrintLoopTest, TheLoopPollsAtOnceThenAfterEachInterval) {
    set(settings_catalogue::remotePrintEnabled.key, true);
    auto& remote = makeLoopService();
    remote.start();
    remote.start();
    ASSERT_TRUE(pickup.server().waitForRequests(1));
    // Waits until the loop has fixed its next poll before the setting changes. If the change came
    // earlier, the first pass could already take 11 seconds and the check for 1 second left would
    // fail.
    ASSERT_TRUE(nextPollIn(remote, 30s));  // no interval set
    set(settings_catalogue::remotePrintPollInterval.key, 11);
    steady->advance(29s);
    ASSERT_TRUE(nextPollIn(remote, 1s));  // still asleep: the change counts from the next pass
    steady->advance(1s);
    ASSERT_TRUE(pickup.server().waitForRequests(2));
    ASSERT_TRUE(nextPollIn(remote, 11s));
    remote.stop();
    // stop() leaves neither a next poll time nor a token behind. The second start() added nothing,
    // as the single "started" line and the two requests show.
    EXPECT_EQ(remote.nextPollAt(), std::nullopt);
    EXPECT_EQ(remote.loopToken(), nullptr);
    EXPECT_EQ(log.count("REMOTE PRINT service started"), 1);
    EXPECT_EQ(log.count("REMOTE PRINT service stopped"), 1);
    EXPECT_EQ(requests("getnextjob/"), 2u);
}

TEST_F(RemotePrintLoopTest, ADisabledLoopSleepsWithoutAsking) {
    auto& remote = makeLoopService();
    remote.start();
    ASSERT_TRUE(nextPollIn(remote, 30s));
    steady->advance(30s);
    // The old poll time is now due, so it cannot be 30 seconds ahead. This holds once the loop has
    // woken, found printing disabled and gone back to sleep.
    ASSERT_TRUE(nextPollIn(remote, 30s));
    remote.stop();
    EXPECT_TRUE(pickup.server().requests().empty());
}

TEST_F(RemotePrintLoopTest, StopCutsTheLoopsDownloadShort) {
    set(settings_catalogue::remotePrintEnabled.key, true);
    // The reply sends 1000 bytes of the image and then hangs, which leaves a download open with
    // part of its data written.
    FakeReply stalled = FakeReply::text(200, imageOfSize(60000), "image/jpeg");
    stalled.fault = FakeReply::Fault::stallMidBody;
    stalled.stallAfterBytes = 1000;
    pickup.offer(order("ORD-1", RemotePrintRoute::ship, {item("P1", "C", serve("/slow.jpg", stalled))}));
    RemotePrintTimeouts patient;  // the stall outlasts the test unless stop() ends it
    patient.download = 10min;
    patient.total = 10min;
    auto with = work();
    with.steadyClock = steady;
    // Built here and not by makeLoopService because it needs limits other than the fixture's short
    // ones.
    service = std::make_unique<RemotePrintService>(client, appState, loop, settings, patient, with);
    service->start();
    ASSERT_TRUE(pickup.server().waitForRequests(2));  // getnextjob, then the image
    // Waits for the temp file to exist, so that the empty folder after stop() shows a clean-up and
    // not a download that had yet to begin.
    ASSERT_TRUE(testing::eventually([&] { return !names(datedFolder()).empty(); }));  // its temp file
    service->stop();
    EXPECT_EQ(names(datedFolder()), std::vector<std::string>{});
    EXPECT_EQ(names(fulfillment), std::vector<std::string>{});
    // Stopping is no failure: neither of the poll nor of the order at the pickup service.
    EXPECT_EQ(seen().status, RemotePrintStatus::idle);
    EXPECT_EQ(log.count("ERROR"), 0);
    EXPECT_EQ(log.count("REMOTE PRINT: poll cancelled"), 1);
    EXPECT_EQ(requests("errorjob"), 0u);
}

TEST_F(RemotePrintLoopTest, TheDatedFolderFollowsTheSetPattern) {
    auto& remote = makeWorkingService();
    // The last second of a local day still belongs to that day, and a day above 12 cannot be
    // mistaken for a month.
    EXPECT_EQ(remote.dateFolderName(testing::localTime(2025, 3, 13, 23, 59, 59)), "03-13-2025");
    set(settings_catalogue::imageDateFolderFormat.key, "yyyy-MM-dd");
    // A new service is made after the pattern is set, and the first second of the day gives the
    // same date as the last.
    EXPECT_EQ(makeWorkingService().dateFolderName(testing::localTime(2025, 3, 13, 0, 0, 0)), "2025-03-13");
}

}  // namespace
}  // namespace mevo
