/*
 * Checks the plain-text day report from both ends: dayReportInputs, which gathers a day's figures
 * from the database, and formatDayReport, which lays them out. The database tests record rows
 * through the service's own calls and redate them where a fixed day is needed. The format tests
 * fill DayReportInputs by hand and need no database. The last test reads reports while another
 * thread records orders, to show that the figures in a report belong together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <tuple>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "models/KioskEvent.h"
#include "services/database/DayKey.h"
#include "services/database/DayReport.h"
#include "support/BuildPaths.h"
#include "services/database/DatabaseFixture.h"

namespace mevo {
namespace day_report_test {

constexpr char kDay[] = "2024-05-03";

// Keeps blank lines, which separate the report's sections, but a final newline leaves no trace in
// the result. A test that cares about the end of the text must look at the text itself.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

class DayReportTest : public testing::DatabaseFixture {
protected:
    std::unique_ptr<DatabaseService> db = open();

    void events(const std::string& type, int count, std::optional<double> value = std::nullopt) {
        for (int index = 0; index < count; ++index) {
            KioskEvent event;
            event.eventType = type;
            event.kioskId = "k1";
            event.code = "ABC12";
            event.value = value;
            db->recordEvent(event);
        }
    }
    void order(const std::string& id, const std::string& kiosk, double total) {
        OrderInfo info;
        info.total = total;
        info.subtotal = total;
        db->recordOrder(id, "ABC12", kiosk, "local", 1, info);
    }
    // Every row written so far dated `day`.
    void dateEverything(const std::string& day) {
        // Call this after the last insert, since later rows keep their own date. Contacts are not
        // touched, because the report counts them whatever the day.
        query("UPDATE orders SET created_at = '" + day + " 12:00:00'; UPDATE print_jobs SET created_at = '" + day +
              " 12:00:00'; UPDATE kiosk_events SET created_at = '" + day + " 12:00:00'; UPDATE sessions SET started_at = '" +
              day + " 12:00:00';");
    }
};

TEST_F(DayReportTest, ASeededDayGivesTheExpectedReportByteForByte) {
    for (const auto& [id, kiosk, total] : {std::tuple{"o1", "front-desk-kiosk-2", 30.0}, {"o2", "front-desk-kiosk-2", 25.0},
                                          {"o3", "front-desk-kiosk-2", 25.0}, {"o4", "k1", 20.0}, {"o5", "k1", 12.5}}) {
        order(id, kiosk, total);
    }
    for (int index = 0; index < 9; ++index) {
        db->recordLocalJob("fam-" + std::to_string(index), "ABC12", std::string("k1"), "family-pack", "PLU-100", "/t", "/i");
    }
    for (int index = 0; index < 4; ++index) {
        db->recordLocalJob("plu-" + std::to_string(index), "ABC12", std::string("k1"), "", "PLU-205", "/t", "/i");
    }
    events("search", 40);
    events("add_to_cart", 12);
    events("checkout_complete", 5);
    events("nudge_shown", 12);
    events("nudge_accepted", 3, 9.99);
    events("upsell_shown", 8);
    events("upsell_accepted", 2, 7.0);
    // Sessions 0 to 4 end as purchased and 5 to 7 as abandoned. The other ten are started and
    // never ended.
    for (int index = 0; index < 18; ++index) {
        const auto session = "S" + std::to_string(index);
        db->startSession(session, "k1", "ABC12");
        if (index < 5) db->endSession(session, "purchased", 10.0);
        if (index >= 5 && index < 8) db->endSession(session, "abandoned", std::nullopt);
    }
    for (int index = 0; index < 127; ++index) {
        ASSERT_TRUE(db->insertContact("C" + std::to_string(index), std::string("a@b.c"), std::nullopt, std::nullopt,
                                      true, std::string("k1")));
    }
    // With ids running from 1 in order of insertion, this marks 120 contacts as uploaded and
    // leaves 7 pending.
    query("UPDATE contacts SET uploaded = 1 WHERE id <= 120;");
    dateEverything(kDay);

    // Binary mode keeps line ends as stored, which a byte-for-byte comparison needs.
    std::ifstream in(testing::sourceRoot() / "tests/services/database/fixtures/day-report-2024-05-03.txt",
                     std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(in), {}};
    // A file that cannot be opened reads as empty. Stopping here tells that case apart from a
    // report that differs.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(formatDayReport(kDay, db->dayReportInputs(kDay)), expected);
}

TEST_F(DayReportTest, AnEmptyDatabaseGivesTwentyNineLinesWithZeros) {
    const auto text = formatDayReport(kDay, db->dayReportInputs(kDay));
    const auto report = lines(text);
    // An empty database still supplies three merchandising rows with zeros, hence three lines more
    // than the 26 of a default DayReportInputs.
    ASSERT_EQ(report.size(), 29u);
    EXPECT_EQ(std::count(report.begin(), report.end(), "  (none)"), 2);
    EXPECT_EQ(report[9], "  (none)");
    // Zero accepted of zero shown must print 0%, not the result of a division by zero.
    EXPECT_EQ(report[25], "  Premium backgrounds    shown 0  accepted 0 (0%)  $0.00");
    EXPECT_EQ(report[23], "  Checkout nudge         shown 0  accepted 0 (0%)  $0.00");
    EXPECT_EQ(report.back(), "  Delivered: 0   Pending: 0");
    // lines() would hide a trailing newline, so the raw text is checked.
    EXPECT_NE(text.back(), '\n');
}

TEST_F(DayReportTest, TheContactsLineCountsEveryContactWhateverTheDay) {
    ASSERT_TRUE(db->insertContact("A", std::string("a@b.c"), std::nullopt, std::nullopt, true, std::string("k1")));
    ASSERT_TRUE(db->insertContact("B", std::string("b@b.c"), std::nullopt, std::nullopt, true, std::string("k1")));
    // Both contacts are dated 2020, yet a day before, on or after their date must give the same
    // two counts.
    query("UPDATE contacts SET uploaded = 1 WHERE code = 'A'; UPDATE contacts SET created_at = '2020-01-01 10:00:00';");
    for (const char* day : {"2020-01-01", kDay, "2031-12-31"}) {
        EXPECT_EQ(lines(formatDayReport(day, db->dayReportInputs(day))).back(), "  Delivered: 1   Pending: 1") << day;
    }
}

TEST(DayReportFormatTest, ColumnsCountUserPerceivedCharacters) {
    DayReportInputs inputs;
    // Names are cut or padded to 14 characters. The second name ends in a combining accent: it
    // reads as 4 characters but has 5 code points, so it needs 10 spaces of padding. The formatter
    // keeps the given order, as the amounts 80, 1 and 32.5 show.
    inputs.kiosks = {{"front-desk-kiosk-2", 3, 80}, {"cafe\u0301", 1, 1}, {"k1", 2, 32.5}};
    // Counts run from 15 down to 1, but only ten products are printed, so the list ends at PLU-9
    // with 15 - 9 = 6 and a blank line follows. The empty package id makes the PLU code the label.
    for (int index = 0; index < 15; ++index) inputs.products.push_back({"PLU-" + std::to_string(index), "", 15 - index});
    inputs.merchandising = {{"Suggested add-ons but longer", 6, 1, 3.5}};
    const auto report = lines(formatDayReport(kDay, inputs));
    EXPECT_EQ(report[9], "  front-desk-kio 3 orders   $80.00");
    EXPECT_EQ(report[10], "  cafe\u0301" + std::string(10, ' ') + " 1 orders   $1.00");
    EXPECT_EQ(report[11], "  k1             2 orders   $32.50");
    const auto packages = std::find(report.begin(), report.end(), "TOP PACKAGES (prints)");
    ASSERT_NE(packages, report.end());
    EXPECT_EQ(*(packages + 1), "  PLU-0                    15");
    EXPECT_EQ(*(packages + 10), "  PLU-9                    6");
    EXPECT_EQ(*(packages + 11), "");
    const auto merch = std::find(report.begin(), report.end(), "MERCHANDISING");
    // The label is cut to 22 characters, the last of them a space, and one more space separates
    // the columns. 1 of 6 rounds to 17%.
    EXPECT_EQ(*(merch + 1), "  Suggested add-ons but  shown 6  accepted 1 (17%)  $3.50");
}

TEST(DayReportFormatTest, NoMerchandisingLinesForAnEmptyList) {
    const auto report = lines(formatDayReport(kDay, DayReportInputs{}));
    ASSERT_EQ(report.size(), 26u);
    const auto merch = std::find(report.begin(), report.end(), "MERCHANDISING");
    ASSERT_NE(merch, report.end());
    EXPECT_EQ(*(merch + 1), "");
    EXPECT_EQ(*(merch + 2), "DIGITAL CONTACTS");
}

// Reads a report's "Orders:" figure and the sum of its BY KIOSK order counts.
std::pair<long, long> orderCounts(const std::string& text) {
    // Starts at -1 so that a report without an "Orders:" line cannot match a kiosk sum of 0.
    long total = -1;
    long byKiosk = 0;
    bool inKiosks = false;
    for (const auto& line : lines(text)) {
        if (line.rfind("  Orders:", 0) == 0) total = std::stol(line.substr(9));
        if (line == "BY KIOSK") {
            inKiosks = true;
            // The heading has only 8 characters, so letting it reach substr(17) below would throw.
            continue;
        }
        // The blank line ends the section and has to be caught before the next line tries to parse
        // it.
        if (inKiosks && line.empty()) inKiosks = false;
        // The count starts after 2 spaces of indent, 14 of name and 1 separator. substr counts
        // bytes, which agrees with the columns for the ASCII names k1 and k2, and stol stops at "
        // orders".
        if (inKiosks && line != "  (none)") byKiosk += std::stol(line.substr(17));
    }
    return {total, byKiosk};
}

TEST_F(DayReportTest, EveryReportReadsOneMomentWhileOrdersAreRecorded) {
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        for (int index = 0; !stop && index < 100000; ++index) {
            order("w" + std::to_string(index), index % 2 ? "k1" : "k2", 1.0);
        }
    });
    const std::string today = dayOrToday(std::nullopt);
    for (int report = 0; report < 200; ++report) {
        const auto [total, byKiosk] = orderCounts(formatDayReport(today, db->dayReportInputs(today)));
        // Both numbers come from one dayReportInputs call. If they were read at different moments,
        // an order recorded in between would appear in one and not the other.
        ASSERT_EQ(total, byKiosk) << "report " << report;
    }
    // Set before the join, which would otherwise wait for the writer to work through its 100000
    // orders.
    stop = true;
    writer.join();
    // Shows that orders did reach the report, since the comparisons above would also hold if each
    // report had read 0 and 0.
    EXPECT_GT(orderCounts(formatDayReport(today, db->dayReportInputs(today))).first, 0);
}

}  // namespace day_report_test
}  // namespace mevo
