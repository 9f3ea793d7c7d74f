/*
 * Drives HttpClient through transfers that cannot finish on their own and checks that cancelling a
 * token or shutting the client down ends them as cancelled. The stop tests share one order: start
 * the transfer on another thread, wait until the fake server has recorded its request, stop it,
 * then collect the failure. Without that wait the stop could come before anything was sent, and
 * the test would show refusal and not interruption. The remaining tests look at error texts and
 * logs, at one client shared by many threads, and at the check that forbids sending on certain
 * threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/http/ClientFailure.h"
#include "platform/http/HttpClient.h"
#include "platform/Log.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ProgramProcess.h"

namespace mevo::http {
namespace {

using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::FakeReply;
using Fault = FakeReply::Fault;

// Long limits: only a cancel can end these transfers within the test.
ClientRequest stalled(const FakeHttpServer& fake, std::shared_ptr<CancelToken> token = nullptr) {
    ClientRequest request = get(fake.url("/stall"));
    request.timeout = 120s;
    request.totalTimeout = 120s;
    request.cancel = std::move(token);
    return request;
}

TEST(HttpClientStopTest, ACancelEndsAStalledTransfer) {
    FakeHttpServer fake;
    fake.respond("GET", "/stall", [](const HTTPRequest&) { return FakeReply::misbehaving(Fault::stallBeforeHead); });
    HttpClient client;
    auto token = std::make_shared<CancelToken>();
    // The lambda borrows locals by reference, which holds because the future of std::async blocks
    // in its destructor: declared last, it is destroyed first, before the token, client and fake
    // it uses.
    auto ended = std::async(std::launch::async, [&] { return failureOf(client, stalled(fake, token)); });
    ASSERT_TRUE(fake.waitForRequests(1));
    token->cancel();
    const auto failure = ended.get();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, ClientError::Kind::cancelled);

    // The token stays cancelled: the next request with it fails before reaching the service.
    const auto again = failureOf(client, stalled(fake, token));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind, ClientError::Kind::cancelled);
    EXPECT_EQ(fake.requests().size(), 1u);
}

TEST(HttpClientStopTest, ACancelEndsAStalledBodyAndAHeldReply) {
    FakeHttpServer fake;
    FakeReply midBody = FakeReply::text(200, std::string(100, 'm'));
    midBody.fault = Fault::stallMidBody;
    midBody.stallAfterBytes = 10;
    FakeReply held = FakeReply::text(200, "late");
    held.heldUntil = std::make_shared<testing::ReplyGate>();
    HttpClient client;
    // The braces copy both replies, but a copied shared_ptr still points at the same gate, so
    // releasing it through held after the loop also opens the queued copy.
    for (const auto& reply : {midBody, held}) {
        fake.enqueue("GET", "/stall", reply);
        auto token = std::make_shared<CancelToken>();
        // The fake keeps its record across rounds, so the count is taken before the start: round
        // one waits for 1 request, round two for 2.
        const auto before = fake.requests().size();
        auto ended = std::async(std::launch::async, [&] { return failureOf(client, stalled(fake, token)); });
        ASSERT_TRUE(fake.waitForRequests(before + 1));
        token->cancel();
        const auto failure = ended.get();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, ClientError::Kind::cancelled);
    }
    held.heldUntil->release();
}

TEST(HttpClientStopTest, ShutdownEndsEveryStalledTransferAndRefusesLaterOnes) {
    constexpr int stalledCount = 8;
    FakeHttpServer fake;
    fake.respond("GET", "/stall", [](const HTTPRequest&) { return FakeReply::misbehaving(Fault::stallBeforeHead); });
    fake.respond("GET", "/fine", [](const HTTPRequest&) { return FakeReply::text(200, "fine"); });
    HttpClient client;
    std::vector<std::future<std::optional<Failure>>> ended;
    for (int i = 0; i < stalledCount; ++i) {
        ended.push_back(std::async(std::launch::async, [&] { return failureOf(client, stalled(fake)); }));
    }
    // All eight must be in flight first; one that started after shutdown() would be refused
    // unsent, and the final count of 8 would not be reached.
    ASSERT_TRUE(fake.waitForRequests(stalledCount));
    client.shutdown();
    for (auto& one : ended) {
        const auto failure = one.get();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, ClientError::Kind::cancelled);
    }
    const auto later = failureOf(client, get(fake.url("/fine")));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->kind, ClientError::Kind::cancelled);
    EXPECT_EQ(fake.requests().size(), static_cast<std::size_t>(stalledCount));
}

TEST(HttpClientStopTest, NoSecretReachesAnErrorTextOrTheLog) {
    FakeHttpServer fake;
    FakeHttpServer elsewhere;
    // The body has 13 bytes but 100 are announced, so the transfer fails with the marker already
    // in the received data.
    FakeReply shortBody = FakeReply::text(200, "S3CRET S3CRET");
    shortBody.announcedLength = 100;
    fake.enqueue("GET", "/short", shortBody);
    fake.enqueue("GET", "/stall", FakeReply::misbehaving(Fault::stallBeforeHead));
    fake.enqueue("GET", "/away", FakeReply::redirect(302, elsewhere.url("/S3CRET?token=S3CRET")));
    FakeReply notHttp = FakeReply::misbehaving(Fault::notHttp);
    notHttp.body = "S3CRET\r\n\r\n";
    fake.enqueue("GET", "/garbage", notHttp);
    const auto closed = testing::closedLoopbackPort();
    const std::string closedBase = "http://127.0.0.1:" + std::to_string(closed.port());

    testing::LogCapture log;
    HttpClient client;
    const std::vector<std::string> failing = {fake.url("/short"), fake.url("/stall"), fake.url("/away"),
                                              fake.url("/garbage"), closedBase + "/S3CRET"};
    for (const auto& url : failing) {
        ClientRequest request = get(url + "?token=S3CRET");
        request.headers = {{"X-Api-Key", "S3CRET"}};
        request.secret = true;
        // Short limit for /stall, which gets no answer and must fail by running out of time.
        request.timeout = 300ms;
        const auto failure = failureOf(client, request);
        ASSERT_TRUE(failure) << url;
        EXPECT_EQ(failure->text.find("S3CRET"), std::string::npos) << failure->text;
    }
    // Neither address is acceptable, one for its scheme and one for its host under the loopback
    // rule, and the refusal must not quote the marker.
    for (const char* url : {"ftp://127.0.0.1/?token=S3CRET", "http://S3CRET.example/?token=S3CRET"}) {
        const auto failure = failureOf(client, get(url));
        ASSERT_TRUE(failure) << url;
        EXPECT_EQ(failure->text.find("S3CRET"), std::string::npos) << failure->text;
    }
    // Flushed first, so that lines still waiting to be written are counted too.
    Logger::shared().flush();
    EXPECT_EQ(log.count("S3CRET"), 0) << log.text();
}

TEST(HttpClientStopTest, ManyThreadsShareOneClientAndItsConnections) {
    constexpr int threads = 16;
    constexpr int perThread = 50;
    FakeHttpServer fake;
    fake.respond("POST", "/echo", [](const HTTPRequest& request) { return FakeReply::text(200, request.body.value_or("")); });
    HttpClient client;
    std::atomic<int> succeeded = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                ClientRequest request = get(fake.url("/echo"));
                request.method = Method::POST;
                // Bodies such as 3-17 are unique across threads, so a reply handed to the wrong
                // caller fails the comparison.
                request.body = std::to_string(t) + "-" + std::to_string(i);
                try {
                    // A ClientError leaving a std::thread function would end the process, so it is
                    // caught and a failed send only leaves the counter short of 16 * 50 = 800.
                    if (client.send(request).body == *request.body) ++succeeded;
                } catch (const ClientError&) {
                }
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(succeeded.load(), threads * perThread);
    // Connections are kept and reused: about one per thread, nowhere near one per request.
    EXPECT_LE(fake.acceptedConnections(), static_cast<std::size_t>(4 * threads));
}

#ifndef NDEBUG
TEST(HttpClientStopDeathTest, TheMainLoopNeverWaitsOnTheNetwork) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HttpClientOptions options;
    // Every thread counts as forbidden here, so the test's own thread triggers the check.
    options.isForbiddenThread = [] { return true; };
    HttpClient client(options);
    EXPECT_DEATH(client.send(get("http://127.0.0.1:9/")), "network call on the main loop");
}
#endif

}  // namespace
}  // namespace mevo::http
