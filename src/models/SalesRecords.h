/*
 * Plain value types for two analytics replies: each reply owns vectors of small rows and converts
 * itself and its rows to and from JSON. The fromJson functions fill these structs by position, so
 * moving or inserting a member means changing the matching initializer too. Equality compares
 * member by member, and for the lists it also depends on the order of the rows.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo {

// Reply of GET /analytics/sales: one day's print jobs and job items.
struct SalesResponse {
    struct KioskCount {
        std::string kiosk;
        std::int64_t count = 0;
        static KioskCount fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const KioskCount&) const = default;
    };
    // A product is identified by plu and packageId together, so one plu may stand in several rows.
    struct ProductCount {
        std::string plu;
        std::string packageId;
        std::int64_t count = 0;
        static ProductCount fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const ProductCount&) const = default;
    };
    // Has no packageId, so this breakdown cannot tell apart the packages a plu was counted under.
    struct KioskProductCount {
        std::string kiosk;
        std::string plu;
        std::int64_t count = 0;
        static KioskProductCount fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const KioskProductCount&) const = default;
    };
    struct SourceCount {
        std::string source;  // "local" or "remote"
        std::int64_t count = 0;
        static SourceCount fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const SourceCount&) const = default;
    };

    std::string date;  // "yyyy-MM-dd"
    std::vector<KioskCount> byKiosk;
    std::vector<ProductCount> byProduct;
    std::vector<KioskProductCount> byKioskAndProduct;
    // One row per source rather than a grand total; the sum has to be added up by the reader.
    std::vector<SourceCount> totals;

    static SalesResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const SalesResponse&) const = default;
};

// Reply of GET /analytics/daily: print jobs per day and source.
struct DailyTotalsResponse {
    // Holds both sources side by side in one row, where SalesResponse uses a SourceCount row for
    // each.
    struct Day {
        std::string date;
        std::int64_t local = 0;
        std::int64_t remote = 0;
        static Day fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const Day&) const = default;
    };

    std::string startDate;
    std::string endDate;
    std::vector<Day> days;

    static DailyTotalsResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const DailyTotalsResponse&) const = default;
};

}  // namespace mevo
