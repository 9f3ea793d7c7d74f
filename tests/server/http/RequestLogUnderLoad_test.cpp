#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/MainLoop.h"
#include "server/http/HTTPServer.h"
#include "state/ServerActivity.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"

namespace mevo {
namespace {

using namespace mevo::http;
using testing::eventually;

// The real server reporting through the batched activity into an app state on a main loop,
// as the program wires it: what kiosks and staff read must be what they read one post per
// event.
TEST(RequestLogUnderLoadTest, AThousandRequestsLeaveTheNewest500AndNoClients) {
    testing::LogCapture log;
    MainLoop loop;
    std::thread loopThread([&] { loop.run(); });
    const auto state = std::make_shared<AppState>();
    loop.call([&] { state->adoptCurrentThread(); });
    const auto activity = ServerActivity::create(loop, state);

    std::mutex mutex;
    std::vector<std::string> answered;  // paths in the order the server reported them
    std::atomic<std::uint16_t> readyPort = 0;
    constexpr int kClients = 4;
    constexpr int kEach = 250;
    {
        HTTPServerOptions options;
        options.connectionLinesPerPeer = kClients * kEach;  // every connection line, as counted below
        HTTPServer server(options);
        server.router().add(HTTPRequest::Method::GET, "/r/{n}",
                            [](const HTTPRequest&) { return HTTPResponse::json(nlohmann::json{{"ok", true}}); });
        HTTPServerEvents events;
        events.ready = [&](std::uint16_t port) { readyPort = port; };
        events.clientsChanged = [&](std::size_t open) { activity->clientsChanged(open); };
        events.requestCompleted = [&](const std::string& method, const std::string& path, int status, std::int64_t) {
            // One lock around both, so the two orders are the same one.
            std::lock_guard lock(mutex);
            answered.push_back(path);
            activity->requestCompleted(method, path, status);
        };
        server.setEvents(std::move(events));
        server.start(0);
        ASSERT_TRUE(eventually([&] { return readyPort.load() != 0; }));

        std::vector<std::thread> clients;
        std::atomic<int> answeredOk = 0;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                for (int i = 0; i < kEach; ++i) {
                    // Every fourth one takes no route: 404s are logged and recorded alike.
                    const std::string path = (i % 4 == 3 ? "/nope/" : "/r/") + std::to_string(c * kEach + i);
                    testing::LoopbackClient client(readyPort);
                    client.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                    const auto reply = testing::ParsedReply::parse(client.readUntilClosed().value_or(""));
                    if (reply && reply->status == (i % 4 == 3 ? 404 : 200)) ++answeredOk;
                }
            });
        }
        for (auto& client : clients) client.join();
        EXPECT_EQ(answeredOk, kClients * kEach);

        ASSERT_TRUE(eventually([&] {
            return loop.call([&] { return state->connectedClients() == 0 && state->requestLog().size() == 500; }) &&
                   log.count("CLIENT disconnected (") == kClients * kEach;
        }));
        std::vector<std::string> expected;
        {
            std::lock_guard lock(mutex);
            ASSERT_EQ(answered.size(), static_cast<std::size_t>(kClients * kEach));
            expected.assign(answered.end() - 500, answered.end());
        }
        ASSERT_TRUE(eventually([&] { return loop.call([&] { return state->requestLog().back().path == expected.back(); }); }));
        loop.call([&] {
            const auto& entries = state->requestLog();
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(entries[i].path, expected[i]) << "entry " << i;
                EXPECT_EQ(entries[i].statusCode, expected[i].starts_with("/nope/") ? 404 : 200);
            }
            EXPECT_EQ(state->connectedClients(), 0);
        });
        EXPECT_EQ(log.count("CLIENT connected from 127.0.0.1:"), kClients * kEach);
        const int notFound = kClients * (kEach / 4);  // every fourth of each client's
        EXPECT_EQ(log.count("REQUEST GET /r/"), kClients * kEach - notFound);
        EXPECT_EQ(log.count("REQUEST GET /nope/"), notFound);
    }
    loop.stop();
    loopThread.join();
}

}  // namespace
}  // namespace mevo
