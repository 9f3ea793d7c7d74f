/*
 * Counts what customers did: the steps from search to checkout for one day, the most searched
 * codes, and the whole activity of one code. Rows of event types and counts pass through
 * TypeCounts, which lets the result fields be filled by name whatever order the rows come in. The
 * public calls take the mutex, and an absent day is resolved by dayOrToday before it is bound.
 */
#include <map>

#include "services/database/AnalyticsStatements.h"
#include "services/database/DatabaseService.h"
#include "services/database/DayKey.h"

namespace mevo {

namespace {

using Step = sqlite::Statement::Step;

// Rows of (event type, count) as a table; a missing type counts 0.
class TypeCounts {
public:
    // A count is assigned, not added, so the statement must return one row per type, as a GROUP BY
    // on the type does.
    void read(sqlite::Statement& statement) {
        while (statement.step() == Step::row) counts_[statement.text(0)] = statement.int64(1);
    }
    // Looks up with find because the map's own operator[] would insert the missing type and could
    // not be used on a const object.
    std::int64_t operator[](const std::string& type) const {
        const auto found = counts_.find(type);
        return found == counts_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, std::int64_t> counts_;
};

}  // namespace

ConversionFunnel DatabaseService::conversionFunnel(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    return conversionFunnelLocked(dayOrToday(day));
}

// For callers that already hold mutex_ and have a resolved day; conversionFunnel does both first.
ConversionFunnel DatabaseService::conversionFunnelLocked(const std::string& day) {
    auto statement = prepare(analytics_sql::kConversionFunnel);
    if (!statement) return {};
    statement->bindText(1, day);
    TypeCounts counts;
    counts.read(*statement);
    // The values are matched to the fields by position, so this order must follow the members of
    // ConversionFunnel. A day with 5 searches and nothing else gives 5 followed by five zeros.
    return {counts["search"],         counts["image_view"],        counts["add_to_cart"],
            counts["checkout_start"], counts["checkout_complete"], counts["checkout_abandon"]};
}

std::vector<CodeSearchCount> DatabaseService::topCodes(const std::optional<std::string>& day, std::int64_t limit) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(analytics_sql::kTopCodes);
    if (!statement) return {};
    statement->bindText(1, dayOrToday(day));
    statement->bindInt64(2, limit);
    std::vector<CodeSearchCount> result;
    while (statement->step() == Step::row) result.push_back({statement->text(0), statement->int64(1), statement->int64(2)});
    return result;
}

// Has no day filter: the figures cover every stored row of the code.
CodeActivity DatabaseService::codeActivity(const std::string& code) {
    std::lock_guard lock(mutex_);
    CodeActivity activity;
    // Set before any statement runs, so the result names its code even if all three fail.
    activity.code = code;
    // Three independent statements: a failure in one leaves zeros for its fields only.
    if (auto events = prepare("SELECT event_type, COUNT(*) FROM kiosk_events WHERE code = ? GROUP BY event_type")) {
        events->bindText(1, code);
        TypeCounts counts;
        counts.read(*events);
        activity.searches = counts["search"];
        activity.imageViews = counts["image_view"];
        activity.templateViews = counts["template_view"];
        activity.addToCarts = counts["add_to_cart"];
        activity.removedFromCarts = counts["remove_from_cart"];
    }
    // An aggregate without GROUP BY returns one row even when nothing matches, so an unknown code
    // reads as 0 orders and, through COALESCE, 0 revenue.
    if (auto orders = prepare("SELECT COUNT(*), COALESCE(SUM(total),0) FROM orders WHERE code = ?")) {
        orders->bindText(1, code);
        if (orders->step() == Step::row) {
            activity.orders = orders->int64(0);
            activity.revenue = orders->real(1);
        }
    }
    // COUNT(*) includes sessions whose duration is NULL, but AVG skips them: durations of 60, NULL
    // and 120 give 3 sessions with an average of 90.
    if (auto sessions = prepare("SELECT COUNT(*), COALESCE(AVG(duration_seconds),0) FROM sessions WHERE code = ?")) {
        sessions->bindText(1, code);
        if (sessions->step() == Step::row) {
            activity.sessions = sessions->int64(0);
            activity.avgSessionDuration = sessions->real(1);
        }
    }
    return activity;
}

}  // namespace mevo
