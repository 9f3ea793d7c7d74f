#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/AnalyticsRecords.h"

// Replies of the analytics routes that wrap the database's own rows. `date` is the day asked
// for as given, or the word "today" when none was.
namespace mevo {

// Reply of GET /analytics/revenue.
struct RevenueResponse {
    struct KioskRevenue {
        std::string kiosk;
        std::int64_t orders = 0;
        double revenue = 0;  // sum of order totals
        static KioskRevenue fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const KioskRevenue&) const = default;
    };

    RevenueSummary summary;
    std::vector<KioskRevenue> byKiosk;  // highest revenue first

    static RevenueResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RevenueResponse&) const = default;
};

// Reply of GET /analytics/taps.
struct TapHeatmapResponse {
    std::string date;
    std::optional<std::string> screen;  // the screen asked for; absent when none was
    std::vector<TapHeatmapEntry> taps;

    static TapHeatmapResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const TapHeatmapResponse&) const = default;
};

// Reply of GET /analytics/screens.
struct ScreenDwellResponse {
    std::string date;
    std::vector<ScreenDwellEntry> screens;

    static ScreenDwellResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ScreenDwellResponse&) const = default;
};

// Reply of GET /analytics/packages/detail.
struct PackageDetailResponse {
    std::string date;
    std::vector<PackageSummaryEntry> packages;

    static PackageDetailResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PackageDetailResponse&) const = default;
};

// Reply of GET /analytics/behavior; the two averages come from the day's SessionSummary.
struct BehaviorResponse {
    std::vector<ScreenTimeStat> screenTimes;
    CartBehaviorStat cartBehavior;
    double avgScanToCheckout = 0;  // seconds
    double avgScanCount = 0;

    static BehaviorResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const BehaviorResponse&) const = default;
};

}  // namespace mevo
