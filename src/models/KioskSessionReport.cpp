/*
 * Converts a kiosk's session report and the cart items nested in it between JSON and records. The
 * total is taken as reported: nothing here adds up the items or compares the two.
 */
#include "models/KioskSessionReport.h"

#include "models/WireRecord.h"

namespace mevo {

KioskSessionItem KioskSessionItem::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("name"), in.required<std::int64_t>("quantity"), in.money("price")};
}

nlohmann::json KioskSessionItem::toJson() const {
    return wire::ObjectWriter().required("name", name).required("quantity", quantity).required("price", price).take();
}

KioskSessionReport KioskSessionReport::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Only code may be absent; an empty cart still needs its items key. The order follows the
    // declaration, as the values are matched by position.
    return {in.identifier("kioskId"), in.optionalIdentifier("code"), in.required<std::string>("screen"),
            in.required<std::vector<KioskSessionItem>>("items"), in.money("total")};
}

nlohmann::json KioskSessionReport::toJson() const {
    return wire::ObjectWriter()
        .required("kioskId", kioskId)
        .optional("code", code)
        .required("screen", screen)
        .required("items", items)
        .required("total", total)
        .take();
}

}  // namespace mevo
