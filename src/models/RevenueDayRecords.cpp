/*
 * Maps the daily revenue reply and the per-code counts to and from JSON. Each fromJson fills its
 * struct by position while toJson names its fields, so the order of the reads must follow the
 * order of the members in the header.
 */
#include "models/RevenueDayRecords.h"

#include "models/WireRecord.h"

namespace mevo {

DailyRevenueResponse::Day DailyRevenueResponse::Day::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<std::string>("date"), in.required<std::int64_t>("orders"), in.required<double>("revenue")};
}

nlohmann::json DailyRevenueResponse::Day::toJson() const {
    return wire::ObjectWriter().required("date", date).required("orders", orders).required("revenue", revenue).take();
}

DailyRevenueResponse DailyRevenueResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<std::vector<Day>>("days")};
}

nlohmann::json DailyRevenueResponse::toJson() const { return wire::ObjectWriter().required("days", days).take(); }

TopCodeEntry TopCodeEntry::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Searches and orders have the same type, so swapping these two reads would still compile and
    // silently exchange the counts.
    return {in.required<std::string>("code"), in.required<std::int64_t>("searches"), in.required<std::int64_t>("orders")};
}

nlohmann::json TopCodeEntry::toJson() const {
    return wire::ObjectWriter().required("code", code).required("searches", searches).required("orders", orders).take();
}

}  // namespace mevo
