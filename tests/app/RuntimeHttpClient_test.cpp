#include <gtest/gtest.h>

#include <future>
#include <optional>

#include "app/Runtime.h"
#include "platform/http/HttpClient.h"
#include "support/FakeHttpServer.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;

TEST(RuntimeHttpClientTest, OneLoopbackOnlyClientForEveryService) {
    testing::TempHome home;
    Runtime runtime(home.paths());
    runtime.create();
    ASSERT_TRUE(runtime.services().httpClient);
    EXPECT_TRUE(runtime.services().httpClient->loopbackOnly());
}

// Stopping the program ends a transfer a worker is stuck in, before anything waits for that
// worker, and the client refuses new work.
TEST(RuntimeHttpClientTest, StoppingEndsTransfersFirst) {
    testing::FakeHttpServer fake;
    fake.enqueue("GET", "/stall", testing::FakeReply::misbehaving(testing::FakeReply::Fault::stallBeforeHead));
    testing::TempHome home;
    std::shared_ptr<http::HttpClient> client;
    std::future<std::optional<http::ClientError::Kind>> ended;
    {
        Runtime runtime(home.paths());
        runtime.create();
        client = runtime.services().httpClient;
        ended = std::async(std::launch::async, [client, url = fake.url("/stall")] {
            http::ClientRequest request;
            request.url = url;
            request.timeout = 120s;
            try {
                client->send(request);
            } catch (const http::ClientError& error) {
                return std::optional(error.kind());
            }
            return std::optional<http::ClientError::Kind>();
        });
        ASSERT_TRUE(fake.waitForRequests(1));
    }
    EXPECT_EQ(ended.get(), http::ClientError::Kind::cancelled);
    http::ClientRequest later;
    later.url = fake.url("/stall");
    EXPECT_THROW(client->send(later), http::ClientError);
    EXPECT_EQ(fake.requests().size(), 1u);
}

}  // namespace
}  // namespace mevo
