/*
 * Answers the behaviour questions of one day: screen times, taps, feature use, packages,
 * merchandising and cart changes. The public methods take the mutex, prepare a fixed statement,
 * bind the day that dayOrToday yields and copy the rows into result records while still holding
 * the lock. The column numbers read here follow the SELECT order of the SQL texts, so the two must
 * change together. A statement that cannot be prepared gives an empty or default result instead of
 * an error.
 */
#include <map>
#include <utility>

#include "services/database/AnalyticsStatements.h"
#include "services/database/DatabaseService.h"
#include "services/database/DayKey.h"
#include "services/database/TapDetail.h"

namespace mevo {

namespace {
using Step = sqlite::Statement::Step;
}  // namespace

// Counts all exits of a screen, but averages only those with a value: exits of 4, 6 and NULL give
// a count of 3 and an average of 5.
std::vector<ScreenTimeStat> DatabaseService::screenTimes(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(analytics_sql::kScreenTimes);
    if (!statement) return {};
    statement->bindText(1, dayOrToday(day));
    std::vector<ScreenTimeStat> result;
    while (statement->step() == Step::row) result.push_back({statement->text(0), statement->int64(1), statement->real(2)});
    return result;
}

// Unlike screenTimes, exits without a value are dropped before counting, so 4, 6 and NULL give 2
// visits here.
std::vector<ScreenDwellEntry> DatabaseService::screenDwell(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(analytics_sql::kScreenDwell);
    if (!statement) return {};
    statement->bindText(1, dayOrToday(day));
    std::vector<ScreenDwellEntry> result;
    while (statement->step() == Step::row) {
        result.push_back({statement->text(0), statement->real(1), statement->real(2), statement->real(3), statement->int64(4)});
    }
    return result;
}

std::vector<TapHeatmapEntry> DatabaseService::tapHeatmap(const std::optional<std::string>& day,
                                                         const std::optional<std::string>& screen) {
    std::lock_guard lock(mutex_);
    // An empty screen name means no filter, the same as none at all. The flag also decides whether
    // parameter 2 exists to be bound.
    const bool forScreen = screen && !screen->empty();
    auto statement = prepare(forScreen ? analytics_sql::kTapHeatmapForScreen : analytics_sql::kTapHeatmap);
    if (!statement) return {};
    statement->bindText(1, dayOrToday(day));
    // The colon ends the screen name: "cart" becomes "cart:%", which matches "cart:pay" but not
    // "cart2:pay".
    if (forScreen) statement->bindText(2, *screen + ":%");
    std::vector<TapHeatmapEntry> result;
    while (statement->step() == Step::row) {
        auto detail = splitTapDetail(statement->text(0));
        result.push_back({std::move(detail.screen), std::move(detail.label), statement->real(1), statement->real(2),
                          statement->int64(3)});
    }
    return result;
}

FeatureAdoptionResult DatabaseService::featureAdoption(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    FeatureAdoptionResult result;
    // Set before the statement is prepared, so that even a failed query returns the day it was
    // asked for, with its counts left at their defaults.
    result.date = dayOrToday(day);
    auto statement = prepare(analytics_sql::kFeatureAdoption);
    if (!statement) return result;
    statement->bindText(1, result.date);
    if (statement->step() != Step::row) return result;
    result.bgRemovalSessions = statement->int64(0);
    result.overlaySessions = statement->int64(1);
    result.templateSwitchSessions = statement->int64(2);
    result.nudgeShownSessions = statement->int64(3);
    result.nudgeAcceptedSessions = statement->int64(4);
    result.totalSessions = statement->int64(5);
    return result;
}

std::vector<PackageSummaryEntry> DatabaseService::packageSummary(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(analytics_sql::kPackageSummary);
    if (!statement) return {};
    statement->bindText(1, dayOrToday(day));
    std::vector<PackageSummaryEntry> result;
    while (statement->step() == Step::row) {
        // Entries with the same PLU code are summed: quantities 2 and 1 at a unit price of 5 give
        // a quantity of 3, an order count of 2 and a revenue of 15.
        result.push_back({statement->text(0), statement->text(1), statement->int64(2), statement->int64(3), statement->real(4)});
    }
    return result;
}

std::vector<MerchStat> DatabaseService::merchStats(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    return merchStatsLocked(dayOrToday(day));
}

// The caller must hold the mutex; this lets the day report use it under its own lock.
std::vector<MerchStat> DatabaseService::merchStatsLocked(const std::string& day) {
    auto statement = prepare(analytics_sql::kMerchStats);
    if (!statement) return {};
    statement->bindText(1, day);
    // The query returns no row for an event type that did not occur. Collecting the rows by type
    // first lets the lookups below tell such a gap from a count.
    std::map<std::string, std::pair<std::int64_t, double>> byType;
    while (statement->step() == Step::row) byType[statement->text(0)] = {statement->int64(1), statement->real(2)};

    const auto merchStat = [&](const std::string& kind, const char* label) {
        // Looked up with find, as either half may be missing: 5 nudge_shown events and no
        // nudge_accepted leave `accepted` and `revenue` at their defaults.
        const auto shown = byType.find(kind + "_shown");
        const auto accepted = byType.find(kind + "_accepted");
        MerchStat stat;
        stat.kind = label;
        if (shown != byType.end()) stat.shown = shown->second.first;
        if (accepted != byType.end()) {
            stat.accepted = accepted->second.first;
            stat.revenue = accepted->second.second;
        }
        return stat;
    };
    return {merchStat("nudge", "Checkout nudge"), merchStat("upsell", "Suggested add-ons"),
            merchStat("unlock", "Premium backgrounds")};
}

CartBehaviorStat DatabaseService::cartBehavior(const std::optional<std::string>& day) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(analytics_sql::kCartBehavior);
    if (!statement) return {};
    statement->bindText(1, dayOrToday(day));
    if (statement->step() != Step::row) return {};
    // One session with changes of +1, -1 and -1 gives 1, 1, 3, 2: sessions with a decrease,
    // sessions with a change, changes, decreases.
    return {statement->int64(0), statement->int64(1), statement->int64(2), statement->int64(3)};
}

}  // namespace mevo
