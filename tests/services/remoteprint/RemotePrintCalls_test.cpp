/*
 * Exercises the service's single calls to the pickup service (confirm, report, reset, fetch, ask
 * for the next job), then its start and stop and the masking of its log. A test puts code and
 * address into the settings, makes a service and calls it directly; the fake's recorded posts and
 * the captured log are the evidence. An HTTP error status is an answer and shows up as a return
 * value or log line, whereas a broken, stalled or cancelled exchange comes out as a ClientError.
 * The error report is the exception, as it logs such a failure itself.
 */
#include <gtest/gtest.h>

#include <future>

#include "models/RemotePrintCode.h"
#include "platform/http/CancelToken.h"
#include "platform/http/ClientError.h"
#include "services/remoteprint/RemotePrintFixture.h"
#include "support/ProgramProcess.h"

namespace mevo {
namespace {

using testing::FakePickupService;
using testing::FakeReply;
using Fault = FakeReply::Fault;

class RemotePrintCallsTest : public testing::RemotePrintFixture {
protected:
    // The pickup member is built before this body runs, so its address is already known here.
    // Tests that need another code or address overwrite these settings.
    RemotePrintCallsTest() {
        setCode(testing::kTypedStationCode);
        setBaseUrl(pickup.baseUrl());
    }

    static RemotePrintJob order(const std::string& id) {
        RemotePrintJob job;
        job.orderId = id;
        RemotePrintItem item;
        item.printId = "PRT1";
        item.code = "ABC";
        job.items.push_back(item);
        return job;
    }

    // Gives the kind of the ClientError the call throws; an exception of another type passes
    // through and fails the test. If the call returns normally the failure is recorded first, so
    // the transport value at the end, needed just to return something, cannot make a test pass.
    static http::ClientError::Kind failureOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const http::ClientError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "the call did not fail";
        return http::ClientError::Kind::transport;
    }

    FakePickupService pickup{testing::kStationCode};
};

TEST_F(RemotePrintCallsTest, AConfirmationAnsweredWithAnErrorStillReturns) {
    const auto service = makeService();
    // The queued 500 answers one request. Job 43 below then gets the fake's normal 200, which
    // shows that the complaint belongs to the status and not to confirming as such.
    pickup.answerNext("confirmjob", FakeReply::text(500, "down"));
    EXPECT_NO_THROW(service->confirmJob(order("42"), service->codeToSend()));
    EXPECT_EQ(log.count("REMOTE PRINT: confirmed job 42 (email=1, status: 500)"), 1);
    EXPECT_EQ(log.count("ERROR REMOTE PRINT: server did not accept the confirmation for job 42 (status: 500)"), 1);

    service->confirmJob(order("43"), service->codeToSend());
    EXPECT_EQ(log.count("REMOTE PRINT: confirmed job 43 (email=1, status: 200)"), 1);
    EXPECT_EQ(log.count("server did not accept the confirmation for job 43"), 0);
    ASSERT_EQ(pickup.posts("confirmjob").size(), 2u);
    EXPECT_EQ(pickup.posts("confirmjob")[0].at("locationcode"), testing::kStationCode);
    expectNoCodeInLog();
}

TEST_F(RemotePrintCallsTest, AFailedConfirmationThrowsTheTransportError) {
    const testing::ClosedLoopbackPort closed;
    setBaseUrl("http://127.0.0.1:" + std::to_string(closed.port()) + "/prints");
    const auto service = makeService();
    EXPECT_EQ(failureOf([&] { service->confirmJob(order("42"), testing::kStationCode); }), http::ClientError::Kind::transport);
    // With no reply there is no status to log, so the "confirmed" line must be absent, unlike
    // after the 500 above.
    EXPECT_EQ(log.count("confirmed job 42"), 0);
}

TEST_F(RemotePrintCallsTest, AnErrorReportThatCannotBeSentIsLoggedNotThrown) {
    const testing::ClosedLoopbackPort closed;
    setBaseUrl("http://127.0.0.1:" + std::to_string(closed.port()) + "/prints");
    const auto service = makeService();
    // The same closed port makes a confirmation throw, but here the failure ends in the log. The
    // expected text stops after the colon because the rest is the client's wording.
    EXPECT_NO_THROW(service->reportJobError("42", testing::kStationCode, "Image download failed"));
    EXPECT_EQ(log.count("ERROR REMOTE PRINT: could not report job 42 as failed: "), 1);
    expectNoCodeInLog();
}

TEST_F(RemotePrintCallsTest, ResetIsTrueOnlyWhenTheServiceAgrees) {
    pickup.offer("42", "<order id=\"42\"/>");
    const auto service = makeService();
    EXPECT_TRUE(service->resetJob("42"));
    EXPECT_EQ(log.count("REMOTE PRINT: reset job 42 (status: 200)"), 1);
    EXPECT_FALSE(service->resetJob("77"));  // unknown: 404
    EXPECT_EQ(log.count("REMOTE PRINT: reset job 77 (status: 404)"), 1);
    // A 204 is a success in HTTP, yet the reset gives false: of the three statuses tried here, 200
    // alone counts as agreement.
    pickup.answerNext("resetjob/", FakeReply::text(204, ""));
    EXPECT_FALSE(service->resetJob("42"));
    ASSERT_EQ(pickup.posts("resetjob/").size(), 3u);
    // The whole form is compared, so an extra field would fail the test as surely as a missing
    // one.
    EXPECT_EQ(pickup.posts("resetjob/")[0], (FakePickupService::Form{{"locationcode", testing::kStationCode}, {"orderid", "42"}}));
    expectNoCodeInLog();
}

TEST_F(RemotePrintCallsTest, FetchGivesTheOrderDocumentByteForByte) {
    // The zero byte is added as a char, because inside the literal it would end the string there.
    // With it, the CR LF and the two-byte letter, the document shows that fetching neither
    // converts nor cuts the body.
    const std::string document = std::string("<?xml version=\"1.0\"?>\r\n<order id=\"42\">\xC3\xA9") + '\0' + "tail</order>\n";
    pickup.offer("42", document);
    const auto service = makeService();
    EXPECT_EQ(service->fetchJob("42"), document);
    EXPECT_EQ(service->fetchJob("77"), std::nullopt);  // 404
    EXPECT_EQ(pickup.posts("getjob/").size(), 2u);
    // Neither the fetched order nor the 404 leaves a line in the log, unlike a reset, which logs
    // its status both ways.
    EXPECT_EQ(log.count("REMOTE PRINT"), 0);
}

TEST_F(RemotePrintCallsTest, WithoutACodeResetAndFetchSendNothing) {
    // Replaces the code stored by the constructor. Without one the calls return their "no" values,
    // false and nullopt, before a request is made.
    setCode("");
    const auto service = makeService();
    EXPECT_EQ(service->codeToSend(), "");
    EXPECT_FALSE(service->resetJob("42"));
    EXPECT_EQ(service->fetchJob("42"), std::nullopt);
    EXPECT_TRUE(pickup.server().requests().empty());
}

TEST_F(RemotePrintCallsTest, ALocationCodeGoesOutAsStored) {
    setCode(" Venue one ");
    // The fake expects the outer spaces too, so the reset succeeds with a code that was not
    // trimmed on its way into the settings or out again.
    FakePickupService venue(" Venue one ");
    setBaseUrl(venue.baseUrl());
    venue.offer("42", "<order id=\"42\"/>");
    EXPECT_TRUE(makeService()->resetJob("42"));
}

TEST_F(RemotePrintCallsTest, StalledAndOversizedRepliesFail) {
    const auto service = makeService();
    // The stall comes before the status line, so the short limits of the fixture end the call and
    // the test takes seconds.
    pickup.server().enqueue("POST", "/prints/getjob/", FakeReply::misbehaving(Fault::stallBeforeHead));
    EXPECT_EQ(failureOf([&] { service->fetchJob("42"); }), http::ClientError::Kind::timedOut);

    // A complete and well-formed reply is still refused for its size, with a kind of its own that
    // callers can tell from a timeout.
    pickup.server().enqueue("POST", "/prints/getjob/", FakeReply::text(200, std::string(20 * 1024 * 1024, 'x')));
    try {
        service->fetchJob("42");
        ADD_FAILURE() << "a 20 MiB reply was taken";
    } catch (const http::ClientError& error) {
        EXPECT_EQ(error.kind(), http::ClientError::Kind::tooLarge);
        EXPECT_STREQ(error.what(), "Reply too large");
    }
}

TEST_F(RemotePrintCallsTest, StopEndsTheLoopsStalledCallAtOnce) {
    // Limits far beyond the test: only the token can end these calls.
    RemotePrintTimeouts patient;
    patient.request = std::chrono::minutes(5);
    patient.total = std::chrono::minutes(5);
    const auto service = makeService(patient);
    pickup.offer("42", "<order id=\"42\"/>");

    struct Case {
        std::string path;
        std::function<void(const std::shared_ptr<http::CancelToken>&)> call;
    };
    const Case cases[] = {
        {"/prints/getnextjob/", [&](const auto& token) { service->requestNextJob(testing::kStationCode, token); }},
        {"/prints/resetjob/", [&](const auto& token) { service->resetJob("42", token); }},
    };
    for (const auto& c : cases) {
        // Remote printing is not switched on in these settings, so the started loop asks for
        // nothing itself and the queued stall is left for the call below.
        service->start();
        const auto token = service->loopToken();
        ASSERT_TRUE(token);
        const auto before = pickup.server().requests().size();
        pickup.server().enqueue("POST", c.path, FakeReply::misbehaving(Fault::stallBeforeHead));
        // The call blocks until it is cancelled, so it runs on another thread. It holds token and
        // c by reference; the future is declared after both and its destructor waits for the
        // thread, so they outlive the call even if an assertion leaves the test early.
        auto ended = std::async(std::launch::async, [&] { return failureOf([&] { c.call(token); }); });
        // The request must have reached the fake before stop() is called. Otherwise the token
        // could be cancelled before the call began, and the test would not show a waiting call
        // being cut short.
        ASSERT_TRUE(pickup.server().waitForRequests(before + 1));
        service->stop();
        EXPECT_EQ(ended.get(), http::ClientError::Kind::cancelled) << c.path;
        EXPECT_EQ(service->loopToken(), nullptr);
    }
}

TEST_F(RemotePrintCallsTest, AStartAfterStopPollsWithAFreshToken) {
    const auto service = makeService();
    service->start();
    service->start();  // one loop: the same token, one log line
    const auto first = service->loopToken();
    EXPECT_EQ(log.count("REMOTE PRINT service started"), 1);
    service->stop();
    // The test's own pointer keeps the old token alive after stop(), which has cancelled it for
    // good: the next start must hand out another one or its polls would end at once.
    EXPECT_TRUE(first->cancelled());
    service->start();
    const auto second = service->loopToken();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->cancelled());
    pickup.offer("42", "<order id=\"42\"/>");
    const auto reply = service->requestNextJob(service->codeToSend(), second);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(pickup.posts("getnextjob/").size(), 1u);

    // A poll someone else started carries no loop token: stop leaves it be.
    service->stop();
    pickup.offer("43", "<order id=\"43\"/>");
    EXPECT_EQ(service->requestNextJob(service->codeToSend(), nullptr)->status, 200);
    EXPECT_EQ(log.count("REMOTE PRINT service stopped"), 2);
}

TEST_F(RemotePrintCallsTest, ServiceObjectsShareTheProcessClient) {
    const auto first = makeService();
    const auto second = makeService();
    // Addresses are compared, not contents: the services must use the one client object, not equal
    // copies of it.
    EXPECT_EQ(&first->client(), &second->client());
    EXPECT_EQ(&first->client(), client.get());
}

TEST_F(RemotePrintCallsTest, EveryLogLineHasTheConfiguredCodeMasked) {
    const auto service = makeService();
    const std::string mask = RemotePrintCode::masked(testing::kStationCode);
    for (const auto& spelling : testing::stationCodeSpellings()) {
        service->log().info("REMOTE PRINT: saw " + spelling);
        service->log().error("REMOTE PRINT: body locationcode=" + spelling + "&orderid=42");
    }
    // A fourth spelling, lower case in groups of four, which is not in the list that
    // expectNoCodeInLog searches but has to pass through the same masking.
    service->log().info("REMOTE PRINT: qk01 2345 6789 abcd efgh jkmn pq");
    expectNoCodeInLog();
    // The three info lines of the loop carry the mask. Form bodies do not count towards it, as a
    // locationcode value is replaced whole by [redacted], which the next check counts three times.
    EXPECT_GE(log.count(mask), 3);
    EXPECT_EQ(log.count("ERROR REMOTE PRINT: body locationcode=[redacted]&orderid=42"), 3);

    // The code is read afresh: one configured later is masked from the next line on.
    const std::string later = "QK" + std::string(24, '7');
    setCode(later);
    service->log().info("REMOTE PRINT: now " + unicode::toLower(later) + " in lower case");
    EXPECT_EQ(log.count(later), 0);
    EXPECT_EQ(log.count("now " + RemotePrintCode::masked(later) + " in lower case"), 1);
    // A code kept in the settings as typed is masked as typed too, percent-encoded included.
    ASSERT_FALSE(settings->set(AppSettings::kRemotePrintLocationCodeKey, testing::kTypedStationCode));
    service->log().info(std::string("REMOTE PRINT: sent ") + testing::kPercentEncodedTypedCode);
    expectNoCodeInLog();
    // An error text for storage is cut to 240 code points: 300 letters and the 26 of the code come
    // out as 240.
    const auto stored = service->log().storedError(std::string(300, 'x') + testing::kStationCode);
    EXPECT_EQ(unicode::toCodePoints(stored).size(), 240u);
    // The cut counts characters, not bytes. 239 letters and two accented ones make 241 characters;
    // the first accented letter is kept whole with both its bytes and the second is dropped.
    EXPECT_EQ(service->log().storedError(std::string(239, 'x') + "\u00E9\u00E9"), std::string(239, 'x') + "\u00E9");
}

}  // namespace
}  // namespace mevo
