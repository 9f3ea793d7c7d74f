#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "platform/DescriptorLimit.h"
#include "platform/ReadableFile.h"
#include "server/http/HTTPServer.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "support/TempHome.h"

// What one peer can make the server hold: sockets, reply time, body bytes. Every limit is an
// option, so these run with small ones.
namespace mevo {
namespace {

using namespace mevo::http;
using namespace std::chrono_literals;
using Method = HTTPRequest::Method;
using testing::LoopbackClient;
using testing::ParsedReply;

using testing::eventually;

// Bigger than what the kernel buffers on loopback, so a peer that reads nothing stalls it.
constexpr std::size_t kLargeBody = 12 * 1024 * 1024;

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return bytes;
}

class ServerLimitsTest : public ::testing::Test {
protected:
    void start(HTTPServerOptions options) {
        server = std::make_unique<HTTPServer>(std::move(options));
        auto& router = server->router();
        router.add(Method::GET, "/status", [](const HTTPRequest&) { return HTTPResponse::json(nlohmann::json{{"ok", true}}); });
        router.add(Method::POST, "/echo", [](const HTTPRequest& request) {
            return HTTPResponse::json(nlohmann::json{{"size", request.body ? request.body->size() : 0}});
        });
        router.add(Method::GET, "/large", [this](const HTTPRequest&) {
            HTTPResponse response;
            response.body = largeBody;
            return response;
        });
        router.add(Method::GET, "/largefile", [this](const HTTPRequest&) {
            HTTPResponse response;
            response.bodyFile = ReadableFile::open(largeFile, "large");
            return response;
        });
        router.addParked(Method::GET, "/park", [this](const HTTPRequest&, Reply reply) {
            // Keeps the reply until the peer leaves, then drops it unanswered.
            auto kept = std::make_shared<std::optional<Reply>>(reply);
            {
                std::lock_guard lock(mutex);
                parked = kept;
            }
            reply.onCancel([this] {
                std::lock_guard lock(mutex);
                parked.reset();
            });
        });
        router.addParked(Method::GET, "/hold", [this](const HTTPRequest&, Reply reply) {
            std::lock_guard lock(mutex);
            held.push_back(std::move(reply));
        });
        HTTPServerEvents events;
        events.ready = [this](std::uint16_t readyPort) { port = readyPort; };
        events.clientsChanged = [this](std::size_t open) { clients = open; };
        server->setEvents(std::move(events));
        server->start(0);
        ASSERT_TRUE(eventually([&] { return port.load() != 0; }));
    }

    std::optional<ParsedReply> get(const std::string& path, const char* from = "127.0.0.1") {
        LoopbackClient client(port, from);
        client.send("GET " + path + " HTTP/1.1\r\n\r\n");
        const auto bytes = client.readUntilClosed();
        return bytes ? ParsedReply::parse(*bytes) : std::nullopt;
    }

    testing::LogCapture log;
    testing::TempHome home;
    const std::string largeBody = patterned(kLargeBody);
    const std::filesystem::path largeFile = [this] {
        const auto file = home.path() / "large.bin";
        std::ofstream(file, std::ios::binary) << largeBody;
        return file;
    }();
    std::unique_ptr<HTTPServer> server;
    std::atomic<std::uint16_t> port = 0;
    std::atomic<std::size_t> clients = 0;
    std::mutex mutex;
    std::shared_ptr<std::optional<Reply>> parked;
    std::vector<Reply> held;  // every GET /hold, in arrival order

    std::size_t heldCount() {
        std::lock_guard lock(mutex);
        return held.size();
    }
};

// A peer that takes no byte of the reply loses its connection after the stall time; one that
// takes it slowly, every piece within the stall time, gets all of it. Both for a reply held in
// memory and for one read from its file as it goes.
TEST_F(ServerLimitsTest, AReplyNobodyTakesEndsButASlowReaderIsServed) {
    HTTPServerOptions options;
    options.writeStallTimeout = 1500ms;
    start(options);
    for (const std::string path : {"/large", "/largefile"}) {
        LoopbackClient stalled(port, "127.0.0.1", 4096);
        stalled.send("GET " + path + " HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(eventually([&] { return clients.load() == 1; })) << path;
        EXPECT_TRUE(eventually([&] { return clients.load() == 0; })) << path << ": a stalled reader keeps its socket";

        // Takes the reply over several stall times, but never pauses for one.
        LoopbackClient slow(port, "127.0.0.1", 64 * 1024);
        slow.send("GET " + path + " HTTP/1.1\r\n\r\n");
        std::string received;
        for (int i = 0; i < 100000; ++i) {
            const auto piece = slow.receiveSome(64 * 1024);
            ASSERT_TRUE(piece) << path;
            if (piece->empty()) break;
            received += *piece;
            std::this_thread::sleep_for(8ms);
        }
        const auto reply = ParsedReply::parse(received);
        ASSERT_TRUE(reply) << path << ": " << received.size() << " bytes";
        EXPECT_EQ(reply->status, 200);
        EXPECT_TRUE(reply->body == largeBody) << path;
    }
    EXPECT_EQ(log.count("ERROR CLIENT reply not taken, closing the connection from 127.0.0.1:"), 2);
}

// While one address holds its share, others are still served; past the total, the
// connection idle longest makes room for the new one.
TEST_F(ServerLimitsTest, ConnectionsAreCappedPerPeerAndInAll) {
    HTTPServerOptions options;
    options.maxConnectionsPerPeer = 3;
    options.maxConnections = 5;
    start(options);
    // One at a time: each socket thread accepts on its own, so only this fixes their order.
    std::vector<std::unique_ptr<LoopbackClient>> idle;
    const auto connectIdle = [&](const char* from) {
        idle.push_back(std::make_unique<LoopbackClient>(port, from));
        return eventually([&] { return clients.load() == idle.size(); });
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(connectIdle("127.0.0.1"));

    for (int i = 0; i < 2; ++i) {
        LoopbackClient refused(port, "127.0.0.1");
        EXPECT_EQ(refused.readUntilClosed(5s), "") << "the address's cap";
    }
    const auto status = get("/status", "127.0.0.2");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, 200);
    ASSERT_TRUE(eventually([&] { return clients.load() == 3; }));

    ASSERT_TRUE(connectIdle("127.0.0.2"));
    ASSERT_TRUE(connectIdle("127.0.0.3"));
    const auto served = get("/status", "127.0.0.4");
    ASSERT_TRUE(served) << "the total cap makes room";
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(idle.front()->readUntilClosed(5s), "") << "the oldest idle connection went, without a reply";
    for (std::size_t i = 1; i < idle.size(); ++i) EXPECT_FALSE(idle[i]->receiveSome(1, 200ms)) << i;

    // One line per minute at most, naming the cap that was met.
    EXPECT_EQ(log.count("ERROR SERVER connection limit reached (3); closing new connections"), 1);
    EXPECT_EQ(log.count("ERROR SERVER connection limit reached"), 1);

    idle.clear();
    ASSERT_TRUE(eventually([&] { return clients.load() == 0; }));
    const auto again = get("/status");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

// Idle sockets from a few addresses fill the cap; whoever comes next is still served, wave
// after wave, and a complete request that waits (a long poll) is never what makes room.
TEST_F(ServerLimitsTest, AFloodOfIdleSocketsLocksNobodyOutAndSparesWaitingRequests) {
    HTTPServerOptions options;
    options.maxConnectionsPerPeer = 8;
    options.maxConnections = 12;
    start(options);
    LoopbackClient poll(port, "127.0.0.9");
    poll.send("GET /park HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return parked != nullptr;
    }));

    std::vector<std::unique_ptr<LoopbackClient>> flood;
    for (int wave = 0; wave < 3; ++wave) {
        SCOPED_TRACE(wave);
        for (const char* from : {"127.0.0.2", "127.0.0.3"}) {
            for (int i = 0; i < 6; ++i) flood.push_back(std::make_unique<LoopbackClient>(port, from));
        }
        ASSERT_TRUE(eventually([&] { return clients.load() == 12; }));
        const auto status = get("/status", "127.0.0.1");
        ASSERT_TRUE(status);
        EXPECT_EQ(status->status, 200);
    }
    {
        std::lock_guard lock(mutex);
        ASSERT_TRUE(parked) << "the waiting request was closed for room";
        (**parked)(HTTPResponse::json(nlohmann::json{{"command", "idle"}}));
    }
    const auto answered = poll.readUntilClosed(5s);
    ASSERT_TRUE(answered);
    const auto reply = ParsedReply::parse(*answered);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find("idle"), std::string::npos) << reply->body;
    EXPECT_EQ(log.count("ERROR SERVER connection limit reached (12); closing idle connections"), 1);
    EXPECT_EQ(log.count("ERROR SERVER connection limit reached"), 1);
}

// Parked requests alone fill the cap: room is still found, by closing the newest of them, so
// the earliest keep their place and get their answers.
TEST_F(ServerLimitsTest, AtTheCapParkedRequestsMakeRoomTheNewestFirst) {
    HTTPServerOptions options;
    options.maxConnections = 4;
    start(options);
    std::vector<std::unique_ptr<LoopbackClient>> polls;
    auto park = [&](const char* from) {
        polls.push_back(std::make_unique<LoopbackClient>(port, from));
        polls.back()->send("GET /hold HTTP/1.1\r\n\r\n");
        return eventually([&] { return heldCount() == polls.size(); });
    };
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) ASSERT_TRUE(park(from)) << from;
    for (int round = 0; round < 2; ++round) {
        // The cap is full of parked requests.
        if (round > 0) ASSERT_TRUE(park("127.0.0.6"));
        ASSERT_TRUE(eventually([&] { return clients.load() == 4u; }));
        const auto status = get("/status", "127.0.0.1");
        ASSERT_TRUE(status) << "round " << round << ": nothing made room";
        EXPECT_EQ(status->status, 200);
        EXPECT_EQ(polls.back()->readUntilClosed(5s), "") << "round " << round << ": the newest parked request went";
        ASSERT_TRUE(eventually([&] { return clients.load() == 3u; }));
    }
    {
        std::lock_guard lock(mutex);
        held[0](HTTPResponse::json(nlohmann::json{{"command", "first"}}));
        held[1](HTTPResponse::json(nlohmann::json{{"command", "second"}}));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const auto answered = polls[i]->readUntilClosed(5s);  // the earliest kept their place
        ASSERT_TRUE(answered) << i;
        const auto reply = ParsedReply::parse(*answered);
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->status, 200);
    }
}

// Replies held in memory for readers that take nothing share one budget: past it the reader
// stalled longest is closed and the newer one served whole. A file reply holds none of its
// file, so any number of stalled file readers close nobody.
TEST_F(ServerLimitsTest, ReplyBytesOfStalledReadersShareABudget) {
    HTTPServerOptions options;
    options.maxHeldReplyBytes = kLargeBody + kLargeBody / 2;
    start(options);
    std::vector<std::unique_ptr<LoopbackClient>> fileReaders;
    for (int i = 0; i < 3; ++i) {
        fileReaders.push_back(std::make_unique<LoopbackClient>(port, "127.0.0.5", 4096));
        fileReaders.back()->send("GET /largefile HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(fileReaders.back()->receiveSome(1, 5s)) << "the file reply began";
    }
    LoopbackClient first(port, "127.0.0.2", 4096);
    first.send("GET /large HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(first.receiveSome(1, 5s));  // its reply is being written
    LoopbackClient second(port, "127.0.0.3", 4096);
    second.send("GET /large HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(second.receiveSome(1, 5s));

    EXPECT_TRUE(log.waitFor("ERROR CLIENT reply bytes over their budget, closing the longest-stalled reader 127.0.0.2:"));
    EXPECT_TRUE(eventually([&] { return clients.load() == 4; })) << "the first reader keeps its socket";
    EXPECT_EQ(log.count("reply bytes over their budget"), 1);

    // The one kept is served whole, and so are the file readers.
    const auto rest = second.readUntilClosed(30s);
    ASSERT_TRUE(rest);
    const auto reply = ParsedReply::parse("H" + *rest);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->body == largeBody);
    const auto fileRest = fileReaders[0]->readUntilClosed(30s);
    ASSERT_TRUE(fileRest);
    const auto fileReply = ParsedReply::parse("H" + *fileRest);
    ASSERT_TRUE(fileReply);
    EXPECT_TRUE(fileReply->body == largeBody);
}

// A flood of connections from a few addresses writes a few lines per address and window and
// one count for the rest; request timeouts likewise.
TEST_F(ServerLimitsTest, ConnectionAndTimeoutLinesAreSummarisedPerAddress) {
    HTTPServerOptions options;
    options.connectionLinesPerPeer = 2;
    options.connectionLogWindow = 3s;
    options.requestTimeout = 200ms;
    start(options);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(get("/status", "127.0.0.1")->status, 200);
    ASSERT_EQ(get("/status", "127.0.0.2")->status, 200);
    {
        std::vector<std::unique_ptr<LoopbackClient>> idle;
        for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<LoopbackClient>(port, "127.0.0.3"));
        for (auto& client : idle) EXPECT_EQ(ParsedReply::parse(client->readUntilClosed(10s).value_or(""))->status, 408);
    }
    // The window's end writes the counts, without another connection.
    EXPECT_TRUE(log.waitFor("CLIENT 3 more connections from 127.0.0.1 in the last minute"));
    EXPECT_TRUE(log.waitFor("CLIENT 1 more connections from 127.0.0.3 in the last minute"));
    EXPECT_TRUE(log.waitFor("ERROR CLIENT 1 more request timeouts from 127.0.0.3 in the last minute"));
    EXPECT_EQ(log.count("CLIENT connected from 127.0.0.1:"), 2);
    EXPECT_EQ(log.count("CLIENT connected from 127.0.0.2:"), 1);
    EXPECT_EQ(log.count("CLIENT connected from 127.0.0.3:"), 2);
    EXPECT_TRUE(eventually([&] { return log.count("CLIENT disconnected (") == 5; }));
    EXPECT_EQ(log.count("ERROR CLIENT request timeout from 127.0.0.3:"), 2);
    EXPECT_EQ(log.count("more connections from 127.0.0.2"), 0);
    EXPECT_EQ(log.count("more "), 3);

    // What is counted when the server stops is written then.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(get("/status", "127.0.0.4")->status, 200);
    server->stop();
    EXPECT_TRUE(log.waitFor("CLIENT 1 more connections from 127.0.0.4 in the last minute"));
}

// Past the watermark a connection has the short wait for its first byte; one that has begun
// its request gets the whole request time.
TEST_F(ServerLimitsTest, WhenCrowdedASilentConnectionHasLessTimeToStart) {
    HTTPServerOptions options;
    options.maxConnections = 4;
    options.crowdedPercent = 50;
    options.crowdedFirstByteTimeout = 300ms;
    options.requestTimeout = 30s;
    start(options);
    LoopbackClient first(port, "127.0.0.1");
    LoopbackClient second(port, "127.0.0.1");
    ASSERT_TRUE(eventually([&] { return clients.load() == 2; }));
    LoopbackClient silent(port, "127.0.0.1");
    LoopbackClient talking(port, "127.0.0.1");
    talking.send("GET /sta");
    const auto timedOut = silent.readUntilClosed(10s);
    ASSERT_TRUE(timedOut) << "a silent newcomer keeps its socket";
    const auto reply = ParsedReply::parse(*timedOut);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 408);
    EXPECT_FALSE(first.receiveSome(1, 100ms)) << "connections from before the crowd keep the request time";
    EXPECT_FALSE(talking.receiveSome(1, 500ms)) << "a started request keeps the request time";
    talking.send("tus HTTP/1.1\r\n\r\n");
    const auto finished = talking.readUntilClosed(5s);
    ASSERT_TRUE(finished);
    EXPECT_EQ(ParsedReply::parse(*finished)->status, 200);
}

TEST(DescriptorLimitTest, TheSoftLimitIsRaisedToTheHardOne) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    const auto inForce = raiseDescriptorLimit();
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_max);
    if (after.rlim_cur != RLIM_INFINITY) {
        EXPECT_EQ(inForce, after.rlim_cur);
    }
}

// Bodies are reserved from their Content-Length as the header block completes: past the
// budget the 503 goes out before the body is sent, and a finished request gives its share back.
TEST_F(ServerLimitsTest, BodyBytesHeldAtOnceAreBudgeted) {
    HTTPServerOptions options;
    options.maxBufferedBodyBytes = 1000;
    start(options);
    LoopbackClient holding(port, "127.0.0.1");
    holding.send("POST /echo HTTP/1.1\r\nContent-Length: 800\r\n\r\n" + std::string(100, 'x'));

    // Nothing tells when the server has read the header block; it takes well under this.
    std::this_thread::sleep_for(300ms);

    LoopbackClient tooMuch(port, "127.0.0.2");
    tooMuch.send("POST /echo HTTP/1.1\r\nContent-Length: 300\r\n\r\n");  // no body byte sent
    const auto refused = tooMuch.readUntilClosed(10s);
    ASSERT_TRUE(refused);
    const auto busy = ParsedReply::parse(*refused);
    ASSERT_TRUE(busy) << *refused;
    EXPECT_EQ(busy->status, 503);
    EXPECT_EQ(nlohmann::json::parse(busy->body), (nlohmann::json{{"error", "Server busy"}}));

    holding.send(std::string(700, 'x'));
    const auto held = holding.readUntilClosed();
    ASSERT_TRUE(held);
    EXPECT_EQ(nlohmann::json::parse(ParsedReply::parse(*held)->body)["size"], 800);

    LoopbackClient fits(port, "127.0.0.2");
    fits.send("POST /echo HTTP/1.1\r\nContent-Length: 300\r\n\r\n" + std::string(300, 'y'));
    const auto bytes = fits.readUntilClosed();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(ParsedReply::parse(*bytes)->status, 200);
}

// A parked handler that lets its reply go once the peer has left must not leave the socket open.
TEST_F(ServerLimitsTest, ADroppedParkedReplyClosesItsConnection) {
    start({});
    {
        LoopbackClient client(port, "127.0.0.1");
        client.send("GET /park HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(eventually([&] {
            std::lock_guard lock(mutex);
            return parked != nullptr;
        }));
    }
    EXPECT_TRUE(eventually([&] { return clients.load() == 0; }));
    EXPECT_EQ(log.count("ended without a reply"), 0);
}

// One log call is one line, whatever the path holds.
TEST_F(ServerLimitsTest, ARequestPathIsLoggedEscaped) {
    start({});
    const auto reply = get("/%C2%85x%1B%5B2J");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    EXPECT_TRUE(log.waitFor("REQUEST GET /\\xc2\\x85x\\x1b[2J \u2192 404 ("));
    EXPECT_EQ(log.text().find("\xc2\x85"), std::string::npos);
    EXPECT_EQ(log.text().find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace mevo
