/*
 * Runs real HTTP servers on loopback ports and checks what a peer receives, what is logged and
 * which events are reported. The fixture registers routes and event hooks before it starts the
 * server, then waits for the ready event, because a start returns before the port is known. Hooks
 * record into atomics or under a mutex, and tests poll these or wait for log lines rather than
 * assume timing. A second fixture swaps in routes whose replies are kept and fired later. Tests
 * that need a gate or special routes build the server by hand, in the same order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <pthread.h>

#include <asio/ip/tcp.hpp>
#include <asio/ip/v6_only.hpp>

#include "server/http/HTTPServer.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"

namespace mevo {
namespace {

using namespace mevo::http;

using namespace std::chrono_literals;
using Method = HTTPRequest::Method;
using testing::LoopbackClient;
using testing::ParsedReply;

using testing::eventually;

// Throws when the body is not JSON or has no "error" key, so a reply of another shape fails the
// calling test rather than comparing as empty.
std::string errorOf(const ParsedReply& reply) { return nlohmann::json::parse(reply.body).at("error"); }

// Starts `server` on a free port; the port once it listens, 0 when it never did.
std::uint16_t startOnFreePort(HTTPServer& server) {
    server.start(0);
    // The result is not checked here: after a timeout the port is still empty and value_or(0)
    // below hands the failure to the caller.
    eventually([&] { return server.port().has_value(); });
    return server.port().value_or(0);
}

// A real server on an ephemeral port with its events recorded.
class ServerTest : public ::testing::Test {
protected:
    // One requestCompleted event as the server reported it. The event's fourth argument is
    // dropped, since no test compares it.
    struct Completed {
        std::string method, path;
        int status;
    };

    // Routes and events go in before the server starts, so no request can arrive ahead of its
    // route and the ready event cannot be missed. Returning only after ready means a test can
    // connect at once.
    void start(HTTPServerOptions options = {}) {
        server = std::make_unique<HTTPServer>(std::move(options));
        registerRoutes(server->router());
        server->setEvents(HTTPServerEvents{
            .ready = [this](std::uint16_t port) { readyPort = port; },
            .failed = [this] { ++failures; },
            .cancelled = [this] { ++cancellations; },
            .clientsChanged = [this](std::size_t open) { clients = open; },
            .requestCompleted =
                [this](const std::string& method, const std::string& path, int status, std::int64_t) {
                    // Pairs with the lock in completedRequests(): the hook appends here while a
                    // test may be copying the list.
                    std::lock_guard lock(mutex);
                    completed.push_back({method, path, status});
                },
        });
        server->start(0);
        ASSERT_TRUE(eventually([&] { return readyPort.load() != 0; }));
        port = readyPort;
    }

    // Virtual so that a derived fixture can put its own table in place of this one; start() calls
    // it once for each server it makes.
    virtual void registerRoutes(Router& router) {
        router.add(Method::GET, "/status", [](const HTTPRequest&) { return HTTPResponse::json(nlohmann::json{{"ok", true}}); });
        router.add(Method::POST, "/echo", [](const HTTPRequest& request) {
            return HTTPResponse::json(nlohmann::json{{"body", request.body.value_or("<none>")}});
        });
        router.add(Method::GET, "/whoami/{name}", [](const HTTPRequest& request) {
            return HTTPResponse::json(nlohmann::json{{"ip", request.remoteIP.value_or("<none>")},
                                                     {"name", request.pathParameters.at("name")}});
        });
        router.add(Method::GET, "/throws", [](const HTTPRequest&) -> HTTPResponse {
            throw std::runtime_error("Database unavailable");
        });
        router.add(Method::GET, "/nan", [](const HTTPRequest&) {
            // JSON cannot express NaN. The route exists to show that such a value turns into a 500
            // and an error line instead of going out altered.
            return HTTPResponse::json(nlohmann::json{{"total", std::nan("")}});
        });
        router.add(Method::GET, "/status/{code}", [](const HTTPRequest& request) {
            // Lets a test ask for any status by its path. It shares its prefix with /status, so
            // "/status/" has to reach the plain route: an empty code here would make std::stoi
            // throw and the answer a 500.
            return HTTPResponse::error("status", std::stoi(request.pathParameters.at("code")));
        });
        router.add(Method::GET, "/own-server-header", [](const HTTPRequest&) {
            auto response = HTTPResponse::json(nlohmann::json::object());
            // Lower case on purpose: it must stand beside the server's own "Server" header,
            // neither replacing it nor being replaced.
            response.headers["server"] = "handler";
            return response;
        });
    }

    // Hands out a copy, so the caller can index it after the lock is gone while further requests
    // are still being recorded.
    std::vector<Completed> completedRequests() {
        std::lock_guard lock(mutex);
        return completed;
    }

    testing::LogCapture log;
    std::unique_ptr<HTTPServer> server;
    std::uint16_t port = 0;
    std::atomic<std::uint16_t> readyPort = 0;
    std::atomic<int> failures = 0;
    std::atomic<int> cancellations = 0;
    std::atomic<std::size_t> clients = 0;
    std::mutex mutex;
    std::vector<Completed> completed;
};

TEST_F(ServerTest, NotFoundIsTheFiveHeaderReplyAndEverythingIsLogged) {
    start();
    EXPECT_TRUE(server->isRunning());
    EXPECT_EQ(server->port(), port);
    EXPECT_EQ(log.count("SERVER listener ready on port " + std::to_string(port)), 1);

    const auto reply = testing::exchange(port, "GET /nope HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    EXPECT_EQ(reply->reason, "Not Found");
    // The exact count guards the reply's form: a header added to each reply breaks this test and
    // the count of six in HandlerFailuresAndReplyForms.
    EXPECT_EQ(reply->headers.size(), 5u);
    EXPECT_EQ(reply->header("Connection"), "close");
    EXPECT_EQ(reply->header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(errorOf(*reply), "Not Found");

    // Once this line is there the connection is over, so the log counts and the completed list
    // below are read directly, without polling.
    EXPECT_TRUE(log.waitFor("CLIENT disconnected (0 remaining)"));
    EXPECT_EQ(log.count("CLIENT connected from 127.0.0.1:"), 1);
    EXPECT_EQ(log.count("REQUEST GET /nope \u2192 404 ("), 1);
    const auto requests = completedRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/nope");
    EXPECT_EQ(requests[0].status, 404);
    EXPECT_TRUE(eventually([&] { return clients.load() == 0; }));
}

TEST_F(ServerTest, RoutingOverTheWire) {
    start();
    struct Case {
        const char* request;
        int status;
    };
    // The rules these pin down: a trailing slash, a doubled slash and a query do not change the
    // route; letter case does; GET routes do not answer HEAD; and a known path with the wrong
    // method is 404, not 405.
    const Case cases[] = {
        {"GET /status HTTP/1.1\r\n\r\n", 200},
        {"GET /status/ HTTP/1.1\r\n\r\n", 200},
        {"GET //status?x=1 HTTP/1.1\r\n\r\n", 200},
        {"GET /Status HTTP/1.1\r\n\r\n", 404},
        {"GET / HTTP/1.1\r\n\r\n", 404},
        {"GET ? HTTP/1.1\r\n\r\n", 404},
        {"HEAD /status HTTP/1.1\r\n\r\n", 404},
        {"POST /status HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 404},
    };
    for (const auto& c : cases) {
        const auto reply = testing::exchange(port, c.request);
        ASSERT_TRUE(reply) << c.request;
        EXPECT_EQ(reply->status, c.status) << c.request;
    }
}

TEST_F(ServerTest, HandlerFailuresAndReplyForms) {
    start();
    auto reply = testing::exchange(port, "GET /throws HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(reply->reason, "Internal Server Error");
    EXPECT_EQ(errorOf(*reply), "Database unavailable");

    reply = testing::exchange(port, "GET /nan HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(errorOf(*reply), "Reply could not be encoded");
    EXPECT_TRUE(log.waitFor("ERROR REQUEST GET /nan reply could not be encoded"));

    // These codes carry the reason "Unknown", as 413 does further down, while 404 and 500 have
    // their own phrases. Giving them phrases means changing both tests.
    for (const int code : {401, 403, 503}) {
        reply = testing::exchange(port, "GET /status/" + std::to_string(code) + " HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, code);
        EXPECT_EQ(reply->reason, "Unknown");
    }

    reply = testing::exchange(port, "GET /own-server-header HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header("server"), "handler");
    // The lookup tells the two spellings apart, so this is the server's own value. rfind with
    // position 0 yields 0 only when the string begins with the prefix, which leaves the version
    // after the slash free to change.
    EXPECT_EQ(reply->header("Server")->rfind("ZEMA-Kiosk-Mevo/", 0), 0u);
    // The usual five headers plus the handler's own.
    EXPECT_EQ(reply->headers.size(), 6u);
}

TEST_F(ServerTest, HandlersSeeBodyPathParametersAndThePeerAddress) {
    start();
    auto reply = testing::exchange(port, "POST /echo HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello");
    ASSERT_TRUE(reply);
    EXPECT_EQ(nlohmann::json::parse(reply->body)["body"], "hello");

    // The path parameter arrives percent-decoded: "k%20one" is captured as "k one".
    reply = testing::exchange(port, "GET /whoami/k%20one HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(reply);
    // An IPv4 peer on the dual-stack listener is reported dotted, so it still reads as loopback.
    EXPECT_EQ(nlohmann::json::parse(reply->body), (nlohmann::json{{"ip", "127.0.0.1"}, {"name", "k one"}}));

    LoopbackClient v6(port, /*ipv6=*/true);
    v6.send("GET /whoami/x HTTP/1.1\r\n\r\n");
    const auto bytes = v6.readUntilClosed();
    ASSERT_TRUE(bytes);
    reply = ParsedReply::parse(*bytes);
    ASSERT_TRUE(reply);
    EXPECT_EQ(nlohmann::json::parse(reply->body)["ip"], "::1");
    EXPECT_TRUE(log.waitFor("CLIENT connected from [::1]:"));
}

TEST_F(ServerTest, ARequestSentByteByByteIsAnsweredOnce) {
    start();
    LoopbackClient client(port);
    // With a send per byte, a read can end anywhere, in the middle of a CRLF or between header
    // block and body, so the server has to carry its parsing state from one read to the next.
    for (const char byte : std::string("POST /echo HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc")) client.send(std::string(1, byte));
    const auto bytes = client.readUntilClosed();
    ASSERT_TRUE(bytes);
    const auto reply = ParsedReply::parse(*bytes);  // exactly one complete reply, nothing after it
    ASSERT_TRUE(reply) << *bytes;
    EXPECT_EQ(nlohmann::json::parse(reply->body)["body"], "abc");
    // Read without waiting once the peer has seen the close, so the completion has to be recorded
    // before the socket is closed.
    EXPECT_EQ(completedRequests().size(), 1u);
}

TEST_F(ServerTest, OnlyTheFirstOfTwoPipelinedRequestsIsAnswered) {
    start();
    LoopbackClient client(port);
    // The second request names an unknown path, so answering it would show up as a 404 after the
    // first reply and as a second completed entry.
    client.send("GET /status HTTP/1.1\r\n\r\nGET /nope HTTP/1.1\r\n\r\n");
    const auto bytes = client.readUntilClosed();
    ASSERT_TRUE(bytes);
    const auto reply = ParsedReply::parse(*bytes);
    ASSERT_TRUE(reply) << *bytes;
    EXPECT_EQ(reply->status, 200);
    ASSERT_EQ(completedRequests().size(), 1u);
}

TEST_F(ServerTest, AShortBodyThenEndOfDataClosesWithoutAReply) {
    start();
    LoopbackClient client(port);
    client.send("POST /echo HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
    // Ends the sending side only: 3 of the 10 promised bytes have arrived and no more can come,
    // yet the client can still read a reply if one were sent.
    client.shutdownSending();
    // An empty string means the connection closed without one reply byte; a read that never saw
    // the close gives no value and would not compare equal.
    EXPECT_EQ(client.readUntilClosed(), "");
    EXPECT_TRUE(log.waitFor("CLIENT disconnected (0 remaining)"));
    EXPECT_TRUE(completedRequests().empty());
}

TEST_F(ServerTest, RequestsThatNeverCompleteGet408AtTheTimeout) {
    HTTPServerOptions options;
    options.requestTimeout = 200ms;
    start(options);
    // Four ways of not being a complete request: bare line feeds, a lower-case method, 2 of 9 body
    // bytes, and silence. None is refused early; each waits out the 200 ms and gets the same 408.
    for (const char* bytes : {"GET /status HTTP/1.1\n\n", "get /status HTTP/1.1\r\n\r\n", "POST /echo HTTP/1.1\r\nContent-Length: 9\r\n\r\nab",
                              ""}) {
        const auto reply = testing::exchange(port, bytes);
        ASSERT_TRUE(reply) << bytes;
        EXPECT_EQ(reply->status, 408) << bytes;
        EXPECT_EQ(errorOf(*reply), "Request timeout");
    }
    EXPECT_EQ(log.count("ERROR CLIENT request timeout from 127.0.0.1:"), 4);
    // A timed-out request never counts as completed, even though a reply went out.
    EXPECT_TRUE(completedRequests().empty());
}

TEST_F(ServerTest, OversizedRequestsGet413AtOnceWithTheirInputUnread) {
    start();  // the real limits: 64 KiB of header block, 64 MiB of body
    const std::string bigHeader = "GET /status HTTP/1.1\r\nX-Fill: " + std::string(70 * 1024, 'a') + "\r\n\r\n";
    // The declared length alone, 10^12 bytes, is past the limit, so the refusal cannot wait for
    // the body. The 256 KiB that do follow are left unread, and closing a TCP socket with unread
    // input can reset it and lose the reply; the checks below require the reply to arrive whole.
    const std::string hugeBody = "POST /echo HTTP/1.1\r\nContent-Length: 1000000000000\r\n\r\n" + std::string(256 * 1024, 'b');
    for (const auto& bytes : {bigHeader, hugeBody}) {
        const auto reply = testing::exchange(port, bytes);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 413);
        EXPECT_EQ(reply->reason, "Unknown");
        EXPECT_EQ(errorOf(*reply), "Request too large");
    }
    EXPECT_EQ(log.count("ERROR CLIENT request too large from 127.0.0.1:"), 2);
}

// Whether a listener of another program, asking for nothing but address reuse, could bind
// the port now.
bool plainListenerCouldBind(std::uint16_t port) {
    // Only the outcome of bind matters. All steps write to the same error, and a failed open
    // leaves bind without a socket, so it fails too. The socket never listens and closes on
    // return, so the probe does not keep the port.
    asio::io_context context;
    asio::ip::tcp::acceptor other(context);
    std::error_code error;
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v6::any(), port);
    other.open(endpoint.protocol(), error);
    // Claims the IPv4 side as well, so the probe collides with a listener on either family.
    other.set_option(asio::ip::v6_only(false), error);
    // Without address reuse, connections recently closed on the port could make the bind fail even
    // though nobody listens any more.
    other.set_option(asio::socket_base::reuse_address(true), error);
    other.bind(endpoint, error);
    return !error;
}

// The socket threads share the port among themselves only, and let it go with stop().
TEST_F(ServerTest, ThePortIsHeldWhileListeningAndFreeOnceStopped) {
    start();
    // Many connections, so that more than one socket thread may get to serve, and so that closed
    // connections are left on the port when it is probed after the stop.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(testing::exchange(port, "GET /status HTTP/1.1\r\n\r\n")->status, 200);
    EXPECT_FALSE(plainListenerCouldBind(port));
    server->stop();
    // Not polled: the listeners have to be closed by the time stop() returns.
    EXPECT_TRUE(plainListenerCouldBind(port));
}

TEST_F(ServerTest, ATakenPortIsTheFailedState) {
    start();
    HTTPServer second;
    std::atomic<int> secondFailures = 0;
    std::optional<std::string> causeSeenByHook;
    HTTPServerEvents events;
    events.failed = [&] {
        // Stored before the counter goes up. The test thread reads the text only after it has seen
        // the counter change, so the two never touch it at once; the order also shows that the
        // cause is already set when the hook runs.
        causeSeenByHook = second.failureCause();
        ++secondFailures;
    };
    second.setEvents(events);
    EXPECT_FALSE(second.failureCause());
    // A taken port is reported through the failed event, whereas a number outside the range makes
    // start() throw.
    EXPECT_NO_THROW(second.start(port));
    ASSERT_TRUE(eventually([&] { return secondFailures.load() > 0; }));
    EXPECT_FALSE(second.isRunning());
    EXPECT_EQ(causeSeenByHook, "Address already in use");
    EXPECT_TRUE(log.waitFor("ERROR SERVER listener failed"));
    EXPECT_TRUE(log.waitFor("ERROR SERVER listener failed on port " + std::to_string(port) + ": Address already in use"));
    // Stopping a server that never listened must stay quiet: no second failed event and no
    // cancelled line.
    second.stop();
    EXPECT_EQ(secondFailures.load(), 1);
    EXPECT_EQ(log.count("SERVER listener cancelled"), 0);
    // The first server is untouched.
    EXPECT_EQ(testing::exchange(port, "GET /status HTTP/1.1\r\n\r\n")->status, 200);
}

TEST(ServerStartTest, PortsOutsideTheRangeAreRefused) {
    // Cut to 16 bits, these would become 65535, 0 and 0, all of which could be bound, so the check
    // has to come before any narrowing. The last also does not fit in 32 bits.
    for (const std::int64_t port : {-1LL, 65536LL, 1LL << 40}) {
        HTTPServer server;
        try {
            server.start(port);
            ADD_FAILURE() << port;
        } catch (const ServerError& error) {
            EXPECT_EQ(error.kind(), ServerError::Kind::invalidPort);
            EXPECT_STREQ(error.what(), "Invalid port number");
        }
        EXPECT_FALSE(server.isRunning());
    }
}

TEST_F(ServerTest, ConnectionsAreCountedAndStopClosesThem) {
    start();
    auto first = std::make_unique<LoopbackClient>(port);
    LoopbackClient second(port);
    LoopbackClient third(port);
    // All three have to be counted before one leaves, or the "2 remaining" below would not be
    // certain.
    ASSERT_TRUE(log.waitFor("CLIENT connected from", 3));
    ASSERT_TRUE(eventually([&] { return clients.load() == 3; }));
    first->close();  // leaves without a request
    EXPECT_TRUE(log.waitFor("CLIENT disconnected (2 remaining)"));
    EXPECT_TRUE(eventually([&] { return clients.load() == 2; }));

    server->stop();
    EXPECT_FALSE(server->isRunning());
    EXPECT_EQ(second.readUntilClosed(), "");
    EXPECT_EQ(third.readUntilClosed(), "");
    EXPECT_EQ(log.count("SERVER listener cancelled"), 1);
    EXPECT_EQ(cancellations.load(), 1);
    // Nothing listens after the stop, so the connection attempt itself fails and the client's
    // constructor throws.
    EXPECT_THROW(LoopbackClient late(port), std::runtime_error);
}

// Parked replies: fired later from another thread, cancelled when the peer goes first.
class ParkedReplyTest : public ServerTest {
protected:
    // Replaces the base table entirely: /status, /echo and the rest do not exist in this fixture.
    void registerRoutes(Router& router) override {
        router.addParked(Method::GET, "/park", [this](const HTTPRequest&, Reply reply) {
            // Set before the reply is moved into the list, since from then on a test may take it
            // and the local one is no longer usable.
            reply.onCancel([this] { ++cancelled; });
            std::lock_guard lock(parkedMutex);
            parked.push_back(std::move(reply));
            parkedChanged.notify_all();
        });
        // The reply is a by-value parameter and dies as the handler returns, which is the case of
        // a handler that never answers.
        router.addParked(Method::GET, "/drop", [](const HTTPRequest&, Reply) {});
        router.addParked(Method::GET, "/twice", [](const HTTPRequest&, Reply reply) {
            // The thread has its own copy of the reply, so it can fire after the handler has
            // returned. Both calls come from one thread in order, which makes "first" the one that
            // must win.
            std::thread([reply] {
                reply(HTTPResponse::error("first", 200));
                reply(HTTPResponse::error("second", 201));
            }).detach();
        });
    }

    // Waits up to 20 seconds and hands over the oldest reply, or nothing on a timeout. The entry
    // is moved out and erased, so the fixture keeps no copy and the caller alone decides when the
    // reply is dropped.
    std::optional<Reply> takeParked() {
        std::unique_lock lock(parkedMutex);
        if (!parkedChanged.wait_for(lock, 20s, [&] { return !parked.empty(); })) return std::nullopt;
        auto reply = std::move(parked.front());
        parked.erase(parked.begin());
        return reply;
    }

    std::mutex parkedMutex;
    std::condition_variable parkedChanged;
    std::vector<Reply> parked;
    std::atomic<int> cancelled = 0;
};

TEST_F(ParkedReplyTest, AParkedReplyFiredFromAnotherThreadIsSent) {
    HTTPServerOptions options;
    // With a single worker, a parked request that kept it would stop the second /park from
    // reaching its handler, and the second takeParked() would run into its timeout.
    options.workerThreads = 1;  // parked requests hold no worker
    start(options);
    LoopbackClient a(port);
    LoopbackClient b(port);
    a.send("GET /park HTTP/1.1\r\n\r\n");
    // Taken before the second client sends, which ties this reply to the first connection; sent
    // together, the two could park in either order.
    auto first = takeParked();
    b.send("GET /park HTTP/1.1\r\n\r\n");
    auto second = takeParked();
    ASSERT_TRUE(first && second);
    std::thread([reply = *first] { reply(HTTPResponse::error("one", 200)); }).join();
    std::thread([reply = *second] { reply(HTTPResponse::error("two", 200)); }).join();
    // Lets go of the copies after they have fired: this must neither send a second reply nor count
    // as a cancel.
    first.reset();
    second.reset();
    const auto replyA = ParsedReply::parse(a.readUntilClosed().value_or(""));
    const auto replyB = ParsedReply::parse(b.readUntilClosed().value_or(""));
    ASSERT_TRUE(replyA && replyB);
    // Joined in client order, so replies that went to each other's connections would read
    // "twoone".
    EXPECT_EQ(errorOf(*replyA) + errorOf(*replyB), "onetwo");
    EXPECT_EQ(cancelled.load(), 0);
}

TEST_F(ParkedReplyTest, ThePeerClosingFirstCancelsAndADroppedReplyIs500) {
    start();
    {
        LoopbackClient client(port);
        client.send("GET /park HTTP/1.1\r\n\r\n");
        // Makes sure the handler holds the reply before the client goes out of scope and closes;
        // otherwise the server might see the close before it had parked anything.
        ASSERT_TRUE(eventually([&] {
            std::lock_guard lock(parkedMutex);
            return !parked.empty();
        }));
    }
    EXPECT_TRUE(eventually([&] { return cancelled.load() == 1; }));
    takeParked().reset();  // dropped after the peer left: nothing to send, no error
    EXPECT_EQ(log.count("ERROR"), 0);

    // The counterpart of the drop above: here the peer is still connected, so an unanswered reply
    // becomes a 500 and an error line.
    const auto dropped = testing::exchange(port, "GET /drop HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->status, 500);
    EXPECT_TRUE(log.waitFor("ERROR REQUEST GET /drop ended without a reply"));

    const auto twice = testing::exchange(port, "GET /twice HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(twice);
    EXPECT_EQ(errorOf(*twice), "first");
}

TEST_F(ParkedReplyTest, StoppingTheServerCancelsParkedHandlers) {
    start();
    LoopbackClient client(port);
    client.send("GET /park HTTP/1.1\r\n\r\n");
    auto reply = takeParked();
    ASSERT_TRUE(reply);
    server->stop();
    EXPECT_TRUE(eventually([&] { return cancelled.load() == 1; }));
    EXPECT_EQ(client.readUntilClosed(), "");
    // Destroys the server while the test still holds the reply, so firing it must not reach into
    // the destroyed object.
    server.reset();
    (*reply)(HTTPResponse::error("too late", 200));  // the server is gone: nothing happens
}

TEST_F(ServerTest, TheGateAnswersBeforeTheRouterAndSeesThePeer) {
    // Built by hand instead of through start(), because the gate has to be in place before the
    // server listens.
    server = std::make_unique<HTTPServer>();
    registerRoutes(server->router());
    std::atomic<std::uint16_t> ready = 0;
    HTTPServerEvents events;
    events.ready = [&](std::uint16_t p) { ready = p; };
    server->setEvents(events);
    server->setGate([](const HTTPRequest& request, const std::optional<std::string>& remoteIP) -> std::optional<HTTPResponse> {
        // An empty result lets the request go on to the router; a response ends it there. /pair
        // has no route, so the 404 at the end proves that it got through.
        if (request.path == "/pair") return std::nullopt;
        auto refusal = HTTPResponse::error("Unauthorized", 401);
        refusal.headers["WWW-Authenticate"] = "Bearer";
        refusal.headers["X-Peer"] = remoteIP.value_or("");
        return refusal;
    });
    server->start(0);
    ASSERT_TRUE(eventually([&] { return ready.load() != 0; }));
    const auto refused = testing::exchange(ready, "GET /nope HTTP/1.1\r\n\r\n");  // no route, still 401
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(refused->header("X-Peer"), "127.0.0.1");
    EXPECT_TRUE(log.waitFor("REQUEST GET /nope \u2192 401 ("));
    EXPECT_EQ(testing::exchange(ready, "GET /pair HTTP/1.1\r\n\r\n")->status, 404);
}

// A shortcut route: the gate runs once whichever part answers, the memory part's answer (a
// shared body included) goes out as it is, and what it declines reaches the blocking part.
TEST_F(ServerTest, AShortcutRouteAnswersFromMemoryOrHandsOnOnceGated) {
    std::atomic<int> gated = 0;
    std::atomic<int> blocking = 0;
    // Compact text with a space after the colon, unlike the indented form other JSON replies have,
    // so decoding and encoding it again would change the bytes and fail the body comparison.
    const auto kept = std::make_shared<const std::string>("{\"kept\": true}");
    server = std::make_unique<HTTPServer>();
    server->router().addShortcut(
        Method::GET, "/kept/{what}",
        ShortcutHandler{[kept](const HTTPRequest& request) -> std::optional<HTTPResponse> {
                            const auto& what = request.pathParameters.at("what");
                            // An exception in the memory part ends the request as a 500; it is not
                            // taken as declining, so the blocking part stays at 0 calls.
                            if (what == "throws") throw std::runtime_error("Kept reply broken");
                            if (what == "memory") return HTTPResponse::encodedJson(kept);
                            return std::nullopt;
                        },
                        [&](const HTTPRequest& request) {
                            ++blocking;
                            return HTTPResponse::json(nlohmann::json{{"worker", request.pathParameters.at("what")}});
                        }});
    std::atomic<std::uint16_t> ready = 0;
    HTTPServerEvents events;
    events.ready = [&](std::uint16_t p) { ready = p; };
    server->setEvents(events);
    server->setGate([&](const HTTPRequest& request, const std::optional<std::string>&) -> std::optional<HTTPResponse> {
        ++gated;
        if (request.path == "/kept/refused") return HTTPResponse::error("Forbidden", 403);
        return std::nullopt;
    });
    server->start(0);
    ASSERT_TRUE(eventually([&] { return ready.load() != 0; }));
    // Bodies are compared byte for byte. The dump(2) calls mirror the two-space indentation of
    // replies the server encodes, while the kept body is expected exactly as stored.
    const struct {
        const char* path;
        int status;
        std::string body;
        int blockingCalls;
    } cases[] = {
        {"/kept/memory", 200, *kept, 0},
        {"/kept/other", 200, nlohmann::json{{"worker", "other"}}.dump(2), 1},
        {"/kept/refused", 403, nlohmann::json{{"error", "Forbidden"}}.dump(2), 0},
        {"/kept/throws", 500, nlohmann::json{{"error", "Kept reply broken"}}.dump(2), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Reset for each path, so the counts below belong to one request; both counters go up
        // before the reply can be sent.
        gated = 0;
        blocking = 0;
        const auto reply = testing::exchange(ready, std::string("GET ") + c.path + " HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->body, c.body);
        EXPECT_EQ(reply->header("Content-Length"), std::to_string(c.body.size()));
        EXPECT_EQ(gated, 1);
        EXPECT_EQ(blocking, c.blockingCalls);
    }
}

// A quick parked route starts on the socket thread for a body up to its size, on a worker
// for a larger one.
TEST_F(ServerTest, AQuickParkedRouteStartsOnTheSocketThreadForASmallBody) {
    server = std::make_unique<HTTPServer>();
    server->router().addQuickParked(
        Method::POST, "/thread",
        QuickParkedHandler{[](const HTTPRequest&, Reply reply) {
                               // Linux limits a thread name to 16 bytes including the terminating
                               // zero, so this buffer holds the longest one.
                               char name[16] = {};
                               pthread_getname_np(pthread_self(), name, sizeof name);
                               reply(HTTPResponse::json(nlohmann::json{{"startedOn", std::string(name)}}));
                           },
                           16});
    const auto ready = startOnFreePort(*server);
    ASSERT_NE(ready, 0);
    // The size given with the handler is inclusive: 16 bytes still start on the socket thread, and
    // 17 are the first to go to a worker.
    const struct {
        std::string body;
        const char* startedOn;
    } cases[] = {
        {"", "mevo-io"},
        {std::string(16, 'x'), "mevo-io"},
        {std::string(17, 'x'), "mevo-worker"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.size());
        const auto reply = testing::exchange(ready, "POST /thread HTTP/1.1\r\nContent-Length: " +
                                                        std::to_string(c.body.size()) + "\r\n\r\n" + c.body);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
        EXPECT_EQ(nlohmann::json::parse(reply->body).at("startedOn"), c.startedOn);
    }
}

TEST_F(ServerTest, WithoutAnAvahiDaemonOneErrorLineAndServingGoesOn) {
    // The test programs point the system bus at a socket that does not exist.
    HTTPServerOptions options;
    options.bonjour = BonjourServiceInfo{"ZEMA Kiosk Mevo", "_zema-kiosk._tcp", {{"zemaVersion", "1.6.5"}}};
    // Returns only after the ready event, so this also shows that a failed advertisement does not
    // keep the listener from opening.
    start(options);
    EXPECT_TRUE(log.waitFor("ERROR BONJOUR advertisement unavailable: "));
    EXPECT_EQ(testing::exchange(port, "GET /status HTTP/1.1\r\n\r\n")->status, 200);
    // Counted after a served request, and the match takes in each line that mentions the
    // advertisement, so a second message or a logged retry by then would fail here.
    EXPECT_EQ(log.count("BONJOUR"), 1);
}

}  // namespace
}  // namespace mevo
