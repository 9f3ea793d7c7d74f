/*
 * Posts kiosk events and session summaries to a server with a database, then queries the tables to
 * see what was stored. event() and summary() build valid bodies, which the tests extend or damage.
 * Events are stored in kiosk_events and may also open or update a row in sessions, while summaries
 * go to session_summaries. Rows accumulate over the posts of one fixture test, so expected counts
 * depend on the order of its cases. The last test builds its own servers and checks that one
 * failing batch does not spoil those posted at the same time.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "models/SessionSummaryPayload.h"
#include "server/routes/DatabaseRouteServer.h"

namespace mevo::testing {
namespace {

using nlohmann::json;

// The three fixed keys are written last, so they win over the same keys in extra; extra is taken
// by value and can be changed freely.
json event(const std::string& type, const std::string& sessionId, json extra = json::object()) {
    extra["eventType"] = type;
    extra["kioskId"] = "K1";
    extra["sessionId"] = sessionId;
    return extra;
}

// The figures agree with each other: two prints at 9.5 make the total spend of 19.
SessionSummaryPayload summary(const std::string& sessionId) {
    SessionSummaryPayload payload;
    payload.sessionId = sessionId;
    payload.kioskId = "K1";
    payload.code = "AB12";
    payload.startedAt = "2025-03-05T10:00:00Z";
    payload.endedAt = "2025-03-05T10:05:00Z";
    payload.outcome = "checkout_complete";
    payload.packages = {{"PLU1", "Print", 2, 9.5, std::nullopt}};
    payload.totalSpend = 19;
    payload.imageCount = 4;
    payload.imagesViewed = 3;
    return payload;
}

class EventRoutesTest : public DatabaseRouteTest {};

TEST_F(EventRoutesTest, BodiesAreTakenWholeOrRefused) {
    const struct {
        const char* name;
        // A null body and an empty one are different requests and get different error texts.
        std::optional<std::string> body;
        int status;
        json reply;  // the whole reply body
        int rows;    // kiosk_events afterwards
    } cases[] = {
        {"no body", std::nullopt, 400, {{"error", "Missing request body"}}, 0},
        {"content-length 0", "", 400, {{"error", "Invalid event format"}}, 0},
        {"not JSON", "[{", 400, {{"error", "Invalid event format"}}, 0},
        {"a number", "7", 400, {{"error", "Invalid event format"}}, 0},
        {"empty list", "[]", 200, {{"success", true}, {"recorded", 0}}, 0},
        {"a list with an element lacking kioskId",
         R"([{"eventType":"search","kioskId":"K1"},{"eventType":"search"},{"eventType":"search","kioskId":"K1"}])", 400,
         {{"error", "Invalid event format"}}, 0},
        {"one object lacking kioskId", R"({"eventType":"search"})", 400, {{"error", "Invalid event format"}}, 0},
        {"one object", R"({"eventType":"image_view","kioskId":"K1","imageId":"I1"})", 200,
         {{"success", true}, {"recorded", 1}}, 1},
        {"a list of two", R"([{"eventType":"a","kioskId":"K1"},{"eventType":"b","kioskId":"K2","value":2.5}])", 200,
         {{"success", true}, {"recorded", 2}}, 3},
    };
    // The cases share one database, so rows is a running total: one object brings it to 1, and the
    // list of two then brings it to 3. The refused list holds two valid elements, yet the count
    // stays 0, which shows that nothing of it was stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = post("/events", c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(bodyOf(*reply), c.reply);
        EXPECT_EQ(query("SELECT COUNT(*) FROM kiosk_events"), std::to_string(c.rows));
    }
    // A null column prints as nothing, hence the bare bar at the end of the first two rows.
    EXPECT_EQ(query("SELECT event_type, kiosk_id, value FROM kiosk_events ORDER BY id"), "image_view|K1|\na|K1|\nb|K2|2.5");
}

// A kiosk's usual batch is decoded on the socket thread, a large one on the workers: the same
// body, padded past the socket thread's share with the blanks JSON allows, gets the same reply.
TEST_F(EventRoutesTest, ALargeBodyIsAnsweredAsTheSameBodySmall) {
    const struct {
        const char* name;
        std::string body;
        int status;
    } cases[] = {
        {"blank", "", 400},
        {"not JSON", "[{", 400},
        {"a number", "7", 400},
        {"an element lacking kioskId", R"([{"eventType":"search","kioskId":"K1"},{"eventType":"search"}])", 400},
        {"one object", R"({"eventType":"image_view","kioskId":"K1","imageId":"I1"})", 200},
        {"a list of two", R"([{"eventType":"a","kioskId":"K1"},{"eventType":"b","kioskId":"K2"}])", 200},
    };
    constexpr std::size_t kLarge = 256 * 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto small = post("/events", std::optional(c.body));
        // Trailing blanks change the size but not the meaning, and the blank case stays invalid
        // when it is nothing but spaces.
        const auto large = post("/events", std::optional(c.body + std::string(kLarge, ' ')));
        ASSERT_TRUE(small);
        ASSERT_TRUE(large);
        EXPECT_EQ(small->status, c.status);
        EXPECT_EQ(large->status, small->status);
        EXPECT_EQ(bodyOf(*large), bodyOf(*small));
    }
    // Both sizes are stored: the single object twice and the list of two twice, 2 + 4 = 6.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kiosk_events"), "6");
}

TEST_F(EventRoutesTest, SearchesOpenOneSessionAndCountScans) {
    // Both searches travel in one batch, so the second must find the session the first has just
    // opened: the count starts at 1 and goes to 2.
    ASSERT_EQ(post("/events", json::array({event("search", "S1", {{"code", "AB12"}}), event("search", "S1", {{"code", "AB12"}})}))
                  ->status,
              200);
    EXPECT_EQ(query("SELECT session_id, kiosk_id, code, scan_count FROM sessions"), "S1|K1|AB12|2");

    // A search without a code opens nothing.
    ASSERT_EQ(post("/events", event("search", "S2"))->status, 200);
    EXPECT_EQ(query("SELECT COUNT(*) FROM sessions WHERE session_id = 'S2'"), "0");
}

TEST_F(EventRoutesTest, ClosingEventsSetTheOutcome) {
    // One session for each way of ending: P checks out, B ends without a detail, D ends with one,
    // and A abandons.
    for (const auto* session : {"P", "B", "D", "A"}) {
        ASSERT_EQ(post("/events", event("session_start", session, {{"code", "AB12"}}))->status, 200);
    }
    ASSERT_EQ(post("/events", event("add_to_cart", "P"))->status, 200);
    ASSERT_EQ(post("/events", event("checkout_complete", "P", {{"value", 24.5}}))->status, 200);
    ASSERT_EQ(post("/events", event("session_end", "B"))->status, 200);
    // The detail becomes the outcome; without it, as for B, the outcome is browsing.
    ASSERT_EQ(post("/events", event("session_end", "D", {{"detail", "purchased"}}))->status, 200);
    // The value of an abandoned checkout is not an order total, so the column stays null.
    ASSERT_EQ(post("/events", event("checkout_abandon", "A", {{"value", 3}}))->status, 200);
    // The times vary from run to run, so only their presence is checked. Only P has seconds to
    // checkout and an added item.
    EXPECT_EQ(query("SELECT session_id, outcome, order_total, items_added, ended_at IS NOT NULL, "
                    "scan_to_checkout_seconds IS NOT NULL FROM sessions ORDER BY session_id"),
              "A|abandoned||0|1|0\nB|browsing||0|1|0\nD|purchased||0|1|0\nP|purchased|24.5|1|1|1");

    // The seconds to checkout are the first checkout's.
    query("UPDATE sessions SET scan_to_checkout_seconds = 999 WHERE session_id = 'P'");
    // The planted 999 shows which columns a second checkout rewrites: the total goes from 24.5 to
    // 30, while the seconds stay. A recalculated duration would be far smaller in this short test.
    ASSERT_EQ(post("/events", event("checkout_complete", "P", {{"value", 30}}))->status, 200);
    EXPECT_EQ(query("SELECT order_total, scan_to_checkout_seconds FROM sessions WHERE session_id = 'P'"), "30.0|999.0");
}

TEST_F(EventRoutesTest, AnEventWithAnEmptySessionIdIsStoredButTouchesNoSession) {
    ASSERT_EQ(post("/events", event("session_start", "", {{"code", "AB12"}}))->status, 200);
    EXPECT_EQ(query("SELECT COUNT(*) FROM kiosk_events"), "1");
    EXPECT_EQ(query("SELECT COUNT(*) FROM sessions"), "0");
}

TEST_F(EventRoutesTest, ASummaryPostedTwiceLeavesOneRow) {
    // The second post must also succeed, so a repeated send gets the same answer as the first.
    for (int i = 0; i < 2; ++i) {
        const auto reply = post("/sessions/summary", summary("S9").toJson());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(bodyOf(*reply), json({{"success", true}, {"sessionId", "S9"}}));
    }
    EXPECT_EQ(query("SELECT session_id, code, outcome, total_spend FROM session_summaries"), "S9|AB12|checkout_complete|19.0");
}

TEST_F(EventRoutesTest, UnusableSummariesAreRefused) {
    // Everything but this list is valid, so the refusal can only come from its absence.
    auto lacking = summary("S1").toJson();
    lacking.erase("taps");
    const struct {
        const char* name;
        std::optional<std::string> body;
        const char* error;
    } cases[] = {
        {"no body", std::nullopt, "Missing request body"},
        {"content-length 0", "", "Invalid session summary format"},
        {"not JSON", "{", "Invalid session summary format"},
        {"a required list missing", lacking.dump(), "Invalid session summary format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = post("/sessions/summary", c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 400);
        EXPECT_EQ(errorOf(*reply), c.error);
    }
    EXPECT_EQ(query("SELECT COUNT(*) FROM session_summaries"), "0");
}

// Fifty kiosks posting at once, so batches share commits, while one batch is refused by the
// database: in one case its commit fails (a deferred check), in the other its statement ends
// the whole transaction it shared. Every other batch is answered 200 and stored with its
// bookkeeping; the refused one is answered with its error and stored nowhere.
TEST(EventGroupCommitTest, ARefusedBatchFailsAloneAmongFiftyKiosks) {
    // The first trigger inserts a reference to event -1, which does not exist. Because the check
    // is deferred, the insert itself passes and the failure appears only at commit. The second
    // uses RAISE(ROLLBACK), which undoes the whole open transaction at once, including the work of
    // any other batch already in it.
    const struct {
        const char* name;
        const char* refusal;  // SQL that makes the database refuse the "poison" event
        const char* error;
    } cases[] = {
        {"its commit fails",
         "CREATE TABLE audit (event_id INTEGER REFERENCES kiosk_events(id) DEFERRABLE INITIALLY DEFERRED);"
         "CREATE TRIGGER poison AFTER INSERT ON kiosk_events WHEN NEW.event_type = 'poison' "
         "BEGIN INSERT INTO audit VALUES (-1); END;",
         "FOREIGN KEY constraint failed"},
        {"its statement ends the transaction",
         "CREATE TRIGGER poison BEFORE INSERT ON kiosk_events WHEN NEW.event_type = 'poison' "
         "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END;",
         "refused"},
    };
    constexpr int kKiosks = 50;
    constexpr int kRounds = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps the first trigger and its rows out of the second case's
        // counts.
        RouteTestServer server{withDatabase({.workerThreads = 8})};
        // The trigger needs the kiosk_events table, so it comes after the server is built, and it
        // must be in place before the first kiosk posts.
        sqliteQuery(server.home.paths().databaseFile(), c.refusal);

        // The outer vector gets its full size before the threads start, so each thread appends
        // only to its own inner vector and no lock is needed.
        std::vector<std::vector<int>> statuses(kKiosks);
        std::string refusedError;  // written by kiosk 17 alone
        std::vector<std::thread> kiosks;
        for (int k = 0; k < kKiosks; ++k) {
            // k is copied because the loop goes on changing it; the rest can be held by reference
            // since the threads are joined before those variables go out of scope.
            kiosks.emplace_back([&, k] {
                for (int round = 0; round < kRounds; ++round) {
                    const std::string session = "S" + std::to_string(k) + "-" + std::to_string(round);
                    // Each batch has its own session and holds one search and one cart event, so a
                    // stored batch adds exactly one session, one scan and one item.
                    auto batch = json::array({event("search", session, {{"code", "C" + std::to_string(k)}}),
                                              event("add_to_cart", session)});
                    const bool poisoned = k == 17 && round == 2;
                    // The poison event comes last, after two valid ones, so the refusal has to
                    // take back inserts that had already succeeded.
                    if (poisoned) batch.push_back(event("poison", session));
                    const std::string body = batch.dump();
                    const auto reply = server.send("POST /events HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                                   std::to_string(body.size()) + "\r\n\r\n" + body);
                    // A lost reply is recorded as 0, which keeps one entry per round for the
                    // indexed checks below and fails them.
                    statuses[k].push_back(reply ? reply->status : 0);
                    if (poisoned && reply) refusedError = json::parse(reply->body).value("error", "");
                }
            });
        }
        for (auto& kiosk : kiosks) kiosk.join();

        for (int k = 0; k < kKiosks; ++k) {
            for (int round = 0; round < kRounds; ++round) {
                EXPECT_EQ(statuses[k][round], k == 17 && round == 2 ? 500 : 200) << "kiosk " << k << " round " << round;
            }
        }
        EXPECT_EQ(refusedError, c.error);
        const auto query = [&](const std::string& sql) {
            auto output = sqliteQuery(server.home.paths().databaseFile(), sql);
            if (!output.empty() && output.back() == '\n') output.pop_back();
            return output;
        };
        // 50 kiosks times 4 rounds, less the refused batch, leaves 199 batches, hence 398 events.
        // A batch stored twice would raise these numbers and a lost one would lower them.
        const int stored = kKiosks * kRounds - 1;
        EXPECT_EQ(query("SELECT COUNT(*) FROM kiosk_events"), std::to_string(stored * 2));
        EXPECT_EQ(query("SELECT COUNT(*) FROM kiosk_events WHERE session_id = 'S17-2'"), "0");
        EXPECT_EQ(query("SELECT COUNT(*), SUM(scan_count), SUM(items_added) FROM sessions"),
                  std::to_string(stored) + "|" + std::to_string(stored) + "|" + std::to_string(stored));
        // The session bookkeeping of the refused batch must be gone too, not just its events.
        EXPECT_EQ(query("SELECT COUNT(*) FROM sessions WHERE session_id = 'S17-2'"), "0");
    }
}

}  // namespace
}  // namespace mevo::testing
