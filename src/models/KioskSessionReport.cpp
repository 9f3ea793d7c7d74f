#include "models/KioskSessionReport.h"

#include "models/WireRecord.h"

namespace mevo {

KioskSessionItem KioskSessionItem::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("name"), in.required<std::int64_t>("quantity"), in.required<double>("price")};
}

nlohmann::json KioskSessionItem::toJson() const {
    return wire::ObjectWriter().required("name", name).required("quantity", quantity).required("price", price).take();
}

KioskSessionReport KioskSessionReport::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("kioskId"), in.optional<std::string>("code"), in.required<std::string>("screen"),
            in.required<std::vector<KioskSessionItem>>("items"), in.required<double>("total")};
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
