/*
 * Builds the table that pairs each day-filtered SQL text with the operation name it runs under,
 * the parameters it binds and the index expected to find its rows. A caller can walk the returned
 * span, bind by the `parameters` value and check the plan against `dayIndex`.
 */
#include "services/database/AnalyticsStatements.h"

namespace mevo::analytics_sql {

std::span<const DailyStatement> dailyStatements() {
    using enum DayParameters;
    // Static storage keeps the array alive after the return; the span handed out only points into
    // it. An entry's `parameters` must match the placeholders of its SQL: kTopCodes uses ?1 and
    // ?2, hence dayAndLimit.
    static constexpr DailyStatement kStatements[] = {
        {"printsByKiosk", kPrintsByKiosk, day, "idx_print_jobs_created"},
        {"printsBySource", kPrintsBySource, day, "idx_print_jobs_created"},
        {"printsByProduct", kPrintsByProduct, day, "idx_print_jobs_created"},
        {"printsByKioskAndProduct", kPrintsByKioskAndProduct, day, "idx_print_jobs_created"},
        {"printsByDay", kPrintsByDay, range, "idx_print_jobs_created"},
        {"revenueSummary", kRevenueSummary, day, "idx_orders_created"},
        {"revenueByKiosk", kRevenueByKiosk, day, "idx_orders_created"},
        {"revenueByDay", kRevenueByDay, range, "idx_orders_created"},
        {"revenueLeftOut", kRevenueLeftOut, range, "idx_orders_created"},
        {"conversionFunnel", kConversionFunnel, day, "idx_events_created"},
        {"topCodes", kTopCodes, dayAndLimit, "idx_events_created"},
        {"sessionSummary", kSessionSummary, day, "idx_sessions_started"},
        {"screenTimes", kScreenTimes, day, "idx_events_created"},
        {"screenDwell", kScreenDwell, day, "idx_events_created"},
        {"tapHeatmap", kTapHeatmap, day, "idx_events_created"},
        {"tapHeatmap(screen)", kTapHeatmapForScreen, dayAndPattern, "idx_events_created"},
        {"featureAdoption", kFeatureAdoption, day, "idx_events_created"},
        {"packageSummary", kPackageSummary, day, "idx_summaries_created"},
        {"merchStats", kMerchStats, day, "idx_events_created"},
        {"cartBehavior", kCartBehavior, day, "idx_events_created"},
        {"emailInsight", kEmailInsight, day, "idx_sessions_started"},
        {"sessionsCSV", kSessionsCsv, range, "idx_sessions_started"},
    };
    return kStatements;
}

}  // namespace mevo::analytics_sql
