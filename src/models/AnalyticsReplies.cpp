/*
 * Turns each analytics reply into JSON and back. A fromJson wraps the object in a
 * wire::ObjectReader and braces the values it reads straight into the struct, so they must stand
 * in the order the header declares the members. A toJson chains the same keys through a
 * wire::ObjectWriter and ends with take(), which yields the finished object. Rows and summaries
 * nested in a reply are read and written by naming their type, so a key changed in one direction
 * has to change in the other.
 */
#include "models/AnalyticsReplies.h"

#include "models/WireRecord.h"

namespace mevo {

using std::string;
using std::vector;

RevenueResponse::KioskRevenue RevenueResponse::KioskRevenue::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<string>("kiosk"), in.required<std::int64_t>("orders"), in.required<double>("revenue")};
}

nlohmann::json RevenueResponse::KioskRevenue::toJson() const {
    return wire::ObjectWriter().required("kiosk", kiosk).required("orders", orders).required("revenue", revenue).take();
}

RevenueResponse RevenueResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Inside this member, KioskRevenue means the nested row type, not the struct of the same name
    // at namespace level.
    return {in.required<RevenueSummary>("summary"), in.required<vector<KioskRevenue>>("byKiosk")};
}

nlohmann::json RevenueResponse::toJson() const {
    return wire::ObjectWriter().required("summary", summary).required("byKiosk", byKiosk).take();
}

TapHeatmapResponse TapHeatmapResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Of the three keys, screen alone is read as optional, matching the optional() call in toJson,
    // so a reply without a screen can be read back.
    return {in.required<string>("date"), in.optional<string>("screen"), in.required<vector<TapHeatmapEntry>>("taps")};
}

nlohmann::json TapHeatmapResponse::toJson() const {
    return wire::ObjectWriter().required("date", date).optional("screen", screen).required("taps", taps).take();
}

ScreenDwellResponse ScreenDwellResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<string>("date"), in.required<vector<ScreenDwellEntry>>("screens")};
}

nlohmann::json ScreenDwellResponse::toJson() const {
    return wire::ObjectWriter().required("date", date).required("screens", screens).take();
}

PackageDetailResponse PackageDetailResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<string>("date"), in.required<vector<PackageSummaryEntry>>("packages")};
}

nlohmann::json PackageDetailResponse::toJson() const {
    return wire::ObjectWriter().required("date", date).required("packages", packages).take();
}

BehaviorResponse BehaviorResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // The last two values are both doubles, so swapping them would still compile and would
    // silently exchange the two averages.
    return {in.required<vector<ScreenTimeStat>>("screenTimes"), in.required<CartBehaviorStat>("cartBehavior"),
            in.required<double>("avgScanToCheckout"), in.required<double>("avgScanCount")};
}

nlohmann::json BehaviorResponse::toJson() const {
    return wire::ObjectWriter()
        .required("screenTimes", screenTimes)
        .required("cartBehavior", cartBehavior)
        .required("avgScanToCheckout", avgScanToCheckout)
        .required("avgScanCount", avgScanCount)
        .take();
}

}  // namespace mevo
