#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo {

// Reply of GET /analytics/revenue/daily; the requested range is not echoed.
struct DailyRevenueResponse {
    struct Day {
        std::string date;
        std::int64_t orders = 0;
        double revenue = 0;
        static Day fromJson(const nlohmann::json& json);
        nlohmann::json toJson() const;
        bool operator==(const Day&) const = default;
    };

    std::vector<Day> days;

    static DailyRevenueResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const DailyRevenueResponse&) const = default;
};

// One element of GET /analytics/codes: a photo code's searches and orders that day.
struct TopCodeEntry {
    std::string code;
    std::int64_t searches = 0;
    std::int64_t orders = 0;

    static TopCodeEntry fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const TopCodeEntry&) const = default;
};

}  // namespace mevo
