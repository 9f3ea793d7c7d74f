/*
 * Checks that the services of a Runtime share one HTTP client, and what shutting that client down
 * does to them. Fake servers on the test's side count the requests that arrive, which shows
 * whether a refused call got as far as the network.
 */
#include <gtest/gtest.h>

#include <future>
#include <optional>

#include "app/Runtime.h"
#include "platform/http/HttpClient.h"
#include "services/registration/RegistrationBridge.h"
#include "services/remoteprint/RemotePrintService.h"
#include "support/FakeHttpServer.h"
#include "support/RunningController.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;

TEST(RuntimeHttpClientTest, OneLoopbackOnlyClientForEveryService) {
    testing::FakeHttpServer registration;
    registration.respond("GET", "/api/status", [](const http::HTTPRequest&) { return testing::FakeReply::text(200, "{}"); });
    testing::TempHome home;
    // Written before the Runtime is made, so that the registration bridge starts out pointing at
    // the fake server.
    testing::writeSettings(home.paths(), {{"registrationMevoURL", registration.url("")}});
    Runtime runtime(home.paths());
    runtime.create();
    const auto& services = runtime.services();
    ASSERT_TRUE(services.httpClient);
    EXPECT_TRUE(services.httpClient->loopbackOnly());
    EXPECT_EQ(&services.remotePrint->client(), services.httpClient.get());

    // Shutting the shared client down silences the registration bridge: it has no other.
    ASSERT_TRUE(services.registration->probeStatus());
    services.httpClient->shutdown();
    EXPECT_FALSE(services.registration->probeStatus());
    // The second probe failed inside the client: the server still counts just the first.
    EXPECT_EQ(registration.requests().size(), 1u);
}

// Stopping the program ends a transfer a worker is stuck in, before anything waits for that
// worker, and the client refuses new work.
TEST(RuntimeHttpClientTest, StoppingEndsTransfersFirst) {
    testing::FakeHttpServer fake;
    fake.enqueue("GET", "/stall", testing::FakeReply::misbehaving(testing::FakeReply::Fault::stallBeforeHead));
    testing::TempHome home;
    std::shared_ptr<http::HttpClient> client;
    // Declared outside the block, so that the result can be read after the Runtime is gone. Its
    // destruction at the end of the block is the stop under test.
    std::future<std::optional<http::ClientError::Kind>> ended;
    {
        Runtime runtime(home.paths());
        runtime.create();
        // This shared copy keeps the client object alive past the Runtime, for the worker and for
        // the late request below.
        client = runtime.services().httpClient;
        ended = std::async(std::launch::async, [client, url = fake.url("/stall")] {
            http::ClientRequest request;
            request.url = url;
            // Far longer than the test should take, so that the timeout is not what ends the
            // transfer.
            request.timeout = 120s;
            try {
                client->send(request);
            } catch (const http::ClientError& error) {
                return std::optional(error.kind());
            }
            return std::optional<http::ClientError::Kind>();
        });
        // The stop must hit a transfer under way; without this wait the Runtime could be gone
        // before the worker had sent anything.
        ASSERT_TRUE(fake.waitForRequests(1));
    }
    // The kind tells a cancelled transfer from a timed-out one. An empty optional would mean that
    // send() returned normally.
    EXPECT_EQ(ended.get(), http::ClientError::Kind::cancelled);
    http::ClientRequest later;
    later.url = fake.url("/stall");
    EXPECT_THROW(client->send(later), http::ClientError);
    // The late request was refused without reaching the server.
    EXPECT_EQ(fake.requests().size(), 1u);
}

}  // namespace
}  // namespace mevo
