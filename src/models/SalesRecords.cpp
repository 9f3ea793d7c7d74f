/*
 * Maps the sales and daily totals replies to and from JSON, one fromJson and toJson pair for each
 * row type and for each reply. Reading goes through an ObjectReader into an aggregate filled by
 * position; writing chains named fields on an ObjectWriter and ends with take(). A key has to be
 * spelled the same in both halves of a pair, or a record written here could not be read back.
 */
#include "models/SalesRecords.h"

#include "models/WireRecord.h"

namespace mevo {

SalesResponse::KioskCount SalesResponse::KioskCount::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<std::string>("kiosk"), in.required<std::int64_t>("count")};
}

nlohmann::json SalesResponse::KioskCount::toJson() const {
    return wire::ObjectWriter().required("kiosk", kiosk).required("count", count).take();
}

SalesResponse::ProductCount SalesResponse::ProductCount::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // The two strings are told apart only by their place: plu comes first, then packageId, as the
    // struct declares them.
    return {in.required<std::string>("plu"), in.required<std::string>("packageId"), in.required<std::int64_t>("count")};
}

nlohmann::json SalesResponse::ProductCount::toJson() const {
    return wire::ObjectWriter().required("plu", plu).required("packageId", packageId).required("count", count).take();
}

SalesResponse::KioskProductCount SalesResponse::KioskProductCount::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Kiosk and plu are both strings, so the compiler would not notice them being exchanged here.
    return {in.required<std::string>("kiosk"), in.required<std::string>("plu"), in.required<std::int64_t>("count")};
}

nlohmann::json SalesResponse::KioskProductCount::toJson() const {
    return wire::ObjectWriter().required("kiosk", kiosk).required("plu", plu).required("count", count).take();
}

SalesResponse::SourceCount SalesResponse::SourceCount::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<std::string>("source"), in.required<std::int64_t>("count")};
}

nlohmann::json SalesResponse::SourceCount::toJson() const {
    return wire::ObjectWriter().required("source", source).required("count", count).take();
}

SalesResponse SalesResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // The four lists have different row types, so a list read in the wrong place fails to compile.
    // "totals" holds one count per source, not a single sum.
    return {in.required<std::string>("date"), in.required<std::vector<KioskCount>>("byKiosk"),
            in.required<std::vector<ProductCount>>("byProduct"),
            in.required<std::vector<KioskProductCount>>("byKioskAndProduct"),
            in.required<std::vector<SourceCount>>("totals")};
}

nlohmann::json SalesResponse::toJson() const {
    return wire::ObjectWriter()
        .required("date", date)
        .required("byKiosk", byKiosk)
        .required("byProduct", byProduct)
        .required("byKioskAndProduct", byKioskAndProduct)
        .required("totals", totals)
        .take();
}

DailyTotalsResponse::Day DailyTotalsResponse::Day::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Local before remote, as declared; both are 64-bit counts, and a swap would go unnoticed.
    return {in.required<std::string>("date"), in.required<std::int64_t>("local"), in.required<std::int64_t>("remote")};
}

nlohmann::json DailyTotalsResponse::Day::toJson() const {
    return wire::ObjectWriter().required("date", date).required("local", local).required("remote", remote).take();
}

DailyTotalsResponse DailyTotalsResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Start before end: both are plain strings and nothing here checks their order.
    return {in.required<std::string>("startDate"), in.required<std::string>("endDate"),
            in.required<std::vector<Day>>("days")};
}

nlohmann::json DailyTotalsResponse::toJson() const {
    return wire::ObjectWriter().required("startDate", startDate).required("endDate", endDate).required("days", days).take();
}

}  // namespace mevo
