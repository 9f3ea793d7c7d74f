/*
 * Reads and writes the bodies of the pairing and card payment calls, and holds the small rules
 * that turn a request's money and currency into what a payment session keeps. A start request
 * arrives as currency units in doubles; toCents makes the amount whole cents, and taxCentsFor then
 * needs that cents figure as its upper limit.
 */
#include "models/PaymentRecords.h"

#include <algorithm>
#include <cmath>

#include "models/WireRecord.h"

namespace mevo {

namespace {

// The optional counterpart of money(): an absent value passes as absent, while a present one must
// be sane money or the read fails, naming the key. This keeps the later conversion to cents within
// range.
std::optional<double> optionalMoney(const wire::ObjectReader& in, const char* key) {
    auto value = in.optional<double>(key);
    if (value && !wire::isSaneMoney(*value)) throw wire::ReadError(wire::ReadError::Kind::wrongFormat, key);
    return value;
}

}  // namespace

PairRequest PairRequest::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.identifier("code"), in.optionalIdentifier("kioskId")};
}

nlohmann::json PairRequest::toJson() const {
    return wire::ObjectWriter().required("code", code).optional("kioskId", kioskId).take();
}

PairResponse PairResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("token")};
}

nlohmann::json PairResponse::toJson() const { return wire::ObjectWriter().required("token", token).take(); }

PaymentItem PaymentItem::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    PaymentItem item;
    item.itemID = in.identifier("itemID");
    item.desc = in.required<std::string>("desc");
    item.qty = in.required<std::int64_t>("qty");
    item.unitPrice = in.money("unitPrice");
    item.taxable = in.required<bool>("taxable");
    return item;
}

nlohmann::json PaymentItem::toJson() const {
    return wire::ObjectWriter()
        .required("itemID", itemID)
        .required("desc", desc)
        .required("qty", qty)
        .required("unitPrice", unitPrice)
        .required("taxable", taxable)
        .take();
}

PaymentStartRequest PaymentStartRequest::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    PaymentStartRequest request;
    request.kioskId = in.identifier("kioskId");
    request.code = in.optionalIdentifier("code");
    request.amount = in.money("amount");
    request.tax = optionalMoney(in, "tax");
    request.currency = in.optionalIdentifier("currency");
    // Asking for the raw value first only tests whether the list is there; boundedList then does
    // the real read. An absent list therefore stays absent and does not become an empty one.
    if (in.optional<nlohmann::json>("items")) request.items = in.boundedList<PaymentItem>("items");
    return request;
}

nlohmann::json PaymentStartRequest::toJson() const {
    return wire::ObjectWriter()
        .required("kioskId", kioskId)
        .optional("code", code)
        .required("amount", amount)
        .optional("tax", tax)
        .optional("currency", currency)
        .optional("items", items)
        .take();
}

PaymentStatusResponse PaymentStatusResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    PaymentStatusResponse response;
    response.ref = in.required<std::string>("ref");
    response.status = in.required<std::string>("status");
    response.amount = in.required<double>("amount");
    response.message = in.optional<std::string>("message");
    response.brand = in.optional<std::string>("brand");
    response.last4 = in.optional<std::string>("last4");
    return response;
}

nlohmann::json PaymentStatusResponse::toJson() const {
    return wire::ObjectWriter()
        .required("ref", ref)
        .required("status", status)
        .required("amount", amount)
        .optional("message", message)
        .optional("brand", brand)
        .optional("last4", last4)
        .take();
}

// Rounding comes before the cast because the cast alone cuts off: 0.29 * 100 is 28.999999999999996
// as a double, which would become 28 cents and not 29.
std::int64_t toCents(double amount) { return static_cast<std::int64_t>(std::round(amount * 100.0)); }

std::int64_t taxCentsFor(const std::optional<double>& tax, std::int64_t amountCents) {
    if (!tax) return 0;
    // The inner max keeps the upper limit from falling below 0, as std::clamp is undefined when
    // its limits cross. With an amount of 1000 cents, a tax of 12.00 gives 1200 and is cut to
    // 1000, and -0.50 gives 0.
    return std::clamp<std::int64_t>(toCents(*tax), 0, std::max<std::int64_t>(amountCents, 0));
}

// Only an absent currency becomes "usd"; a present but empty one stays empty. Bytes outside A to Z
// pass through, so the result does not depend on the locale.
std::string currencyCodeFor(const std::optional<std::string>& currency) {
    std::string code = currency.value_or("usd");
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return code;
}

}  // namespace mevo
