/*
 * Converts the analytics result records to and from JSON. Each fromJson wraps the object in a
 * reader and fills the struct by position, while each toJson chains one call per key and ends with
 * take(). Keys equal the member names, and both functions of a record must use the same ones. The
 * conversions share no state and do not calculate: averages and totals pass through as given.
 */
#include "models/AnalyticsRecords.h"

#include "models/WireRecord.h"

namespace mevo {

using std::int64_t;
using std::string;

TapHeatmapEntry TapHeatmapEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The braces fill members in declaration order, not by key. Swapping avgX and avgY here would
    // still compile and would exchange the coordinates.
    return {in.required<string>("screen"), in.required<string>("label"), in.required<double>("avgX"),
            in.required<double>("avgY"), in.required<int64_t>("tapCount")};
}

nlohmann::json TapHeatmapEntry::toJson() const {
    // nlohmann::json keeps object keys sorted, so the order of this chain does not show in the
    // output: avgX comes out ahead of screen.
    return wire::ObjectWriter()
        .required("screen", screen)
        .required("label", label)
        .required("avgX", avgX)
        .required("avgY", avgY)
        .required("tapCount", tapCount)
        .take();
}

ScreenDwellEntry ScreenDwellEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The mean comes before the minimum and maximum, as in the struct. All three are doubles, so
    // the compiler would not notice another order.
    return {in.required<string>("screen"), in.required<double>("avgDwellMs"), in.required<double>("minDwellMs"),
            in.required<double>("maxDwellMs"), in.required<int64_t>("visitCount")};
}

nlohmann::json ScreenDwellEntry::toJson() const {
    return wire::ObjectWriter()
        .required("screen", screen)
        .required("avgDwellMs", avgDwellMs)
        .required("minDwellMs", minDwellMs)
        .required("maxDwellMs", maxDwellMs)
        .required("visitCount", visitCount)
        .take();
}

PackageSummaryEntry PackageSummaryEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The code precedes the name, and the quantity precedes the order count; within each pair the
    // types match, so position alone tells them apart.
    return {in.required<string>("pluCode"), in.required<string>("name"), in.required<int64_t>("totalQty"),
            in.required<int64_t>("orderCount"), in.required<double>("revenue")};
}

nlohmann::json PackageSummaryEntry::toJson() const {
    return wire::ObjectWriter()
        .required("pluCode", pluCode)
        .required("name", name)
        .required("totalQty", totalQty)
        .required("orderCount", orderCount)
        .required("revenue", revenue)
        .take();
}

FeatureAdoptionResult FeatureAdoptionResult::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Six counts of one type follow the date. A member added at the end of the struct but not here
    // would still compile and keep its default of 0, so extend this list and toJson together.
    return {in.required<string>("date"),
            in.required<int64_t>("bgRemovalSessions"),
            in.required<int64_t>("overlaySessions"),
            in.required<int64_t>("templateSwitchSessions"),
            in.required<int64_t>("nudgeShownSessions"),
            in.required<int64_t>("nudgeAcceptedSessions"),
            in.required<int64_t>("totalSessions")};
}

nlohmann::json FeatureAdoptionResult::toJson() const {
    return wire::ObjectWriter()
        .required("date", date)
        .required("bgRemovalSessions", bgRemovalSessions)
        .required("overlaySessions", overlaySessions)
        .required("templateSwitchSessions", templateSwitchSessions)
        .required("nudgeShownSessions", nudgeShownSessions)
        .required("nudgeAcceptedSessions", nudgeAcceptedSessions)
        .required("totalSessions", totalSessions)
        .take();
}

ConversionFunnel ConversionFunnel::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Read across each row, not down the columns: searches, imageViews, addToCarts,
    // checkoutStarts, checkoutCompletes, checkoutAbandons. Each step is its own count; none is
    // derived from another.
    return {in.required<int64_t>("searches"),       in.required<int64_t>("imageViews"),
            in.required<int64_t>("addToCarts"),     in.required<int64_t>("checkoutStarts"),
            in.required<int64_t>("checkoutCompletes"), in.required<int64_t>("checkoutAbandons")};
}

nlohmann::json ConversionFunnel::toJson() const {
    return wire::ObjectWriter()
        .required("searches", searches)
        .required("imageViews", imageViews)
        .required("addToCarts", addToCarts)
        .required("checkoutStarts", checkoutStarts)
        .required("checkoutCompletes", checkoutCompletes)
        .required("checkoutAbandons", checkoutAbandons)
        .take();
}

CodeActivity CodeActivity::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Also ordered across the rows. Revenue, a double, sits between the orders and sessions
    // counts; moving it would put a double in an integer member, which brace initialization
    // rejects as narrowing.
    return {in.required<string>("code"),          in.required<int64_t>("searches"),
            in.required<int64_t>("imageViews"),   in.required<int64_t>("templateViews"),
            in.required<int64_t>("addToCarts"),   in.required<int64_t>("removedFromCarts"),
            in.required<int64_t>("orders"),       in.required<double>("revenue"),
            in.required<int64_t>("sessions"),     in.required<double>("avgSessionDuration")};
}

nlohmann::json CodeActivity::toJson() const {
    return wire::ObjectWriter()
        .required("code", code)
        .required("searches", searches)
        .required("imageViews", imageViews)
        .required("templateViews", templateViews)
        .required("addToCarts", addToCarts)
        .required("removedFromCarts", removedFromCarts)
        .required("orders", orders)
        .required("revenue", revenue)
        .required("sessions", sessions)
        .required("avgSessionDuration", avgSessionDuration)
        .take();
}

SessionSummary SessionSummary::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The total and the three outcome counts are read separately. A total of 10 with 4 purchased,
    // 3 abandoned and 2 browsing is kept as sent, with no adjustment for the difference.
    return {in.required<int64_t>("totalSessions"), in.required<double>("avgDuration"),
            in.required<int64_t>("purchased"),     in.required<int64_t>("abandoned"),
            in.required<int64_t>("browsing"),      in.required<double>("avgImagesViewed"),
            in.required<double>("avgItemsAdded"),  in.required<double>("avgScanCount"),
            in.required<double>("avgScanToCheckout")};
}

nlohmann::json SessionSummary::toJson() const {
    // A field missing from this chain would still compile, but fromJson requires its key, so the
    // record could no longer be read back.
    return wire::ObjectWriter()
        .required("totalSessions", totalSessions)
        .required("avgDuration", avgDuration)
        .required("purchased", purchased)
        .required("abandoned", abandoned)
        .required("browsing", browsing)
        .required("avgImagesViewed", avgImagesViewed)
        .required("avgItemsAdded", avgItemsAdded)
        .required("avgScanCount", avgScanCount)
        .required("avgScanToCheckout", avgScanToCheckout)
        .take();
}

RevenueSummary RevenueSummary::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // avgOrderValue is taken from its key, not worked out: 4 orders with a revenue of 100.0 and an
    // average of 30.0 keep the 30.0. The last three are discount, tax and subtotal, in that order.
    return {in.required<int64_t>("orderCount"),   in.required<double>("revenue"),
            in.required<double>("avgOrderValue"), in.required<double>("totalDiscount"),
            in.required<double>("totalTax"),      in.required<double>("subtotal")};
}

nlohmann::json RevenueSummary::toJson() const {
    return wire::ObjectWriter()
        .required("orderCount", orderCount)
        .required("revenue", revenue)
        .required("avgOrderValue", avgOrderValue)
        .required("totalDiscount", totalDiscount)
        .required("totalTax", totalTax)
        .required("subtotal", subtotal)
        .take();
}

ScreenTimeStat ScreenTimeStat::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Visits and mean differ in type, so swapping them would not compile: braces allow no implicit
    // conversion between a run-time int64_t and a double.
    return {in.required<string>("screen"), in.required<int64_t>("visits"), in.required<double>("avgMs")};
}

nlohmann::json ScreenTimeStat::toJson() const {
    return wire::ObjectWriter().required("screen", screen).required("visits", visits).required("avgMs", avgMs).take();
}

CartBehaviorStat CartBehaviorStat::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Session counts come first, then change counts, and within them the decrease is first in one
    // pair and last in the other. Values 1, 2, 5 and 3 mean 1 session with a decrease, 2 with a
    // change, 5 changes and 3 decreases.
    return {in.required<int64_t>("sessionsWithDecrease"), in.required<int64_t>("sessionsWithChange"),
            in.required<int64_t>("totalChanges"), in.required<int64_t>("decreases")};
}

nlohmann::json CartBehaviorStat::toJson() const {
    return wire::ObjectWriter()
        .required("sessionsWithDecrease", sessionsWithDecrease)
        .required("sessionsWithChange", sessionsWithChange)
        .required("totalChanges", totalChanges)
        .required("decreases", decreases)
        .take();
}

EmailInsight EmailInsight::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Purchases and average order alternate, first with an email and then without; the two session
    // counts close the list. For example 3, 42.5, 5, 30.0, 8, 12 gives withEmailAvgOrder 42.5 and
    // noEmailSessions 12.
    return {in.required<int64_t>("withEmailPurchased"), in.required<double>("withEmailAvgOrder"),
            in.required<int64_t>("noEmailPurchased"),   in.required<double>("noEmailAvgOrder"),
            in.required<int64_t>("withEmailSessions"),  in.required<int64_t>("noEmailSessions")};
}

nlohmann::json EmailInsight::toJson() const {
    // Both groups are written in full even when one is empty, so a day without emails still
    // carries the three withEmail keys, at their zero defaults.
    return wire::ObjectWriter()
        .required("withEmailPurchased", withEmailPurchased)
        .required("withEmailAvgOrder", withEmailAvgOrder)
        .required("noEmailPurchased", noEmailPurchased)
        .required("noEmailAvgOrder", noEmailAvgOrder)
        .required("withEmailSessions", withEmailSessions)
        .required("noEmailSessions", noEmailSessions)
        .take();
}

}  // namespace mevo
