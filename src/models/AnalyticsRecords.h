#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// The figures the analytics queries answer with. Every field is required on the wire: each
// key is always written and must be present when read. Counts are 0 and sums and averages
// 0.0 when nothing matched; durations ending in Ms are milliseconds, others seconds.
namespace mevo {

// Taps on one control of one screen during the day, most taps first.
struct TapHeatmapEntry {
    std::string screen;
    std::string label;
    double avgX = 0;
    double avgY = 0;
    std::int64_t tapCount = 0;

    static TapHeatmapEntry fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const TapHeatmapEntry&) const = default;
};

// Time on one screen during the day, from exits that carry a value; rounded to whole ms.
struct ScreenDwellEntry {
    std::string screen;
    double avgDwellMs = 0;
    double minDwellMs = 0;
    double maxDwellMs = 0;
    std::int64_t visitCount = 0;

    static ScreenDwellEntry fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ScreenDwellEntry&) const = default;
};

// Sales of one product during the day, from the carts of completed checkouts.
struct PackageSummaryEntry {
    std::string pluCode;
    std::string name;
    std::int64_t totalQty = 0;
    std::int64_t orderCount = 0;
    double revenue = 0;

    static PackageSummaryEntry fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PackageSummaryEntry&) const = default;
};

// Sessions of the day that used each feature, each session counted once.
struct FeatureAdoptionResult {
    std::string date;  // "yyyy-MM-dd"
    std::int64_t bgRemovalSessions = 0;
    std::int64_t overlaySessions = 0;
    std::int64_t templateSwitchSessions = 0;
    std::int64_t nudgeShownSessions = 0;
    std::int64_t nudgeAcceptedSessions = 0;
    std::int64_t totalSessions = 0;

    static FeatureAdoptionResult fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const FeatureAdoptionResult&) const = default;
};

// The day's events of each funnel step.
struct ConversionFunnel {
    std::int64_t searches = 0;
    std::int64_t imageViews = 0;
    std::int64_t addToCarts = 0;
    std::int64_t checkoutStarts = 0;
    std::int64_t checkoutCompletes = 0;
    std::int64_t checkoutAbandons = 0;

    static ConversionFunnel fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ConversionFunnel&) const = default;
};

// Everything recorded for one photo code, over all days.
struct CodeActivity {
    std::string code;
    std::int64_t searches = 0;
    std::int64_t imageViews = 0;
    std::int64_t templateViews = 0;
    std::int64_t addToCarts = 0;
    std::int64_t removedFromCarts = 0;
    std::int64_t orders = 0;
    double revenue = 0;
    std::int64_t sessions = 0;
    double avgSessionDuration = 0;  // seconds, over sessions that ended

    static CodeActivity fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const CodeActivity&) const = default;
};

// The customer sessions that started during the day.
struct SessionSummary {
    std::int64_t totalSessions = 0;
    double avgDuration = 0;  // seconds, over sessions that ended
    std::int64_t purchased = 0;
    std::int64_t abandoned = 0;
    std::int64_t browsing = 0;
    double avgImagesViewed = 0;
    double avgItemsAdded = 0;
    double avgScanCount = 0;
    double avgScanToCheckout = 0;  // seconds, over purchased sessions that have the time

    static SessionSummary fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const SessionSummary&) const = default;
};

// The day's orders.
struct RevenueSummary {
    std::int64_t orderCount = 0;
    double revenue = 0;
    double avgOrderValue = 0;
    double totalDiscount = 0;
    double totalTax = 0;
    double subtotal = 0;

    static RevenueSummary fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RevenueSummary&) const = default;
};

// Time on one named screen during the day, longest mean first; not rounded.
struct ScreenTimeStat {
    std::string screen;
    std::int64_t visits = 0;
    double avgMs = 0;

    static ScreenTimeStat fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ScreenTimeStat&) const = default;
};

// The day's changes of cart quantities.
struct CartBehaviorStat {
    std::int64_t sessionsWithDecrease = 0;
    std::int64_t sessionsWithChange = 0;
    std::int64_t totalChanges = 0;
    std::int64_t decreases = 0;

    static CartBehaviorStat fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const CartBehaviorStat&) const = default;
};

// The day's sessions split by whether a contact was left for their code that same day.
struct EmailInsight {
    std::int64_t withEmailPurchased = 0;
    double withEmailAvgOrder = 0;
    std::int64_t noEmailPurchased = 0;
    double noEmailAvgOrder = 0;
    std::int64_t withEmailSessions = 0;
    std::int64_t noEmailSessions = 0;

    static EmailInsight fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const EmailInsight&) const = default;
};

// One merchandising offer's results for the day. In-process only (no JSON form).
struct MerchStat {
    std::string kind;  // display label: "Checkout nudge", "Suggested add-ons", "Premium backgrounds"
    std::int64_t shown = 0;
    std::int64_t accepted = 0;
    double revenue = 0;  // sum of the accepted events' values

    bool operator==(const MerchStat&) const = default;
};

}  // namespace mevo
