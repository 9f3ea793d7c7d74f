/*
 * Checks the texts and colours shown on a dashboard, from plain figures to finished strings.
 * Absent summaries become zeros or empty lists, so a caller can pass on what it has without
 * testing it first. The remaining cases fix the order of kiosks and recent requests and the tones
 * of status codes and remote print states.
 */
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <tuple>

#include "models/DashboardFigures.h"
#include "models/RemotePrintJobSummary.h"

namespace mevo::dashboard {
namespace {

TEST(DashboardFiguresTest, CardsCountAnAbsentSummaryAsZeros) {
    // The minus sign belongs to the discount text itself, so even no discount reads "-$0.00".
    const CardTexts empty{"0", "$0.00", "0", "$0.00", "0", "-$0.00"};
    EXPECT_EQ(cardTexts(0, std::nullopt, std::nullopt), empty);

    RevenueSummary revenue;
    revenue.orderCount = 2;
    revenue.revenue = 20;
    revenue.avgOrderValue = 10;
    SessionSummary sessions;
    sessions.totalSessions = 1234567;
    // Counts are written without thousands separators: 1234567 stays "1234567".
    EXPECT_EQ(cardTexts(1234, revenue, sessions), (CardTexts{"1234", "$20.00", "2", "$10.00", "1234567", "-$0.00"}));

    revenue.totalDiscount = 2.5;
    // The discount is stored as a positive 2.5 and shown as "-$2.50".
    EXPECT_EQ(cardTexts(0, revenue, std::nullopt).discounts, "-$2.50");
    EXPECT_EQ(cardTexts(0, revenue, std::nullopt).sessions, "0");
}

TEST(DashboardFiguresTest, SessionLinesOnlyForADayWithSessions) {
    EXPECT_TRUE(sessionLines(std::nullopt).empty());
    SessionSummary none;
    none.purchased = 3;  // counts without sessions still mean an empty day
    EXPECT_TRUE(sessionLines(none).empty());

    // Durations are cut and averages rounded: 95.9 gives "95s", but 4.26 gives "4.3". A count of
    // zero still gets its line once the day has a session.
    SessionSummary day;
    day.totalSessions = 1;
    day.avgDuration = 95.9;
    day.avgImagesViewed = 4.26;
    day.purchased = 4;
    day.abandoned = 2;
    day.browsing = 0;
    const std::vector<FigureLine> expected{
        {"Purchased", "4", TextTone::green},       {"Abandoned", "2", TextTone::orange},
        {"Browsing", "0", TextTone::secondary},    {"Avg Duration", "95s", TextTone::primary},
        {"Avg Images", "4.3", TextTone::primary},
    };
    EXPECT_EQ(sessionLines(day), expected);
}

// The fraction is cut towards zero, so -1.5 gives "-1s" where rounding down would give "-2s".
// Converting NaN or 1e300 to an integer is undefined in C++, so such values have to be caught
// first and give "?".
TEST(DashboardFiguresTest, WholeSecondsDropTheFraction) {
    struct Case {
        double seconds;
        const char* expected;
    };
    const Case cases[] = {{95.9, "95s"}, {0, "0s"},  {0.99, "0s"}, {-1.5, "-1s"},
                          {1e300, "?"},  {std::numeric_limits<double>::quiet_NaN(), "?"}};
    for (const auto& c : cases) EXPECT_EQ(wholeSecondsText(c.seconds), c.expected) << c.seconds;
}

// An empty id borrows the PLU, but an empty PLU becomes a dash and does not borrow the id. With
// both empty the id column stays empty, and the row is still listed.
TEST(DashboardFiguresTest, PackageLinesFillAnEmptyIdOrPlu) {
    const std::vector<ProductPrintCount> products{{"P-4x6", "pkg-1", 7}, {"P-8x10", "", 3}, {"", "pkg-2", 1}, {"", "", 1}};
    const std::vector<PackageLine> expected{
        {"pkg-1", "P-4x6", "7"},
        {"P-8x10", "P-8x10", "3"},
        {"pkg-2", "\u2014", "1"},
        {"", "\u2014", "1"},
    };
    EXPECT_EQ(packageLines(products), expected);
}

// The map hands over its kiosks in name order, and equal counts must keep it: K1 and K3 both have
// 2, so K1 stays ahead. A kiosk with 0 is listed last, not dropped.
TEST(DashboardFiguresTest, KiosksByCountHighestFirstTiesKept) {
    const std::map<std::string, std::int64_t> counts{{"K1", 2}, {"K2", 9}, {"K3", 2}, {"K4", 0}};
    const std::vector<std::pair<std::string, std::int64_t>> expected{{"K2", 9}, {"K1", 2}, {"K3", 2}, {"K4", 0}};
    EXPECT_EQ(sortedKioskCounts(counts), expected);
    EXPECT_TRUE(sortedKioskCounts({}).empty());
}

// With three entries all are returned, reversed. With twelve, the limit of ten leaves out 1 and 2,
// the oldest, because new entries are added at the back.
TEST(DashboardFiguresTest, RecentRequestsAreTheLastTenNewestFirst) {
    std::deque<int> log;
    EXPECT_TRUE(newestFirst(log, kRecentRequestLines).empty());
    for (int entry = 1; entry <= 3; ++entry) log.push_back(entry);
    EXPECT_EQ(newestFirst(log, kRecentRequestLines), (std::vector<int>{3, 2, 1}));
    for (int entry = 4; entry <= 12; ++entry) log.push_back(entry);
    EXPECT_EQ(newestFirst(log, kRecentRequestLines), (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
}

// 399 and 400 sit on either side of the limit, so a shifted comparison fails here.
TEST(DashboardFiguresTest, StatusCodesAboveThreeNinetyNineAreRed) {
    const std::pair<int, TextTone> cases[] = {
        {200, TextTone::green}, {399, TextTone::green}, {400, TextTone::red}, {404, TextTone::red}, {500, TextTone::red}};
    for (const auto& [code, tone] : cases) EXPECT_EQ(requestStatusTone(code), tone) << code;
}

// Idle is green, error is red, and the three states of work in progress share orange.
TEST(DashboardFiguresTest, RemotePrintStatusWordsAndTones) {
    const std::tuple<RemotePrintStatus, const char*, TextTone> cases[] = {
        {RemotePrintStatus::idle, "idle", TextTone::green},
        {RemotePrintStatus::polling, "polling", TextTone::orange},
        {RemotePrintStatus::downloading, "downloading", TextTone::orange},
        {RemotePrintStatus::processing, "processing", TextTone::orange},
        {RemotePrintStatus::error, "error", TextTone::red},
    };
    for (const auto& [status, word, tone] : cases) {
        EXPECT_EQ(status.rawValue(), word);
        EXPECT_EQ(statusTone(status), tone) << word;
    }
    using Outcome = RemotePrintJobSummary::Outcome;
    EXPECT_EQ(Outcome::printing().word(), "Printing");
    EXPECT_EQ(Outcome::printed().word(), "Printed");
    // The reason given to failed() does not appear in the word, which stays short enough to
    // compare.
    EXPECT_EQ(Outcome::failed("paper jam").word(), "Failed");
}

}  // namespace
}  // namespace mevo::dashboard
