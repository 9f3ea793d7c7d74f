#pragma once

#include <functional>
#include <vector>

#include "models/AnalyticsRecords.h"
#include "models/AnalyticsTallies.h"
#include "services/database/DatabaseService.h"

namespace mevo {

// Today's three aggregate reads of the dashboard, run in this order off the UI thread. A
// read that throws is shown as an error, never as an empty day; tests put a failing one here.
struct DashboardQueries {
    std::function<RevenueSummary(DatabaseService&)> revenue = [](DatabaseService& db) { return db.revenueSummary(); };
    std::function<SessionSummary(DatabaseService&)> sessions = [](DatabaseService& db) { return db.sessionSummary(); };
    std::function<std::vector<ProductPrintCount>(DatabaseService&)> products = [](DatabaseService& db) {
        return db.printsByProduct();
    };
};

}  // namespace mevo
