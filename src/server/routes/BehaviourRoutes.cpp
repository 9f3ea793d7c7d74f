// How guests behave and what they spend: taps, screen times, feature use, packages, revenue,
// the funnel, sessions, top codes, one code's activity, cart behaviour, e-mail capture and
// the sessions export. Read-only; a day that matches nothing gives empty lists and zeros.
#include <vector>

#include "models/AnalyticsReplies.h"
#include "models/RevenueDayRecords.h"
#include "server/routes/AnalyticsParameters.h"
#include "server/routes/RequiredServices.h"
#include "server/routes/RouteHandlers.h"
#include "server/routes/RouteReplies.h"
#include "services/database/DatabaseService.h"

namespace mevo::routes {
namespace {

// Also the count used when `limit` is present but unreadable, such as limit=abc; limit=0 does read
// as a number and goes to the query as 0.
constexpr std::int64_t kDefaultTopCodes = 20;
// Subtracted from today to get the default start: when today is the 10th, the range starts on the
// 3rd.
constexpr int kDefaultRevenueRangeDays = 7;
constexpr int kDefaultExportRangeDays = 30;
// Only echoed as the reply's date when the request names no day. The queries get the empty
// optional instead, so choosing the actual day is left to the database.
constexpr const char* kTodayWord = "today";

// An empty `date=` still counts as given: it reaches the query as an empty string and is echoed
// like that, not replaced by today.
std::optional<std::string> dayParameter(const HTTPRequest& request) { return queryParameter(request, "date"); }

// A day-scoped route: the database's answer for the `date` parameter (today without one),
// written as it is.
template <typename Query>
RouteHandler dayRecordHandler(const RouteContext& context, Query query) {
    // Handle and query are captured by value, because the handler runs long after this call has
    // returned and must not refer back to its arguments.
    return BlockingHandler([database = context.database, query](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        return HTTPResponse::json(query(db, dayParameter(request)));
    });
}

}  // namespace

RouteHandler analyticsTapsHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto day = dayParameter(request);
        const auto screen = queryParameter(request, "screen");
        // `day` and `screen` go to the query as optionals and are echoed beside the result, so the
        // kiosk can tell which filter the taps belong to. A missing `screen` stays empty in both
        // places.
        return HTTPResponse::json(TapHeatmapResponse{day.value_or(kTodayWord), screen, db.tapHeatmap(day, screen)});
    });
}

RouteHandler analyticsScreensHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto day = dayParameter(request);
        return HTTPResponse::json(ScreenDwellResponse{day.value_or(kTodayWord), db.screenDwell(day)});
    });
}

RouteHandler analyticsFeaturesHandler(const RouteContext& context) {
    // The record's own `date` is the day actually used ("yyyy-MM-dd", never "today").
    return dayRecordHandler(context, [](DatabaseService& db, const std::optional<std::string>& day) {
        return db.featureAdoption(day);
    });
}

RouteHandler analyticsPackageDetailHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto day = dayParameter(request);
        // Built by hand rather than through dayRecordHandler because the summary is wrapped
        // together with the day that was asked for.
        return HTTPResponse::json(PackageDetailResponse{day.value_or(kTodayWord), db.packageSummary(day)});
    });
}

RouteHandler analyticsRevenueHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto day = dayParameter(request);
        RevenueResponse revenue;
        // The totals and the rows per kiosk come from two queries, which must get the same `day`
        // for the two halves of the reply to describe the same orders.
        revenue.summary = db.revenueSummary(day);
        // Copied field by field by position, so a field added to or reordered in the reply's row
        // type has to be matched here. The database's row order is kept.
        for (const auto& row : db.revenueByKiosk(day)) revenue.byKiosk.push_back({row.kiosk, row.orders, row.revenue});
        return HTTPResponse::json(revenue);
    });
}

RouteHandler analyticsRevenueDailyHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        // The two ends default independently. The start is counted back from today even when `end`
        // is given, so a request for an older span has to send both.
        const auto start = queryParameter(request, "start").value_or(dayKeyDaysBeforeToday(kDefaultRevenueRangeDays));
        const auto end = queryParameter(request, "end").value_or(todayDayKey());
        DailyRevenueResponse daily;
        for (const auto& row : db.revenueByDay(start, end)) daily.days.push_back({row.date, row.orders, row.revenue});
        return HTTPResponse::json(daily);
    });
}

RouteHandler analyticsFunnelHandler(const RouteContext& context) {
    // The record is the whole reply, with no day echoed around it, which is why the shared day
    // handler is enough here.
    return dayRecordHandler(context, [](DatabaseService& db, const std::optional<std::string>& day) {
        return db.conversionFunnel(day);
    });
}

RouteHandler analyticsSessionsHandler(const RouteContext& context) {
    return dayRecordHandler(context, [](DatabaseService& db, const std::optional<std::string>& day) {
        return db.sessionSummary(day);
    });
}

RouteHandler analyticsCodesHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        const auto limit = countParameter(request, "limit", kDefaultTopCodes);
        // The list itself is the JSON reply, without a surrounding record as in the daily revenue
        // reply. Wrapping it would change the format its readers expect.
        std::vector<TopCodeEntry> entries;
        for (const auto& row : db.topCodes(dayParameter(request), limit)) entries.push_back({row.code, row.searches, row.orders});
        return HTTPResponse::json(entries);
    });
}

RouteHandler analyticsCodeHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        // Looked up by name among the path's captures, so the route must be registered with a
        // segment called {code}; under another name the request ends in this 400.
        const auto code = request.pathParameters.find("code");
        if (code == request.pathParameters.end()) throw RouteError(400, "Missing code");
        return HTTPResponse::json(db.codeActivity(code->second));
    });
}

RouteHandler analyticsBehaviorHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        // The three queries share the one connection, so running them in turn costs nothing.
        const auto day = dayParameter(request);
        // Combines three day-scoped queries into one reply; all of them get the same optional day,
        // so the parts stay comparable.
        BehaviorResponse behavior;
        behavior.screenTimes = db.screenTimes(day);
        behavior.cartBehavior = db.cartBehavior(day);
        // Only two averages are taken from the session summary. The complete record is what
        // analyticsSessionsHandler returns.
        const auto sessions = db.sessionSummary(day);
        behavior.avgScanToCheckout = sessions.avgScanToCheckout;
        behavior.avgScanCount = sessions.avgScanCount;
        return HTTPResponse::json(behavior);
    });
}

RouteHandler analyticsEmailInsightHandler(const RouteContext& context) {
    return dayRecordHandler(context, [](DatabaseService& db, const std::optional<std::string>& day) {
        return db.emailInsight(day);
    });
}

RouteHandler sessionsCSVHandler(const RouteContext& context) {
    return BlockingHandler([database = context.database](const HTTPRequest& request) {
        auto& db = requireDatabase(database);
        // Follows the same rule as the daily revenue range, but 30 days back: a request with only
        // `end` still starts 30 days before today.
        const auto start = queryParameter(request, "start").value_or(dayKeyDaysBeforeToday(kDefaultExportRangeDays));
        const auto end = queryParameter(request, "end").value_or(todayDayKey());
        // The database returns finished CSV text, so it is sent unchanged under its own content
        // type instead of going through the JSON writer.
        return rawReply(db.sessionsCSV(start, end), "text/csv");
    });
}

}  // namespace mevo::routes
