/*
 * Converts the receipt body and its reply between JSON and structs. Each fromJson fills its struct
 * by position in a braced return, so the reads must stand in the order the header declares the
 * members. Each toJson writes the same keys by name, which lets a written record be read back.
 */
#include "models/ReceiptRecords.h"

#include "models/WireRecord.h"

namespace mevo {

ReceiptData::ReceiptItem ReceiptData::ReceiptItem::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("name"), in.required<std::string>("price")};
}

nlohmann::json ReceiptData::ReceiptItem::toJson() const {
    return wire::ObjectWriter().required("name", name).required("price", price).take();
}

ReceiptData ReceiptData::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // The three amounts are all doubles: swapping two of these reads would still compile and put a
    // figure in the wrong field.
    return {in.identifier("orderId"),
            in.identifier("code"),
            in.required<std::string>("date"),
            in.required<std::string>("locationName"),
            in.boundedList<ReceiptItem>("items"),
            in.money("discount"),
            in.money("tax"),
            in.money("total"),
            in.required<std::string>("footer")};
}

nlohmann::json ReceiptData::toJson() const {
    // Texts where "" means none are written as well, because fromJson requires their keys.
    return wire::ObjectWriter()
        .required("orderId", orderId)
        .required("code", code)
        .required("date", date)
        .required("locationName", locationName)
        .required("items", items)
        .required("discount", discount)
        .required("tax", tax)
        .required("total", total)
        .required("footer", footer)
        .take();
}

ReceiptResponse ReceiptResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<bool>("success"), in.required<std::string>("message")};
}

nlohmann::json ReceiptResponse::toJson() const {
    return wire::ObjectWriter().required("success", success).required("message", message).take();
}

}  // namespace mevo
