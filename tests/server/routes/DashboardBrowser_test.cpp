/*
 * Loads the dashboard in headless Chromium and checks the markup that its scripts leave behind.
 * Tests seed the database first, since the page is loaded once and its final DOM is then searched
 * as text. The helpers cut one element's text or one section out of that markup. Three states are
 * covered: a day with data, an empty database, and a server that refuses the page's data requests.
 */
#include <gtest/gtest.h>

#include <string>

#include "models/OrderRecords.h"
#include "server/routes/DatabaseRouteServer.h"
#include "support/HeadlessChromium.h"

namespace mevo::testing {
namespace {

// The dashboard in a real browser against the real server on loopback, with a real kiosk.db.
// A page that throws shows as a "CONSOLE" line in the browser's log and fails the test.
class DashboardBrowserTest : public DatabaseRouteTest {
protected:
    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value. After a
    // failure the markup is still returned, so the later checks run and add their own output.
    std::string open() {
        const auto page = loadInChromium("http://127.0.0.1:" + std::to_string(server.port) + "/dashboard",
                                         server.home.path() / "browser");
        EXPECT_TRUE(page.started) << "chromium is not installed: run scripts/install-deps";
        EXPECT_EQ(page.exitCode, 0) << page.log;
        EXPECT_EQ(page.log.find("CONSOLE"), std::string::npos) << page.log;
        EXPECT_NE(page.dom.find("<title>Zema Kiosk Mevo — Dashboard</title>"), std::string::npos) << page.dom;
        return visibleMarkup(page.dom);
    }

    // The text inside the element with this id, when it holds text only.
    static std::string textOf(const std::string& markup, const std::string& id) {
        // Takes what lies between the end of the opening tag and the next '<'. For <b id="n">3</b>
        // that is "3"; if a child element came first, the result would be empty.
        const auto start = markup.find("id=\"" + id + "\"");
        // A marker instead of an empty string, so a renamed id shows plainly in the failure
        // message.
        if (start == std::string::npos) return "<missing>";
        const auto open = markup.find('>', start);
        const auto close = markup.find('<', open);
        return markup.substr(open + 1, close - open - 1);
    }
    // The inner markup of the element with this id, up to the next element of the same depth.
    static std::string blockOf(const std::string& markup, const std::string& id) {
        const auto start = markup.find("id=\"" + id + "\"");
        if (start == std::string::npos) return "<missing>";
        // The cut falls at the next closing section tag, so later elements in the same section are
        // included. With no such tag, the rest of the markup is returned.
        return markup.substr(start, markup.find("</section>", start) - start);
    }
};

TEST_F(DashboardBrowserTest, ShowsTodaysPrintsRevenueSessionsAndJobs) {
    database().recordLocalJob("2025-03-05_10-00-00.000", "AB12", "K1", "P1", "PLU1", "t.psd", "a.jpg");
    // The code holds markup on purpose, for the escaping checks at the end.
    database().recordLocalJob("2025-03-05_10-00-01.000", "<b>x</b>", "K2", "P2", "PLU2", "t.psd", "b.jpg");
    database().recordLocalJob("2025-03-05_10-00-02.000", "AB13", "K2", "P2", "PLU2", "t.psd", "c.jpg");
    database().recordOrder("O1", "AB12", "K1", "local", 1, OrderInfo{30, 2, 2.5, 30.5, std::nullopt, "card"});
    database().startSession("S1", "K1", "AB12");
    database().startSession("S2", "K2", "AB13");
    // S1 ends as purchased while S2 stays open, so the total is 2 and the purchased count 1.
    database().endSession("S1", "purchased", 30.5);

    const auto markup = open();
    EXPECT_EQ(textOf(markup, "server-text"), "Running");
    EXPECT_EQ(textOf(markup, "prints-total"), "3");
    EXPECT_EQ(textOf(markup, "revenue-total"), "$30.50");
    const auto kiosks = blockOf(markup, "by-kiosk");
    // K2 has two of the three jobs. The trailing '<' ends the number, so 20 would not match.
    EXPECT_NE(kiosks.find("K2</span><span>2<"), std::string::npos) << kiosks;
    EXPECT_NE(blockOf(markup, "top-products").find("PLU2"), std::string::npos);
    const auto sessions = blockOf(markup, "sessions");
    EXPECT_NE(sessions.find("Total Sessions</span><span>2<"), std::string::npos) << sessions;
    EXPECT_NE(sessions.find("Purchased</span><span class=\"success\">1<"), std::string::npos) << sessions;

    const auto jobs = blockOf(markup, "history-body");
    for (const std::string jobId : {"2025-03-05_10-00-00.000", "2025-03-05_10-00-01.000", "2025-03-05_10-00-02.000"}) {
        EXPECT_NE(jobs.find(jobId), std::string::npos) << jobId;
    }
    // The code is text in the table, never markup.
    EXPECT_NE(jobs.find(">&lt;b&gt;x&lt;/b&gt;</a>"), std::string::npos) << jobs;
    // The escaped form being present does not rule out a raw copy elsewhere in the block, so that
    // is checked separately.
    EXPECT_EQ(jobs.find("<b>x</b></a>"), std::string::npos) << jobs;
}

// No rows are seeded, so zeros are the true answer here, unlike in the refused case below.
TEST_F(DashboardBrowserTest, AnEmptyDatabaseShowsNoPrintsAndNoRevenue) {
    const auto markup = open();
    EXPECT_EQ(textOf(markup, "prints-total"), "0");
    EXPECT_EQ(textOf(markup, "revenue-total"), "$0.00");
    std::size_t noPrints = 0;
    // Each search starts one character past the last match, so the loop counts every place that
    // shows the message.
    for (auto at = markup.find("No prints today"); at != std::string::npos; at = markup.find("No prints today", at + 1)) ++noPrints;
    EXPECT_EQ(noPrints, 2u);
    EXPECT_NE(blockOf(markup, "history-body").find("No jobs"), std::string::npos);
}

TEST_F(DashboardBrowserTest, UnderCardPaymentsTheDataRequestsFailWithoutShowingZeros) {
    // A server with the program's gate: the page sends no token, so every data request is 401.
    RouteTestServer gated(withDatabase({.gate = true}));
    // An empty result means the setting was saved. Without this check a failed save could leave
    // the gate open and make the test meaningless.
    ASSERT_FALSE(gated.settings->set("featurePayments", true));
    // With one job on record, a zero on the page would be false and not merely unhelpful.
    gated.context.database->recordLocalJob("J1", "AB12", "K1", "P1", "PLU1", "t.psd", "a.jpg");
    const auto page = loadInChromium("http://127.0.0.1:" + std::to_string(gated.port) + "/dashboard",
                                     gated.home.path() / "browser");
    ASSERT_TRUE(page.started) << "chromium is not installed: run scripts/install-deps";
    EXPECT_EQ(page.exitCode, 0) << page.log;
    EXPECT_EQ(page.log.find("CONSOLE"), std::string::npos) << page.log;
    const auto markup = visibleMarkup(page.dom);
    EXPECT_EQ(textOf(markup, "server-text"), "Running");
    EXPECT_NE(blockOf(markup, "history-body").find("Failed"), std::string::npos) << markup;
    // A dash stands for an unknown figure. Zero would read as a day without sales.
    EXPECT_EQ(textOf(markup, "prints-total"), "—");
    EXPECT_EQ(textOf(markup, "revenue-total"), "—");
    EXPECT_EQ(markup.find("$0.00"), std::string::npos);
    EXPECT_EQ(markup.find("No prints today"), std::string::npos);
}

}  // namespace
}  // namespace mevo::testing
