/*
 * Asks each analytics question twice, through DatabaseService and through a plain SQL statement on
 * a second connection to the same file, and compares the answers as rows of text. SetUp fills the
 * tables with rows derived from a counter, so each run sees the same data. daily and ranged return
 * pairs of service rows and plain rows under the query's name, and the tests walk over these for
 * ordinary days, a day without rows, malformed days and ranges. A day filter that misses the first
 * or last second of a day shows up as unequal rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "services/database/DatabaseFixture.h"
#include "services/database/TapDetail.h"
#include "support/PlainAnalyticsStatements.h"

// The day-filtered analytics against the plain statements they replace: on rows at the last
// and first second of days across a month end and a year end, each gives the same rows.
namespace mevo {
namespace {

using namespace plain_sql;

using Rows = std::vector<std::string>;

std::string cell(const std::string& text) { return text; }
std::string cell(const char* text) { return text; }
// A plain int would fit this overload and the one for double equally well and not compile, so
// counts go in as std::int64_t.
std::string cell(std::int64_t value) { return std::to_string(value); }
// Sums of reals taken in another row order may differ in the last bits.
std::string cell(double value) {
    // Six decimals hide that noise: 0.1 + 0.2 and 0.3 both give 0.300000.
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Each cell is followed by a bar, the last one too: K1 and 3 give K1|3|. plain writes the same
// form by hand, so the two must change together.
template <typename... Cells>
std::string row(const Cells&... cells) {
    std::string text;
    ((text += cell(cells) + "|"), ...);
    return text;
}

// Takes a copy and sorts it; rows that tie in a query's own order may come back in either order.
Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

class AnalyticsDayFiltersTest : public testing::DatabaseFixture {
protected:
    void SetUp() override {
        // The fixture's SQL holds inserts alone, so the service must have opened the file and made
        // its tables before it runs.
        db = open();
        auto opened = sqlite::Connection::open(file());
        ASSERT_FALSE(opened.error);
        reference = std::move(opened.connection);
        // Too long for one command-line argument of the sqlite3 tool.
        const auto error = reference.exec(fixtureSql().c_str());
        ASSERT_FALSE(error) << *error;
    }

    // Runs a plain statement with text parameters and reads each row by `kinds` ("t" text,
    // "i" integer, "d" real), reading NULL as the service does.
    Rows plain(const char* sql, const std::vector<std::string>& parameters, const std::string& kinds) {
        auto statement = sqlite::Statement::prepare(reference, sql);
        EXPECT_TRUE(statement) << reference.errorMessage() << "\n" << sql;
        if (!statement) return {};
        // Parameters count from 1, columns from 0. Text is bound throughout, even for the number
        // that topCodes needs.
        for (std::size_t i = 0; i < parameters.size(); ++i) statement->bindText(static_cast<int>(i + 1), parameters[i]);
        Rows rows;
        while (statement->step() == sqlite::Statement::Step::row) {
            std::string text;
            // One letter per column, in the order in which the caller's row() lists the service's
            // fields; a missing letter makes the row shorter and the comparison fails.
            for (std::size_t c = 0; c < kinds.size(); ++c) {
                const int column = static_cast<int>(c);
                if (kinds[c] == 't') text += cell(statement->text(column)) + "|";
                if (kinds[c] == 'i') text += cell(statement->int64(column)) + "|";
                if (kinds[c] == 'd') text += cell(statement->real(column)) + "|";
            }
            rows.push_back(text);
        }
        return rows;
    }

    // A type with no events that day is absent from the map; the caller reads it with [] and gets
    // 0, the count the service must give too.
    std::map<std::string, std::int64_t> plainTypeCounts(const char* sql, const std::string& day) {
        std::map<std::string, std::int64_t> counts;
        auto statement = sqlite::Statement::prepare(reference, sql);
        statement->bindText(1, day);
        while (statement->step() == sqlite::Statement::Step::row) counts[statement->text(0)] = statement->int64(1);
        return counts;
    }

    // Every daily query's rows for one day, by the service and by its plain statement.
    std::map<std::string, std::pair<Rows, Rows>> daily(const std::string& day) {
        std::map<std::string, std::pair<Rows, Rows>> results;
        // Takes the rows by value, so r can be cleared and filled again for the next query. Both
        // sides are sorted here, so their order is not compared.
        const auto add = [&](const std::string& name, Rows service, Rows expected) {
            results[name] = {sorted(std::move(service)), sorted(std::move(expected))};
        };

        Rows r;
        for (const auto& x : db->printsByKiosk(day)) r.push_back(row(x.kiosk, x.count));
        add("printsByKiosk", r, plain(kPlainPrintsByKiosk, {day}, "ti"));
        r.clear();
        for (const auto& x : db->printsBySource(day)) r.push_back(row(x.source, x.count));
        add("printsBySource", r, plain(kPlainPrintsBySource, {day}, "ti"));
        r.clear();
        for (const auto& x : db->printsByProduct(day)) r.push_back(row(x.plu, x.packageId, x.count));
        add("printsByProduct", r, plain(kPlainPrintsByProduct, {day}, "tti"));
        r.clear();
        for (const auto& x : db->printsByKioskAndProduct(day)) r.push_back(row(x.kiosk, x.plu, x.count));
        add("printsByKioskAndProduct", r, plain(kPlainPrintsByKioskAndProduct, {day}, "tti"));

        // A summary is one struct even for a day without data, so its plain statement must return
        // exactly one row then as well.
        const auto revenue = db->revenueSummary(day);
        add("revenueSummary",
            {row(revenue.orderCount, revenue.revenue, revenue.avgOrderValue, revenue.totalDiscount, revenue.totalTax,
                 revenue.subtotal)},
            plain(kPlainRevenueSummary, {day}, "iddddd"));
        r.clear();
        for (const auto& x : db->revenueByKiosk(day)) r.push_back(row(x.kiosk, x.orders, x.revenue));
        add("revenueByKiosk", r, plain(kPlainRevenueByKiosk, {day}, "tid"));

        const auto funnel = db->conversionFunnel(day);
        auto types = plainTypeCounts(kPlainConversionFunnel, day);
        add("conversionFunnel",
            {row(funnel.searches, funnel.imageViews, funnel.addToCarts, funnel.checkoutStarts, funnel.checkoutCompletes,
                 funnel.checkoutAbandons)},
            {row(types["search"], types["image_view"], types["add_to_cart"], types["checkout_start"],
                 types["checkout_complete"], types["checkout_abandon"])});
        r.clear();
        // 100 is far above the few codes in the fixture, so no tie at the cut can change which
        // codes appear.
        for (const auto& x : db->topCodes(day, 100)) r.push_back(row(x.code, x.searches, x.orders));
        add("topCodes", r, plain(kPlainTopCodes, {day, day, "100"}, "tii"));

        const auto sessions = db->sessionSummary(day);
        add("sessionSummary",
            {row(sessions.totalSessions, sessions.avgDuration, sessions.purchased, sessions.abandoned, sessions.browsing,
                 sessions.avgImagesViewed, sessions.avgItemsAdded, sessions.avgScanCount, sessions.avgScanToCheckout)},
            plain(kPlainSessionSummary, {day}, "idiiidddd"));
        r.clear();
        for (const auto& x : db->screenTimes(day)) r.push_back(row(x.screen, x.visits, x.avgMs));
        add("screenTimes", r, plain(kPlainScreenTimes, {day}, "tid"));
        r.clear();
        for (const auto& x : db->screenDwell(day)) {
            r.push_back(row(x.screen, x.avgDwellMs, x.minDwellMs, x.maxDwellMs, x.visitCount));
        }
        add("screenDwell", r, plain(kPlainScreenDwell, {day}, "tdddi"));

        // No filter, a screen with ordinary labels, and the screen a, whose details are a: with
        // nothing after the colon and a:b:c with a second colon.
        for (const std::optional<std::string>& screen : {std::optional<std::string>(), std::optional<std::string>("home"),
                                                        std::optional<std::string>("a")}) {
            r.clear();
            for (const auto& x : db->tapHeatmap(day, screen)) r.push_back(row(x.screen, x.label, x.avgX, x.avgY, x.tapCount));
            Rows expected;
            auto statement = sqlite::Statement::prepare(reference, screen ? kPlainTapHeatmapForScreen : kPlainTapHeatmap);
            statement->bindText(1, day);
            // As a LIKE pattern, home:% takes home:Start and home:Back but not the bare home,
            // which has no colon.
            if (screen) statement->bindText(2, *screen + ":%");
            while (statement->step() == sqlite::Statement::Step::row) {
                const auto split = splitTapDetail(statement->text(0));
                expected.push_back(row(split.screen, split.label, statement->real(1), statement->real(2), statement->int64(3)));
            }
            add("tapHeatmap " + screen.value_or("(all)"), r, expected);
        }

        const auto features = db->featureAdoption(day);
        // Checked apart, since the date is not in the compared row. The malformed days come
        // through here too, so their text must come back unchanged.
        EXPECT_EQ(features.date, day);
        add("featureAdoption",
            {row(features.bgRemovalSessions, features.overlaySessions, features.templateSwitchSessions,
                 features.nudgeShownSessions, features.nudgeAcceptedSessions, features.totalSessions)},
            plain(kPlainFeatureAdoption, {day}, "iiiiii"));
        r.clear();
        for (const auto& x : db->packageSummary(day)) r.push_back(row(x.pluCode, x.name, x.totalQty, x.orderCount, x.revenue));
        add("packageSummary", r, plain(kPlainPackageSummary, {day}, "ttiid"));

        r.clear();
        for (const auto& x : db->merchStats(day)) r.push_back(row(x.kind, x.shown, x.accepted, x.revenue));
        Rows merch;
        {
            // The plain statement gives one row per event type, the service one per kind, so the
            // shown and accepted rows are joined here. A type without rows reads as 0 and 0.0,
            // which keeps three rows even on an empty day.
            std::map<std::string, std::pair<std::int64_t, double>> byType;
            auto statement = sqlite::Statement::prepare(reference, kPlainMerchStats);
            statement->bindText(1, day);
            while (statement->step() == sqlite::Statement::Step::row) {
                byType[statement->text(0)] = {statement->int64(1), statement->real(2)};
            }
            for (const auto& [kind, label] : {std::pair{"nudge", "Checkout nudge"}, std::pair{"upsell", "Suggested add-ons"},
                                              std::pair{"unlock", "Premium backgrounds"}}) {
                const auto shown = byType[std::string(kind) + "_shown"];
                const auto accepted = byType[std::string(kind) + "_accepted"];
                // Revenue comes from the accepted events alone: 4 shown and 2 accepted worth 9.5
                // give Checkout nudge|4|2|9.500000|.
                merch.push_back(row(label, shown.first, accepted.first, accepted.second));
            }
        }
        add("merchStats", r, merch);

        const auto cart = db->cartBehavior(day);
        add("cartBehavior", {row(cart.sessionsWithDecrease, cart.sessionsWithChange, cart.totalChanges, cart.decreases)},
            plain(kPlainCartBehavior, {day}, "iiii"));
        const auto email = db->emailInsight(day);
        add("emailInsight",
            {row(email.withEmailPurchased, email.withEmailAvgOrder, email.noEmailPurchased, email.noEmailAvgOrder,
                 email.withEmailSessions, email.noEmailSessions)},
            plain(kPlainEmailInsight, {day}, "ididii"));
        return results;
    }

    // The range queries, service and plain.
    std::map<std::string, std::pair<Rows, Rows>> ranged(const std::string& first, const std::string& last) {
        // Unlike daily, this leaves the rows in the order they came; the caller sorts both sides.
        std::map<std::string, std::pair<Rows, Rows>> results;
        Rows r;
        for (const auto& x : db->printsByDay(first, last)) r.push_back(row(x.date, x.local, x.remote));
        results["printsByDay"] = {r, plain(kPlainPrintsByDay, {first, last}, "tii")};
        r.clear();
        for (const auto& x : db->revenueByDay(first, last)) r.push_back(row(x.date, x.orders, x.revenue));
        results["revenueByDay"] = {r, plain(kPlainRevenueByDay, {first, last}, "tid")};
        results["sessionsCSV"] = {csvLines(db->sessionsCSV(first, last)), plainCsvLines(first, last)};
        return results;
    }

    static Rows csvLines(const std::string& csv) {
        Rows lines;
        std::size_t start = 0;
        // The loop still runs when start equals the size, so a text ending in a line break yields
        // a last empty line. The line counts in the tests hold because the export has no break at
        // its end.
        while (start <= csv.size()) {
            const auto end = csv.find('\n', start);
            lines.push_back(csv.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }

    // The fixture's texts hold no separators, so the plain export needs no quoting.
    Rows plainCsvLines(const std::string& first, const std::string& last) {
        // The end lies before the start, so the service gives its header line alone. It is
        // borrowed here, which leaves the data lines to be compared.
        Rows lines{csvLines(db->sessionsCSV("2000-01-01", "1999-01-01"))};
        auto statement = sqlite::Statement::prepare(reference, kPlainSessionsCsv);
        statement->bindText(1, first);
        statement->bindText(2, last);
        while (statement->step() == sqlite::Statement::Step::row) {
            std::string line;
            for (int c = 0; c < 13; ++c) {
                // The comma comes before the NULL check, so a missing value still leaves an empty
                // field and later columns keep their place.
                if (c > 0) line += ',';
                if (statement->isNull(c)) continue;
                const auto text = statement->text(c);
                // These columns are reals, which the export writes with two decimals: 37.5 read as
                // text would stay 37.5, where the export has 37.50.
                if (c == 5 || c == 10 || c == 12) {
                    char number[64];
                    std::snprintf(number, sizeof number, "%.2f", statement->real(c));
                    line += number;
                } else {
                    line += text;
                }
            }
            lines.push_back(line);
        }
        return lines;
    }

    static std::string fixtureSql();

    std::unique_ptr<DatabaseService> db;
    sqlite::Connection reference;
};

// Rows at the first and last second of days across a year end and a month end, and in the
// middle of a day, of every table the analytics read.
std::string AnalyticsDayFiltersTest::fixtureSql() {
    // 2024-02-02 is left out, so a test can ask for a day without rows.
    const char* days[] = {"2023-12-31", "2024-01-01", "2024-01-31", "2024-02-01", "2024-02-15"};
    const char* times[] = {"00:00:00", "12:30:00", "23:59:59"};
    // The event loop below runs to 24, the length of this list; a new type needs both changed.
    const char* eventTypes[] = {"session_start", "search", "image_view", "image_selected", "template_view",
                                "add_to_cart", "remove_from_cart", "checkout_start", "checkout_complete",
                                "checkout_abandon", "session_end", "button_tap", "screen_exit", "bg_removal_on",
                                "overlay_applied", "template_selected", "nudge_shown", "nudge_accepted",
                                "upsell_shown", "upsell_accepted", "unlock_shown", "unlock_accepted",
                                "cart_qty_change", "kiosk_idle"};
    // Entries carry their own SQL quotes, so NULL can stand unquoted beside them and go into the
    // statement as it is. The same holds for the three lists below.
    const char* codes[] = {"'A'", "'B'", "'C'", "''", "NULL"};
    const char* tapDetails[] = {"'home:Start'", "'home'", "'::x'", "'a:'", "'a:b:c'", "NULL", "'home:Back'"};
    const char* screens[] = {"'home'", "'cart'", "''", "NULL", "'edit'"};
    const char* outcomes[] = {"'purchased'", "'abandoned'", "'browsing'", "'timeout'"};

    std::string sql = "BEGIN;";
    // Counts on across the loops; its remainders choose values and NULLs, so a row added early
    // shifts the values of those after it.
    int n = 0;
    for (int d = 0; d < 5; ++d) {
        for (int t = 0; t < 3; ++t) {
            const std::string stamp = std::string("'") + days[d] + " " + times[t] + "'";
            // Day and time index, such as 0-2 for 23:59:59 on the first day; it keeps the ids
            // apart and ties events to sessions.
            const std::string slot = std::to_string(d) + "-" + std::to_string(t);
            for (int e = 0; e < 24; ++e) {
                // One to three copies. Over the three times of a day these add up to 1 + 2 + 3, so
                // each type has 6 rows a day, and a filter that loses midnight or the last second
                // falls short.
                const int repeats = 1 + (d + t + e) % 3;
                for (int k = 0; k < repeats; ++k) {
                    ++n;
                    const std::string type = eventTypes[e];
                    std::string detail = "NULL";
                    std::string value = (n % 5 == 0) ? "NULL" : std::to_string((n * 37) % 900 + 0.5);
                    std::string tapX = "NULL", tapY = "NULL";
                    if (type == "button_tap") {
                        detail = tapDetails[n % 7];
                        if (n % 4 != 0) {
                            tapX = std::to_string((n % 10) / 10.0);
                            tapY = std::to_string((n % 7) / 7.0);
                        }
                    } else if (type == "screen_exit") {
                        detail = screens[n % 5];
                    } else if (type == "cart_qty_change") {
                        // Replaces any NULL from above, so each change is either a decrease, -1,
                        // or an increase, 2.
                        value = (n % 3 == 0) ? "-1" : "2";
                    } else if (type == "session_end") {
                        detail = outcomes[n % 4];
                    }
                    // The same ids as the first two sessions inserted below. A third copy shares
                    // its session with the first, so counting events and counting sessions give
                    // different numbers.
                    const std::string session = (n % 6 == 0) ? "NULL" : "'S" + slot + "-" + std::to_string(k % 2) + "'";
                    sql += "INSERT INTO kiosk_events (event_type, kiosk_id, session_id, code, detail, value, tap_x, tap_y, "
                           "created_at) VALUES ('" + type + "', 'K" + std::to_string(n % 2) + "', " + session + ", " +
                           codes[n % 5] + ", " + detail + ", " + value + ", " + tapX + ", " + tapY + ", " + stamp + ");";
                }
            }
            for (int o = 0; o < 1 + (d + t) % 3; ++o) {
                ++n;
                // The total adds up: with n % 7 = 3 the subtotal is 13, and less 1.5 discount plus
                // 0.75 tax it is 12.25.
                sql += "INSERT INTO orders (order_id, code, kiosk_id, item_count, subtotal, discount, tax, total, created_at) "
                       "VALUES ('O" + slot + "-" + std::to_string(o) + "', " + (o % 2 ? "'B'" : "'A'") + ", 'K" +
                       std::to_string(o % 2) + "', 2, " + std::to_string(10 + n % 7) + ", 1.5, 0.75, " +
                       std::to_string(9.25 + n % 7) + ", " + stamp + ");";
            }
            // Two to four jobs, of which the third is the remote one. With day index 0 or 3 the
            // product leaves no remainder, so those days have local jobs alone.
            for (int j = 0; j < 2 + (d * t) % 3; ++j) {
                const std::string job = "J" + slot + "-" + std::to_string(j);
                const bool remote = j == 2;
                sql += "INSERT INTO print_jobs (job_id, code, kiosk_id, source, created_at) VALUES ('" + job + "', 'A', '" +
                       (remote ? "remote" : "K" + std::to_string(j)) + "', '" + (remote ? "remote" : "local") + "', " +
                       stamp + ");";
                // Jobs with an odd number get two items, so counting items and counting jobs
                // differ.
                for (int i = 0; i <= j % 2; ++i) {
                    sql += "INSERT INTO job_items (job_id, package_id, plu_code) VALUES ('" + job + "', 'PKG" +
                           std::to_string(i) + "', 'PLU" + std::to_string((j + i) % 3) + "');";
                }
            }
            for (int s = 0; s < 3; ++s) {
                ++n;
                const std::string id = "S" + slot + "-" + std::to_string(s);
                // Keeps its SQL quotes, hence the comparison with the quoted text below; purchased
                // sessions alone get an order total.
                const std::string outcome = outcomes[(d + t + s) % 4];
                // The third session is still open: it has no end and no duration.
                const bool ended = s != 2;
                sql += "INSERT INTO sessions (session_id, kiosk_id, code, started_at, ended_at, duration_seconds, outcome, "
                       "images_viewed, items_added, items_removed, order_total, scan_count, scan_to_checkout_seconds) "
                       "VALUES ('" + id + "', 'K1', " + (s == 1 ? "'B'" : "'A'") + ", " + stamp + ", " +
                       (ended ? stamp : "NULL") + ", " + (ended ? std::to_string(30 + n % 40) + ".5" : "NULL") + ", " +
                       outcome + ", " + std::to_string(n % 5) + ", " + std::to_string(n % 3) + ", 0, " +
                       (outcome == "'purchased'" ? std::to_string(12 + n % 9) + ".25" : "NULL") + ", " +
                       std::to_string(1 + n % 2) + ", " + (s == 0 ? std::to_string(8 + n % 4) + ".0" : "NULL") + ");";
                // Two packages, of which P1 is common to both sessions. With quantity 2 the list
                // is worth 2 * 9.5 + 4.25 = 23.25. The third session has NULL instead of a list.
                const std::string packages =
                    s == 2 ? "NULL"
                           : "'[{\"pluCode\":\"P1\",\"name\":\"Print\",\"quantity\":" + std::to_string(1 + n % 3) +
                                 ",\"unitPrice\":9.5},{\"pluCode\":\"P" + std::to_string(2 + s) + "\",\"name\":\"Pack " +
                                 std::to_string(2 + s) + "\",\"quantity\":1,\"unitPrice\":4.25}]'";
                sql += "INSERT INTO session_summaries (session_id, kiosk_id, code, outcome, packages, created_at) VALUES ('" +
                       id + "', 'K1', 'A', " + (s == 1 ? "'abandoned'" : "'checkout_complete'") + ", " + packages + ", " +
                       stamp + ");";
            }
            // Sums of 0 and 4 give a contact for A, 2 and 6 one for B; odd sums give none.
            if ((d + t) % 2 == 0) {
                sql += "INSERT INTO contacts (code, email, created_at) VALUES ('" + std::string((d + t) % 4 ? "B" : "A") +
                       "', 'x@example.com', " + stamp + ");";
            }
        }
    }
    // One transaction for the lot: the service's connection sees the rows once COMMIT has run.
    return sql + "COMMIT;";
}

TEST_F(AnalyticsDayFiltersTest, EveryDailyQueryKeepsThePlainStatementsRows) {
    for (const char* day : {"2023-12-31", "2024-01-01", "2024-01-31", "2024-02-01", "2024-02-15", "2024-02-02"}) {
        for (const auto& [name, results] : daily(day)) {
            EXPECT_EQ(results.first, results.second) << name << " on " << day;
        }
    }
}

TEST_F(AnalyticsDayFiltersTest, TheFixtureGivesEveryQuerySomethingToCount) {
    for (const auto& [name, results] : daily("2024-01-31")) {
        bool nonZero = false;
        // Two empty or all-zero answers would agree without showing anything, so a digit from 1 to
        // 9 must occur somewhere in the service's rows.
        for (const auto& r : results.first) nonZero = nonZero || r.find_first_of("123456789") != std::string::npos;
        EXPECT_TRUE(nonZero) << name;
    }
}

TEST_F(AnalyticsDayFiltersTest, DaysThatAreNotPlainDaysMatchNothingAsBefore) {
    for (const char* day : {"2024-1-31", "2024-01-31 12:30:00", "x'); --", "", " 2024-01-31", "2024-01-31 ",
                            "2024-02-30", "20240131"}) {
        for (const auto& [name, results] : daily(day)) {
            EXPECT_EQ(results.first, results.second) << name << " on '" << day << "'";
        }
        // Equal answers could both be wrong matches, so two queries are also held to nothing.
        // 2024-02-30 has the right form but is no day in the calendar.
        EXPECT_TRUE(db->printsByKiosk(day).empty()) << day;
        EXPECT_EQ(db->sessionSummary(day).totalSessions, 0) << day;
    }
}

TEST_F(AnalyticsDayFiltersTest, RangesKeepThePlainStatementsRows) {
    // Both ends are included; the last range runs backwards and matches nothing.
    const std::pair<const char*, const char*> ranges[] = {
        {"2023-12-31", "2024-01-01"}, {"2024-01-01", "2024-01-31"}, {"2024-01-31", "2024-02-01"},
        {"2023-12-01", "2024-12-31"}, {"2024-02-01", "2024-02-01"}, {"2024-02-01", "2024-01-01"},
    };
    for (const auto& [first, last] : ranges) {
        for (const auto& [name, results] : ranged(first, last)) {
            EXPECT_EQ(sorted(results.first), sorted(results.second)) << name << " " << first << ".." << last;
        }
    }
    EXPECT_EQ(db->printsByDay("2023-12-01", "2024-12-31").size(), 5u);
    // The header, then two days of three times with three sessions each: 19 lines.
    EXPECT_EQ(csvLines(db->sessionsCSV("2023-12-31", "2024-01-01")).size(), 1u + 2 * 9);
}

TEST_F(AnalyticsDayFiltersTest, ARangeWithABoundThatIsNotAPlainDayAnswersNothing) {
    // One bad bound is enough. Compared as plain text, 2024-2-1 sorts after 2024-02-15 and would
    // let in all five days.
    const std::pair<const char*, const char*> ranges[] = {
        {"2024-1-1", "2024-12-31"}, {"2023-12-01", "2024-2-1"}, {"x'); --", "2024-12-31"}, {"2023-12-01", ""},
        {"2023-12-01 00:00:00", "2024-12-31"},
    };
    for (const auto& [first, last] : ranges) {
        EXPECT_TRUE(db->printsByDay(first, last).empty()) << first << ".." << last;
        EXPECT_TRUE(db->revenueByDay(first, last).empty()) << first << ".." << last;
        EXPECT_EQ(csvLines(db->sessionsCSV(first, last)).size(), 1u) << first << ".." << last;
    }
}

}  // namespace
}  // namespace mevo
