/*
 * Produces the print counts and revenue figures for a day or a range of days. The public calls
 * take the mutex, let dayOrToday fill in an absent day, and run a constant statement from
 * analytics_sql. groupCounts and productCounts read the two common row shapes, and their callers
 * turn the rows into named result types. The summary and the revenue by day first log how many
 * orders their figures leave out.
 */
#include "platform/Log.h"
#include "services/database/AnalyticsStatements.h"
#include "services/database/DatabaseService.h"
#include "services/database/DayKey.h"

namespace mevo {

namespace {
using Step = sqlite::Statement::Step;
}  // namespace

// The caller must hold mutex_. The statement must take the day as its only parameter and return a
// text column followed by a count. A failed prepare gives an empty list, the same as a day without
// rows.
std::vector<std::pair<std::string, std::int64_t>> DatabaseService::groupCounts(const char* constantSql, const std::string& day) {
    auto statement = prepare(constantSql);
    if (!statement) return {};
    statement->bindText(1, day);
    std::vector<std::pair<std::string, std::int64_t>> rows;
    while (statement->step() == Step::row) rows.emplace_back(statement->text(0), statement->int64(1));
    return rows;
}

// Like groupCounts, but for statements with two text columns before the count.
std::vector<DatabaseService::TextPairCount> DatabaseService::productCounts(const char* constantSql, const std::string& day) {
    auto statement = prepare(constantSql);
    if (!statement) return {};
    statement->bindText(1, day);
    std::vector<TextPairCount> rows;
    while (statement->step() == Step::row) rows.push_back({statement->text(0), statement->text(1), statement->int64(2)});
    return rows;
}

std::vector<KioskPrintCount> DatabaseService::printsByKiosk(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    std::vector<KioskPrintCount> result;
    // The list belongs to this loop alone, so its strings can be moved out instead of copied. The
    // reference in the binding is what lets the move reach the stored string.
    for (auto& [kiosk, count] : groupCounts(analytics_sql::kPrintsByKiosk, dayOrToday(day))) {
        result.push_back({std::move(kiosk), count});
    }
    return result;
}

std::vector<SourcePrintCount> DatabaseService::printsBySource(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    std::vector<SourcePrintCount> result;
    for (auto& [source, count] : groupCounts(analytics_sql::kPrintsBySource, dayOrToday(day))) {
        result.push_back({std::move(source), count});
    }
    return result;
}

std::vector<ProductPrintCount> DatabaseService::printsByProduct(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    return printsByProductLocked(dayOrToday(day));
}

// Expects the lock to be held and the day to be resolved, so it can be combined with other queries
// under one lock.
std::vector<ProductPrintCount> DatabaseService::printsByProductLocked(const std::string& day) {
    std::vector<ProductPrintCount> result;
    for (auto& row : productCounts(analytics_sql::kPrintsByProduct, day)) {
        result.push_back({std::move(row.first), std::move(row.second), row.count});
    }
    return result;
}

std::vector<KioskProductPrintCount> DatabaseService::printsByKioskAndProduct(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    std::vector<KioskProductPrintCount> result;
    for (auto& row : productCounts(analytics_sql::kPrintsByKioskAndProduct, dayOrToday(day))) {
        // The first text column goes to the first member and the second to the second, so the
        // statement's column order decides which is which.
        result.push_back({std::move(row.first), std::move(row.second), row.count});
    }
    return result;
}

// Returns just the rows the statement gives; no entries are added here for days it does not list.
std::vector<DayPrintCount> DatabaseService::printsByDay(const std::string& firstDay, const std::string& lastDay) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(analytics_sql::kPrintsByDay);
    if (!statement) return {};
    statement->bindText(1, firstDay);
    statement->bindText(2, lastDay);
    std::vector<DayPrintCount> result;
    while (statement->step() == Step::row) result.push_back({statement->text(0), statement->int64(1), statement->int64(2)});
    return result;
}

// Only writes to the log and changes no figure, so its own failure does not stop the revenue query
// that follows. The caller must hold mutex_.
void DatabaseService::reportRevenueLeftOut(const std::string& firstDay, const std::string& lastDay) {
    auto statement = prepare(analytics_sql::kRevenueLeftOut);
    if (!statement) return;
    statement->bindText(1, firstDay);
    statement->bindText(2, lastDay);
    // Silent when nothing was left out, so ordinary days add no line to the log.
    if (statement->step() != Step::row || statement->int64(0) == 0) return;
    logError("DATABASE revenue leaves out " + std::to_string(statement->int64(0)) +
             " order(s) whose amounts are not finite or over 1e9 (" + firstDay + " to " + lastDay + ")");
}

RevenueSummary DatabaseService::revenueSummary(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    return revenueSummaryLocked(dayOrToday(day));
}

RevenueSummary DatabaseService::revenueSummaryLocked(const std::string& day) {
    // A single day is passed as a range that starts and ends on it.
    reportRevenueLeftOut(day, day);
    auto statement = prepare(analytics_sql::kRevenueSummary);
    if (!statement) return {};
    statement->bindText(1, day);
    // Without a row the summary is value-initialized, the same result as a failed prepare.
    if (statement->step() != Step::row) return {};
    // Filled by position: the order of the columns must match the members of RevenueSummary, and
    // only the first is read as an integer.
    return {statement->int64(0), statement->real(1), statement->real(2),
            statement->real(3),  statement->real(4), statement->real(5)};
}

std::vector<KioskRevenue> DatabaseService::revenueByKiosk(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    return revenueByKioskLocked(dayOrToday(day));
}

// Writes no log line about orders left out; for a single day revenueSummaryLocked does that.
std::vector<KioskRevenue> DatabaseService::revenueByKioskLocked(const std::string& day) {
    auto statement = prepare(analytics_sql::kRevenueByKiosk);
    if (!statement) return {};
    statement->bindText(1, day);
    std::vector<KioskRevenue> result;
    while (statement->step() == Step::row) result.push_back({statement->text(0), statement->int64(1), statement->real(2)});
    return result;
}

std::vector<DayRevenue> DatabaseService::revenueByDay(const std::string& firstDay, const std::string& lastDay) {
    std::lock_guard lock(mutex_);
    // Called once for the whole range, so the log gets one total for the period, not a line per
    // day.
    reportRevenueLeftOut(firstDay, lastDay);
    auto statement = prepare(analytics_sql::kRevenueByDay);
    if (!statement) return {};
    statement->bindText(1, firstDay);
    statement->bindText(2, lastDay);
    std::vector<DayRevenue> result;
    while (statement->step() == Step::row) result.push_back({statement->text(0), statement->int64(1), statement->real(2)});
    return result;
}

}  // namespace mevo
