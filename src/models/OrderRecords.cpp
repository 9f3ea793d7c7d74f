/*
 * Carries an order between JSON and memory in both directions. A request holds its lines, each
 * with its photo edits and layer offsets, and may hold a money summary; the response lists the
 * jobs written. Nothing is caught here, so one bad member in a nested record fails the whole read.
 * Each key is spelled once in fromJson and once in toJson, and the two must agree.
 */
#include "models/OrderRecords.h"

#include "models/WireRecord.h"

namespace mevo {

// Edits and layerOverrides are required even for an untouched photo, so such a line still sends
// full edits and an empty object of overrides. An absent logoEnabled stays distinct from false.
OrderItem OrderItem::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    OrderItem item;
    item.packageId = in.identifier("packageId");
    item.imageId = in.required<std::string>("imageId");
    item.edits = in.required<PhotoEdits>("edits");
    item.layerOverrides = in.required<std::map<std::string, LayerOffset>>("layerOverrides");
    item.logoEnabled = in.optional<bool>("logoEnabled");
    item.templatePath = in.optionalIdentifier("templatePath");
    return item;
}

nlohmann::json OrderItem::toJson() const {
    return wire::ObjectWriter()
        .required("packageId", packageId)
        .required("imageId", imageId)
        .required("edits", edits)
        .required("layerOverrides", layerOverrides)
        .optional("logoEnabled", logoEnabled)
        .optional("templatePath", templatePath)
        .take();
}

// The four amounts are each read through money(), but their sum is not checked: a total that does
// not equal subtotal less discount plus tax is still read.
OrderInfo OrderInfo::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    OrderInfo info;
    info.subtotal = in.money("subtotal");
    info.discount = in.money("discount");
    info.tax = in.money("tax");
    info.total = in.money("total");
    info.promoCode = in.optional<std::string>("promoCode");
    info.paymentMethod = in.required<std::string>("paymentMethod");
    return info;
}

nlohmann::json OrderInfo::toJson() const {
    return wire::ObjectWriter()
        .required("subtotal", subtotal)
        .required("discount", discount)
        .required("tax", tax)
        .required("total", total)
        .optional("promoCode", promoCode)
        .required("paymentMethod", paymentMethod)
        .take();
}

OrderRequest OrderRequest::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    OrderRequest request;
    request.code = in.identifier("code");
    // The lines come from the kiosk and go through boundedList, unlike the plain vector of jobs in
    // the response.
    request.items = in.boundedList<OrderItem>("items");
    // The summary may be left out, but once present it needs its four amounts and the payment
    // method.
    request.orderInfo = in.optional<OrderInfo>("orderInfo");
    request.kioskId = in.optionalIdentifier("kioskId");
    return request;
}

nlohmann::json OrderRequest::toJson() const {
    return wire::ObjectWriter()
        .required("code", code)
        .required("items", items)
        .optional("orderInfo", orderInfo)
        .optional("kioskId", kioskId)
        .take();
}

// Both members are strings filled by position, so the order here must follow the struct: jobId
// first, then packageId.
OrderJobEntry OrderJobEntry::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("jobId"), in.required<std::string>("packageId")};
}

nlohmann::json OrderJobEntry::toJson() const {
    return wire::ObjectWriter().required("jobId", jobId).required("packageId", packageId).take();
}

OrderResponse OrderResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<bool>("success"), in.required<std::string>("orderId"),
            in.required<std::vector<OrderJobEntry>>("jobs")};
}

nlohmann::json OrderResponse::toJson() const {
    return wire::ObjectWriter()
        .required("success", success)
        .required("orderId", orderId)
        .required("jobs", jobs)
        .take();
}

}  // namespace mevo
