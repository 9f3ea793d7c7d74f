// What was printed: the day's counts, totals per day, recent jobs, a job search, one job's
// items and the products a photo code already has.
#include <vector>

#include "models/SalesRecords.h"
#include "server/routes/AnalyticsParameters.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/database/DatabaseService.h"

namespace mevo::routes {
namespace {

constexpr std::int64_t kDefaultHistoryLimit = 50;
constexpr std::int64_t kSearchLimit = 50;
constexpr int kDefaultRangeDays = 7;

// The job-record routes answer compact JSON with each object's keys in declaration order.
// Job records hold only text and integers, so nothing here can fail encoding.
template <typename Row>
HTTPResponse declarationOrderReply(const std::vector<Row>& rows) {
    auto array = nlohmann::ordered_json::array();
    for (const auto& row : rows) array.push_back(row.toOrderedJson());
    return rawReply(array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), "application/json");
}

template <typename Out, typename In, typename Convert>
std::vector<Out> convertAll(const std::vector<In>& rows, Convert convert) {
    std::vector<Out> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(convert(row));
    return out;
}

}  // namespace

RouteHandler analyticsSalesHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        SalesResponse sales;
        sales.date = queryParameter(request, "date").value_or(todayDayKey());
        sales.byKiosk = convertAll<SalesResponse::KioskCount>(
            db.printsByKiosk(sales.date), [](const KioskPrintCount& row) { return SalesResponse::KioskCount{row.kiosk, row.count}; });
        sales.byProduct = convertAll<SalesResponse::ProductCount>(db.printsByProduct(sales.date), [](const ProductPrintCount& row) {
            return SalesResponse::ProductCount{row.plu, row.packageId, row.count};
        });
        sales.byKioskAndProduct = convertAll<SalesResponse::KioskProductCount>(
            db.printsByKioskAndProduct(sales.date),
            [](const KioskProductPrintCount& row) { return SalesResponse::KioskProductCount{row.kiosk, row.plu, row.count}; });
        sales.totals = convertAll<SalesResponse::SourceCount>(db.printsBySource(sales.date), [](const SourcePrintCount& row) {
            return SalesResponse::SourceCount{row.source, row.count};
        });
        return HTTPResponse::json(sales);
    });
}

RouteHandler analyticsDailyHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        DailyTotalsResponse totals;
        // Each end defaults on its own: without `start` the range starts 7 days before today,
        // whatever `end` says.
        totals.startDate = queryParameter(request, "start").value_or(dayKeyDaysBeforeToday(kDefaultRangeDays));
        totals.endDate = queryParameter(request, "end").value_or(todayDayKey());
        totals.days = convertAll<DailyTotalsResponse::Day>(db.printsByDay(totals.startDate, totals.endDate), [](const DayPrintCount& row) {
            return DailyTotalsResponse::Day{row.date, row.local, row.remote};
        });
        return HTTPResponse::json(totals);
    });
}

RouteHandler jobHistoryHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        // An empty `source` is still a filter (matching no stored job).
        const auto source = queryParameter(request, "source");
        return declarationOrderReply(db.recentJobs(countParameter(request, "limit", kDefaultHistoryLimit), source));
    });
}

RouteHandler jobSearchHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto text = queryParameter(request, "q");
        if (!text || text->empty()) throw RouteError(400, "Missing 'q' parameter");
        return declarationOrderReply(db.searchJobs(*text, kSearchLimit));
    });
}

RouteHandler jobItemsHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto jobId = request.pathParameters.find("jobId");
        if (jobId == request.pathParameters.end()) throw RouteError(400, "Missing job ID");
        return declarationOrderReply(db.jobItems(jobId->second));
    });
}

RouteHandler jobPackagesHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        // Kiosks ask this on every checkout: without a database the guest simply has nothing yet.
        if (!database) return HTTPResponse::json(nlohmann::json{{"pluCodes", nlohmann::json::array()}});
        const auto code = queryParameter(request, "code");
        if (!code || code->empty()) throw RouteError(400, "Missing 'code' parameter");
        return HTTPResponse::json(nlohmann::json{{"pluCodes", database->purchasedPLUs(*code)}});
    });
}

}  // namespace mevo::routes
