/*
 * Answers analytics questions about sessions by running the fixed queries of analytics_sql. Each
 * public method holds mutex_ from preparing the statement until its last column is read. A
 * statement that cannot be prepared gives an empty result, and so does a summary or insight query
 * that returns no row.
 */
#include "services/database/AnalyticsStatements.h"
#include "services/database/DatabaseService.h"
#include "services/database/DayKey.h"
#include "services/database/SessionsCsv.h"

namespace mevo {

namespace {
using Step = sqlite::Statement::Step;
using ColumnType = sqlite::Statement::ColumnType;
}  // namespace

SessionSummary DatabaseService::sessionSummary(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    return sessionSummaryLocked(dayOrToday(day));
}

// Takes no lock itself, so the caller must hold mutex_ and pass a day already resolved.
SessionSummary DatabaseService::sessionSummaryLocked(const std::string& day) {
    auto statement = prepare(analytics_sql::kSessionSummary);
    if (!statement) return {};
    statement->bindText(1, day);
    if (statement->step() != Step::row) return {};
    // Filled by position: the order and types of the query's columns must match the fields of
    // SessionSummary.
    return {statement->int64(0), statement->real(1), statement->int64(2), statement->int64(3), statement->int64(4),
            statement->real(5),  statement->real(6), statement->real(7),  statement->real(8)};
}

EmailInsight DatabaseService::emailInsight(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(analytics_sql::kEmailInsight);
    if (!statement) return {};
    statement->bindText(1, dayOrToday(day));
    if (statement->step() != Step::row) return {};
    return {statement->int64(0), statement->real(1), statement->int64(2),
            statement->real(3),  statement->int64(4), statement->int64(5)};
}

std::string DatabaseService::sessionsCSV(const std::string& firstDay, const std::string& lastDay) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(analytics_sql::kSessionsCsv);
    if (!statement) return {};
    statement->bindText(1, firstDay);
    statement->bindText(2, lastDay);
    // Must equal the number of columns the query selects and the header names, or values land
    // under the wrong heading.
    constexpr int kColumns = 13;
    std::string csv(sessions_csv::kHeader);
    while (statement->step() == Step::row) {
        csv += '\n';
        for (int column = 0; column < kColumns; ++column) {
            if (column > 0) csv += ',';
            switch (statement->columnType(column)) {
            // The comma is already written, so a null leaves an empty field and later columns keep
            // their place: 7, null, 3 becomes 7,,3.
            case ColumnType::null: break;
            case ColumnType::integer: csv += std::to_string(statement->int64(column)); break;
            case ColumnType::real: csv += sessions_csv::twoDecimals(statement->real(column)); break;
            default: csv += sessions_csv::field(statement->text(column)); break;
            }
        }
    }
    return csv;
}

}  // namespace mevo
