#include <gtest/gtest.h>

#include <regex>

#include "platform/sqlite/SqliteConnection.h"
#include "platform/sqlite/SqliteStatement.h"
#include "services/database/AnalyticsStatements.h"
#include "services/database/DatabaseFixture.h"

namespace mevo {
namespace {

class AnalyticsPlansTest : public testing::DatabaseFixture {};

// The planner's choice on the real schema, not timed: every day-filtered query must find its
// day's rows through the created_at or started_at index, never by reading a whole table.
TEST_F(AnalyticsPlansTest, EveryDailyAnalyticsQueryFindsItsDayThroughAnIndex) {
    const auto db = open();
    auto opened = sqlite::Connection::open(file());
    ASSERT_FALSE(opened.error);
    auto& connection = opened.connection;
    const std::regex fullScan(R"(^SCAN (kiosk_events|sessions|session_summaries|orders|print_jobs|e|s|o|pj)\b)");

    for (const auto& statement : analytics_sql::dailyStatements()) {
        auto plan = sqlite::Statement::prepare(connection, std::string("EXPLAIN QUERY PLAN ") + statement.sql);
        ASSERT_TRUE(plan) << statement.name << ": " << connection.errorMessage();
        std::string lines;
        bool usesDayIndex = false;
        while (plan->step() == sqlite::Statement::Step::row) {
            const auto detail = plan->text(3);
            lines += detail + "\n";
            if (detail.rfind("SEARCH ", 0) == 0 &&
                detail.find(std::string("USING INDEX ") + statement.dayIndex + " (") != std::string::npos) {
                usesDayIndex = true;
            }
            EXPECT_FALSE(std::regex_search(detail, fullScan)) << statement.name << "\n" << lines;
        }
        EXPECT_TRUE(usesDayIndex) << statement.name << "\n" << lines;
    }
}

}  // namespace
}  // namespace mevo
