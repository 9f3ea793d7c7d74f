/*
 * Checks how kiosk events are stored and how they build up the session rows, alone and in batches.
 * Events go in either as bare rows or through the call that also updates their sessions in the
 * same transaction; the results are read back by SQL. Failure tests install triggers that reject
 * one row or make the commit itself fail, which must have different effects. The last part covers
 * session summaries, whose lists are stored as JSON text, one row per session.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "models/KioskEvent.h"
#include "models/SessionSummaryPayload.h"
#include "services/database/DatabaseFixture.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using testing::LogCapture;

// The kiosk id is fixed to K1, and fields not passed stay absent so that tests set only what they
// need.
KioskEvent event(std::string type, std::optional<std::string> sessionId = std::nullopt,
                 std::optional<std::string> code = std::nullopt) {
    KioskEvent e;
    e.eventType = std::move(type);
    e.kioskId = "K1";
    e.sessionId = std::move(sessionId);
    e.code = std::move(code);
    return e;
}

class DatabaseEventsTest : public testing::DatabaseFixture {
protected:
    void SetUp() override { db = open(); }

    // What the events route does with a single event: store it, then bring its session up to date.
    void report(const KioskEvent& e) { db->recordEventsAndSessions({e}); }

    // Expects a query that yields one numeric value: std::stod throws on empty or non-numeric
    // output, which fails the test.
    double number(const std::string& sql) { return std::stod(query(sql)); }

    std::unique_ptr<DatabaseService> db;
};

TEST_F(DatabaseEventsTest, AbsentValuesAndTapsStoreNull) {
    db->recordEvent(event("button_tap"));
    auto full = event("button_tap", "S1", "C1");
    full.imageId = "IMG";
    full.packageId = "PKG";
    full.pluCode = "PLU";
    full.detail = "home:Start";
    full.value = 2.5;
    full.tapX = 0.25;
    full.tapY = 0.75;
    db->recordEvent(full);
    // The first row proves that absent values are stored as NULL rather than 0 or '', and the
    // second that given numbers are stored as reals.
    EXPECT_EQ(query("SELECT typeof(value), typeof(tap_x), typeof(tap_y), typeof(session_id), typeof(detail) "
                    "FROM kiosk_events ORDER BY id;"),
              "null|null|null|null|null\nreal|real|real|text|text");
    EXPECT_EQ(query("SELECT event_type, kiosk_id, session_id, code, image_id, package_id, plu_code, detail, value, "
                    "tap_x, tap_y FROM kiosk_events WHERE id = 2;"),
              "button_tap|K1|S1|C1|IMG|PKG|PLU|home:Start|2.5|0.25|0.75");
}

TEST_F(DatabaseEventsTest, AnEmptyBatchRunsNoStatement) {
    query("DROP TABLE kiosk_events;");  // any statement on it would now fail and be logged
    LogCapture log;
    db->recordEvents({});
    EXPECT_EQ(log.text().find("ERROR"), std::string::npos) << log.text();
    db->startSession("S1", "K1", "C1");  // no transaction was left open
    EXPECT_EQ(query("SELECT count(*) FROM sessions;"), "1");
}

TEST_F(DatabaseEventsTest, ARejectedEventInABatchIsSkippedAndTheRestCommitted) {
    // Rejects one row as it is inserted. ABORT undoes only that statement and leaves the
    // transaction open, so the batch can go on and commit the first and third events.
    query("CREATE TRIGGER reject_second BEFORE INSERT ON kiosk_events WHEN NEW.detail = 'second' "
          "BEGIN SELECT RAISE(ABORT, 'event rejected'); END;");
    auto first = event("search");
    first.detail = "first";
    auto second = event("search");
    second.detail = "second";
    auto third = event("search");
    third.detail = "third";
    LogCapture log;
    db->recordEvents({first, second, third});
    EXPECT_NE(log.text().find("ERROR DATABASE recordEvent step: event rejected"), std::string::npos) << log.text();
    EXPECT_EQ(query("SELECT group_concat(detail, ',') FROM (SELECT detail FROM kiosk_events ORDER BY id);"), "first,third");
}

TEST_F(DatabaseEventsTest, AFailedCommitRollsTheBatchBackAndLaterEventsStillLand) {
    // The foreign key is deferred, so SQLite accepts the reference to the nonexistent event -1 at
    // insert time and checks it at COMMIT. Every single insert succeeds and only the commit fails,
    // a path that a RAISE trigger cannot reach.
    query("CREATE TABLE audit (event_id INTEGER REFERENCES kiosk_events(id) DEFERRABLE INITIALLY DEFERRED);"
          "CREATE TRIGGER audit_poison AFTER INSERT ON kiosk_events WHEN NEW.event_type = 'poison' "
          "BEGIN INSERT INTO audit VALUES (-1); END;");
    LogCapture log;
    db->recordEvents({event("search"), event("poison")});
    EXPECT_NE(log.text().find("ERROR DATABASE exec: FOREIGN KEY constraint failed"), std::string::npos) << log.text();
    // The harmless search event must vanish together with the poison event and its audit row.
    EXPECT_EQ(query("SELECT count(*) FROM kiosk_events; SELECT count(*) FROM audit;"), "0\n0");

    db->recordEvent(event("image_view"));
    // A batch needs its own transaction, which could not begin if the failed one were still open.
    db->recordEvents({event("add_to_cart")});
    EXPECT_EQ(query("SELECT group_concat(event_type, ',') FROM (SELECT event_type FROM kiosk_events ORDER BY id);"), "image_view,add_to_cart");
}

TEST_F(DatabaseEventsTest, SearchesStartOneSessionAndCountScans) {
    report(event("session_start", "S1", ""));  // no code: no session row yet
    report(event("search", "S1", "C1"));
    report(event("search", "S1", "C2"));       // later starts change nothing but the count
    report(event("search", std::nullopt, "C3"));  // no session id: no bookkeeping
    report(event("search", "", "C4"));
    // One row shows that events with a missing or empty session id created none. The code stays C1
    // from the first search, while the second search raises scan_count to 2.
    EXPECT_EQ(query("SELECT session_id, kiosk_id, code, outcome, scan_count, typeof(ended_at) FROM sessions;"),
              "S1|K1|C1|browsing|2|null");
}

TEST_F(DatabaseEventsTest, ViewsAdditionsAndRemovalsAreCounted) {
    report(event("search", "S1", "C1"));
    // image_view and image_selected both count as viewed, giving 2; the two additions and one
    // removal give 2 and 1. template_view and checkout_start change neither these counts nor the
    // outcome.
    for (const char* type : {"image_view", "image_selected", "add_to_cart", "add_to_cart", "remove_from_cart",
                             "template_view", "checkout_start"}) {
        report(event(type, "S1", "C1"));
    }
    // Counting must not create a session: the query below has no WHERE and still returns a single
    // line.
    report(event("image_view", "NEVER-STARTED", "C1"));
    EXPECT_EQ(query("SELECT images_viewed, items_added, items_removed, outcome FROM sessions;"), "2|2|1|browsing");
}

TEST_F(DatabaseEventsTest, CheckoutEndsThePurchaseAndFixesTheScanToCheckoutTimeOnce) {
    // The durations run on the database's own clock, stored to the second: a session is made to
    // have started `ago` seconds before now, and the measured time may exceed that by the
    // truncated second plus however long this busy machine took between the two statements.
    auto checkoutStartedAgo = [&](int ago, const KioskEvent& checkout) {
        // Read before the UPDATE so that the elapsed time covers both statements. The 1.1 added
        // below is the truncated second plus a margin of 0.1.
        const auto before = std::chrono::steady_clock::now();
        // Has no WHERE clause, so it moves every session; this test keeps just one.
        query("UPDATE sessions SET started_at = datetime('now', 'localtime', '-" + std::to_string(ago) + " seconds');");
        report(checkout);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count() + 1.1;
    };
    // With ago = 10 and 0.05 seconds between the statements, slack is 1.15 and the accepted range
    // is 9.9 to 11.15.
    auto expectAbout = [&](const char* column, int ago, double slack) {
        const double value = number(std::string("SELECT ") + column + " FROM sessions;");
        EXPECT_GE(value, ago - 0.1) << column;
        EXPECT_LE(value, ago + slack) << column;
    };

    report(event("search", "S1", "C1"));
    auto checkout = event("checkout_complete", "S1", "C1");
    checkout.value = 24.5;
    double slack = checkoutStartedAgo(10, checkout);
    EXPECT_EQ(query("SELECT outcome, order_total, typeof(ended_at) FROM sessions;"), "purchased|24.5|text");
    expectAbout("duration_seconds", 10, slack);
    expectAbout("scan_to_checkout_seconds", 10, slack);
    // Kept as text to be compared exactly later, since a recomputed value could fall within the
    // tolerance.
    const auto firstScanToCheckout = query("SELECT scan_to_checkout_seconds FROM sessions;");

    checkout.value = 30.0;
    // A second checkout replaces the total and the duration, but not the scan-to-checkout time.
    // Moving the start to 110 seconds ago makes a wrong recalculation obvious, at about 110
    // instead of about 10.
    slack = checkoutStartedAgo(110, checkout);
    EXPECT_EQ(query("SELECT order_total FROM sessions;"), "30.0");
    expectAbout("duration_seconds", 110, slack);
    EXPECT_EQ(query("SELECT scan_to_checkout_seconds FROM sessions;"), firstScanToCheckout);
}

TEST_F(DatabaseEventsTest, SessionEndsTakeTheirOutcome) {
    struct Case {
        std::string type;
        std::optional<std::string> detail;
        std::optional<double> value;
        std::string expected;  // outcome|order_total
    };
    // A session_end takes its detail as the outcome and its value as the total; without them the
    // outcome reads browsing and the total stays NULL. A checkout_abandon sets abandoned and
    // ignores its value of 5.0.
    const Case cases[] = {
        {"session_end", std::nullopt, std::nullopt, "browsing|"},
        {"session_end", "timeout", 12.0, "timeout|12.0"},
        {"checkout_abandon", std::nullopt, 5.0, "abandoned|"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own session, S1 to S3, so an earlier outcome cannot leak into the
        // next.
        const auto sessionId = "S" + std::to_string(++n);
        report(event("search", sessionId, "C1"));
        auto end = event(c.type, sessionId, "C1");
        end.detail = c.detail;
        end.value = c.value;
        report(end);
        EXPECT_EQ(query("SELECT outcome || '|' || ifnull(order_total, '') FROM sessions WHERE session_id = '" + sessionId +
                        "';"),
                  c.expected)
            << c.type;
    }
}

TEST_F(DatabaseEventsTest, ABatchIsBookedInArrivalOrderAndAFailedCommitKeepsNoneOfIt) {
    auto checkout = event("checkout_complete", "S1", "C1");
    checkout.value = 9.5;
    // The session starts within the batch that ends it: bookkeeping follows the events' order.
    db->recordEventsAndSessions({event("search", "S1", "C1"), event("image_view", "S1"), event("add_to_cart", "S1"),
                                 checkout, event("image_view", "S2")});
    EXPECT_EQ(query("SELECT session_id, scan_count, images_viewed, items_added, outcome, order_total, "
                    "typeof(scan_to_checkout_seconds) FROM sessions;"),
              "S1|1|1|1|purchased|9.5|real");
    EXPECT_EQ(query("SELECT count(*) FROM kiosk_events;"), "5");

    // Makes the commit fail rather than an insert, so event rows and session changes have already
    // been written when the error comes.
    query("CREATE TABLE audit (event_id INTEGER REFERENCES kiosk_events(id) DEFERRABLE INITIALLY DEFERRED);"
          "CREATE TRIGGER audit_poison AFTER INSERT ON kiosk_events WHEN NEW.event_type = 'poison' "
          "BEGIN INSERT INTO audit VALUES (-1); END;");
    LogCapture log;
    // The call returns the error text of the failed commit to its caller, besides logging it.
    EXPECT_EQ(db->recordEventsAndSessions({event("search", "S2", "C2"), event("add_to_cart", "S1"), event("poison")}),
              "FOREIGN KEY constraint failed");
    EXPECT_NE(log.text().find("ERROR DATABASE exec: FOREIGN KEY constraint failed"), std::string::npos) << log.text();
    // Still 5 events, no row for S2, and S1 keeps 1 added item instead of 2: events and session
    // changes are undone together.
    EXPECT_EQ(query("SELECT count(*) FROM kiosk_events; SELECT group_concat(session_id || ':' || items_added) FROM sessions;"),
              "5\nS1:1");
}

TEST_F(DatabaseEventsTest, SessionEventCountsAnswerFourCounts) {
    for (int i = 0; i < 3; ++i) db->recordEvent(event("search", "S1", "C1"));
    auto counts = db->sessionEventCounts("S1");
    EXPECT_EQ(counts.searches, 3);
    EXPECT_EQ(counts.imageViews, 0);
    EXPECT_EQ(counts.addToCarts, 0);
    EXPECT_EQ(counts.checkoutStarts, 0);

    // checkout_complete is included to show that it does not count as a checkout start, which
    // stays at 1.
    for (const char* type : {"image_view", "image_view", "add_to_cart", "checkout_start", "checkout_complete"}) {
        db->recordEvent(event(type, "S1", "C1"));
    }
    // Belongs to another session, so the search count of S1 must remain 3.
    db->recordEvent(event("search", "S2", "C1"));
    counts = db->sessionEventCounts("S1");
    EXPECT_EQ(counts.searches, 3);
    EXPECT_EQ(counts.imageViews, 2);
    EXPECT_EQ(counts.addToCarts, 1);
    EXPECT_EQ(counts.checkoutStarts, 1);
}

TEST_F(DatabaseEventsTest, ImageViewCountCountsOneCodeOnOneDay) {
    for (int i = 0; i < 3; ++i) db->recordEvent(event("image_view", "S1", "C1"));
    db->recordEvent(event("image_view", "S1", "C2"));
    db->recordEvent(event("search", "S1", "C1"));
    // Puts views one second apart on either side of midnight. Row 1 counts for June 1 and rows 2
    // and 3 for June 2; row 4 has another code and row 5 is a search, so neither counts.
    query("UPDATE kiosk_events SET created_at = '2024-06-01 23:59:59' WHERE id = 1;"
          "UPDATE kiosk_events SET created_at = '2024-06-02 00:00:00' WHERE id IN (2, 3, 4, 5);");
    EXPECT_EQ(db->imageViewCount("C1", "2024-06-01"), 1);
    EXPECT_EQ(db->imageViewCount("C1", "2024-06-02"), 2);
    EXPECT_EQ(db->imageViewCount("C1", "2024-06-03"), 0);
    // The day must be zero-padded as stored: '2024-6-2' matches nothing, although it names the
    // same day.
    EXPECT_EQ(db->imageViewCount("C1", "2024-6-2"), 0);
    EXPECT_EQ(db->imageViewCount("C1", "x'); --"), 0);
}

// Every summary belongs to session S1, so recording a second one tests replacement. The braced
// lists fill the members by position, and their order matters.
SessionSummaryPayload summary(std::string outcome) {
    SessionSummaryPayload s;
    s.sessionId = "S1";
    s.kioskId = "K1";
    s.code = "C1";
    s.startedAt = "2024-06-01T10:00:00Z";
    s.endedAt = "2024-06-01T10:05:00Z";
    s.outcome = std::move(outcome);
    s.screenFlow = {{"home", "2024-06-01T10:00:00Z", std::nullopt}, {"cart", "2024-06-01T10:01:00Z", 1500}};
    s.featureUsage = {true, 3, false, 2, true, false};
    s.packages = {{"P1", "Print", 2, 9.5, std::nullopt}};
    s.taps = {{"home", "Start", 0.5, 0.25, 4}};
    s.totalSpend = 19.0;
    s.imageCount = 12;
    s.imagesViewed = 5;
    return s;
}

TEST_F(DatabaseEventsTest, ASummaryIsStoredCompactlyAndReplacedByTheNextForItsSession) {
    db->recordSessionSummary(summary("browsing"));
    db->recordSessionSummary(summary("checkout_complete"));
    // No email capture was given, so both email columns are NULL rather than an empty text and 0.
    EXPECT_EQ(query("SELECT count(*), outcome, typeof(email_outcome), typeof(email_provided) FROM session_summaries;"),
              "1|checkout_complete|null|null");
    // The JSON has no spaces, sorts its keys alphabetically and leaves out absent optionals, such
    // as the image file names here and the first screen's dwell time below.
    EXPECT_EQ(query("SELECT packages FROM session_summaries;"), R"([{"name":"Print","pluCode":"P1","quantity":2,"unitPrice":9.5}])");
    EXPECT_EQ(query("SELECT screen_flow FROM session_summaries;"),
              R"([{"enteredAt":"2024-06-01T10:00:00Z","screen":"home"},{"dwellMs":1500,"enteredAt":"2024-06-01T10:01:00Z","screen":"cart"}])");
    EXPECT_EQ(query("SELECT taps FROM session_summaries;"), R"([{"count":4,"label":"Start","screen":"home","x":0.5,"y":0.25}])");
    // The six feature values true, 3, false, 2, true, false end up as 1, 3, 0, 2, 1, 0 in the last
    // six columns.
    EXPECT_EQ(query("SELECT kiosk_id, code, started_at, ended_at, total_spend, image_count, images_viewed, bg_removal_used, "
                    "bg_toggle_count, overlay_used, template_switch_count, nudge_shown, nudge_accepted FROM session_summaries;"),
              "K1|C1|2024-06-01T10:00:00Z|2024-06-01T10:05:00Z|19.0|12|5|1|3|0|2|1|0");
}

TEST_F(DatabaseEventsTest, EmailCaptureAndUnwritableListsAreStoredAsSuch) {
    auto s = summary("checkout_complete");
    s.emailCapture = SessionSummaryPayload::EmailCaptureResult{"provided", true};
    // JSON has no way to write NaN, and the byte 0xff set below is never valid UTF-8. Each makes
    // its own list unwritable, so that column becomes NULL while the rest of the row, packages
    // included, is still stored.
    s.taps[0].x = std::numeric_limits<double>::quiet_NaN();
    s.packages[0].imageFilenames = std::vector<std::string>{"a.jpg"};
    s.screenFlow[0].screen = std::string("bad \xff utf-8");
    db->recordSessionSummary(s);
    EXPECT_EQ(query("SELECT email_outcome, email_provided, typeof(taps), typeof(screen_flow) FROM session_summaries;"),
              "provided|1|null|null");
    EXPECT_EQ(query("SELECT packages FROM session_summaries;"),
              R"([{"imageFilenames":["a.jpg"],"name":"Print","pluCode":"P1","quantity":2,"unitPrice":9.5}])");
}

}  // namespace
}  // namespace mevo
