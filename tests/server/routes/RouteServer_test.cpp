/*
 * Tests the routing layer through a running server: the built-in table, unknown methods and paths,
 * and the way handler results and exceptions become replies. Tests that need special behaviour add
 * their own /test/ routes through extraRoutes, either blocking handlers that return a response or
 * parked ones that receive a Reply to call later. Most replies are parsed, but the raw text is
 * read where the reason phrase or the end of the connection matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "models/AcknowledgementRecords.h"
#include "models/RevenueDayRecords.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "server/routes/RouteTestServer.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"

namespace mevo::routes {
namespace {

using namespace mevo::http;

using Method = HTTPRequest::Method;
using testing::LoopbackClient;
using testing::ParsedReply;
using testing::RouteTestServer;

// at() throws when there is no error key, so a reply of another shape fails the test.
std::string errorOf(const ParsedReply& reply) { return nlohmann::json::parse(reply.body).at("error"); }

std::string methodText(Method method) { return std::string(toString(method)); }

// The row's path with every brace segment filled in.
std::string concretePath(std::string pattern) {
    // Turns "/a/{id}/b" into "/a/X1/b". Each pass removes one opening brace, so the loop ends,
    // provided that every "{" has its "}" after it.
    for (auto open = pattern.find('{'); open != std::string::npos; open = pattern.find('{')) {
        pattern.replace(open, pattern.find('}', open) - open + 1, "X1");
    }
    return pattern;
}

// Gives back the unparsed bytes so that the status line can be checked word for word. The text
// used when nothing came cannot match an expected status line.
std::string rawExchange(std::uint16_t port, const std::string& request) {
    LoopbackClient client(port);
    client.send(request);
    return client.readUntilClosed().value_or("<no reply>");
}

TEST(RouteServerTest, EveryRowAnswersWithItsOwnHandler) {
    RouteTestServer server;
    for (const auto& row : routeTable()) {
        const auto path = concretePath(row.path);
        SCOPED_TRACE(methodText(row.method) + " " + path);
        const auto reply = server.send(methodText(row.method) + " " + path + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
        ASSERT_TRUE(reply);
        // Not 404 means the row is registered, and not 501 means it has a real handler. Other
        // statuses pass, because the request has no body and X1 need not name anything.
        EXPECT_NE(reply->status, 404);
        EXPECT_NE(reply->status, 501);
    }
}

TEST(RouteServerTest, AStatusWithoutAReasonOfItsOwnAnswersUnknown) {
    RouteTestServer server({.extraRoutes = [](Router& router) {
        addRoute(router, Method::GET, "/test/placeholder",
                 BlockingHandler([](const HTTPRequest&) { return HTTPResponse::error("Not implemented", 501); }));
    }});
    const auto raw = rawExchange(server.port, "GET /test/placeholder HTTP/1.1\r\n\r\n");
    // 501 has no reason phrase in the server's own list, so the status line says Unknown, while
    // the message the handler gave still goes into the body.
    EXPECT_TRUE(raw.starts_with("HTTP/1.1 501 Unknown\r\n")) << raw;
    const auto reply = ParsedReply::parse(raw);
    ASSERT_TRUE(reply);
    EXPECT_EQ(nlohmann::json::parse(reply->body), nlohmann::json({{"error", "Not implemented"}}));
    EXPECT_EQ(reply->header("Content-Type"), "application/json; charset=utf-8");
}

TEST(RouteServerTest, MethodsAndPathsOutsideTheTableAreNotFound) {
    RouteTestServer server;
    // A known path with the wrong method is answered 404, not 405, and HEAD and OPTIONS are not
    // derived from a GET row.
    for (const std::string request : {"POST /status", "HEAD /status", "OPTIONS /status", "PUT /favorites",
                                      "DELETE /favorites", "OPTIONS /jobs", "GET /payments", "GET /nowhere"}) {
        SCOPED_TRACE(request);
        const auto reply = server.send(request + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
        EXPECT_EQ(reply->reason, "Not Found");
        EXPECT_EQ(errorOf(*reply), "Not Found");
    }
}

TEST(RouteServerTest, AnAbsentOptionalServiceAnswers503Unknown) {
    RouteTestServer server({.extraRoutes = [](Router& router) {
        addRoute(router, Method::GET, "/test/database", BlockingHandler([](const HTTPRequest&) -> HTTPResponse {
                     // Passing null plays the absent service. The check throws, so the success
                     // reply on the next line is not reached.
                     requireDatabase(nullptr);
                     return eventReply();
                 }));
        addRoute(router, Method::GET, "/test/themes", ParkedHandler([](const HTTPRequest&, Reply reply) {
                     // Throws before reply is called, which shows that a parked handler's
                     // exception still becomes a reply instead of leaving the client waiting.
                     requireThemes(nullptr);
                     reply(eventReply());
                 }));
    }});
    const auto raw = rawExchange(server.port, "GET /test/database HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(raw.starts_with("HTTP/1.1 503 Unknown\r\n")) << raw;
    const auto database = ParsedReply::parse(raw);
    ASSERT_TRUE(database);
    EXPECT_EQ(nlohmann::json::parse(database->body), nlohmann::json({{"error", "Database not available"}}));

    const auto themes = server.get("/test/themes");
    ASSERT_TRUE(themes);
    EXPECT_EQ(themes->status, 503);
    EXPECT_EQ(errorOf(*themes), "Theme service not available");
}

TEST(RouteServerTest, AReplyHoldingNaNIs500WithAnErrorLine) {
    // Set up before the requests so that their error lines are caught.
    testing::LogCapture log;
    RouteTestServer server({.extraRoutes = [](Router& router) {
        // Two routes because there are two encoders: a NaN goes through the standard JSON reply
        // and an infinity through the compact one. Both must end as the same 500 and log line.
        addRoute(router, Method::GET, "/test/nan", BlockingHandler([](const HTTPRequest&) {
                     return HTTPResponse::json(DailyRevenueResponse{{{"2025-03-05", 2, std::nan("")}}});
                 }));
        addRoute(router, Method::GET, "/test/compact-nan", BlockingHandler([](const HTTPRequest&) {
                     return compactJsonReply(std::vector<DailyRevenueResponse::Day>{{"2025-03-05", 1, INFINITY}});
                 }));
    }});
    for (const std::string path : {"/test/nan", "/test/compact-nan"}) {
        SCOPED_TRACE(path);
        const auto reply = server.get(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 500);
        EXPECT_EQ(errorOf(*reply), "Reply could not be encoded");
        EXPECT_TRUE(log.waitFor("ERROR REQUEST GET " + path + " reply could not be encoded"));
    }
}

TEST(RouteServerTest, ADeferredReplyIsWrittenOnceWhileTheOnlyWorkerServesOthers) {
    // Guards parked, which the handler fills on a server thread and the test reads from its own.
    std::mutex mutex;
    std::optional<Reply> parked;
    RouteTestServer server({.workerThreads = 1, .extraRoutes = [&](Router& router) {
                                addRoute(router, Method::GET, "/test/deferred",
                                         ParkedHandler([&](const HTTPRequest&, Reply reply) {
                                             std::lock_guard lock(mutex);
                                             parked = std::move(reply);
                                         }));
                            }});
    LoopbackClient waiting(server.port);
    waiting.send("GET /test/deferred HTTP/1.1\r\n\r\n");
    // Waits until the handler has stored the reply; asking for /status sooner could succeed simply
    // because the deferred request had not run yet.
    ASSERT_TRUE(testing::eventually([&] {
        std::lock_guard lock(mutex);
        return parked.has_value();
    }));

    // The parked request holds no worker: the one worker still answers the table's routes.
    const auto status = server.get("/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->status, 404);

    // Answers from a thread that does not belong to the server. The second call must have no
    // effect, so the client sees the 200 and not the 500. Joining first means both calls are done
    // before the reply is read.
    std::thread([&] {
        std::lock_guard lock(mutex);
        (*parked)(HTTPResponse::json(EventResponse{true, 7}));
        (*parked)(HTTPResponse::error("second", 500));
    }).join();
    const auto raw = waiting.readUntilClosed();
    ASSERT_TRUE(raw);
    const auto reply = ParsedReply::parse(*raw);
    ASSERT_TRUE(reply) << *raw;  // exactly one complete reply
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(nlohmann::json::parse(reply->body), nlohmann::json({{"recorded", 7}, {"success", true}}));
    std::lock_guard lock(mutex);
    // Drops the stored reply while the server is still alive; parked is declared before the server
    // and would otherwise outlive it.
    parked.reset();
}

TEST(RouteServerTest, ARouteErrorFromAHandlerIsItsOwnReplyAndOtherErrorsAre500) {
    RouteTestServer server({.extraRoutes = [](Router& router) {
        addRoute(router, Method::POST, "/test/route-error", BlockingHandler([](const HTTPRequest&) -> HTTPResponse {
                     // A RouteError chooses its own status and message, here 400.
                     throw RouteError(400, "Missing code");
                 }));
        addRoute(router, Method::POST, "/test/failure", BlockingHandler([](const HTTPRequest&) -> HTTPResponse {
                     // Any other standard exception becomes a 500, with its what() text as the
                     // error message.
                     throw std::runtime_error("Disk full");
                 }));
    }});
    const auto refused = server.send("POST /test/route-error HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(errorOf(*refused), "Missing code");
    const auto failed = server.send("POST /test/failure HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(errorOf(*failed), "Disk full");
}

}  // namespace
}  // namespace mevo::routes
