/*
 * Turns a JSON reply into a TillwaveOutcome in one pass: a missing or unreadable status rejects
 * the whole reply, while a missing detail just stays empty.
 */
#include "services/payments/TillwaveReply.h"

#include "models/WireRecord.h"

namespace mevo {

namespace {

std::optional<std::string> textMember(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    // Only JSON strings count: a last4 sent as the number 4242 is treated as absent.
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> mapTillwaveStatus(std::string_view status) {
    if (status == "succeeded") return "paid";
    if (status == "customer_canceled") return "cancelled";
    if (status == "failed") return "declined";
    if (status == "error") return "error";
    return std::nullopt;
}

std::optional<TillwaveOutcome> parseTillwaveReply(std::string_view body) {
    nlohmann::json json;
    try {
        json = wire::parseBody(body);
    } catch (const wire::ReadError&) {
        return std::nullopt;
    }
    if (!json.is_object()) return std::nullopt;
    const auto status = textMember(json, "status");
    if (!status) return std::nullopt;

    TillwaveOutcome outcome;
    outcome.rawStatus = *status;
    // An unknown word leaves this empty but is kept in rawStatus, which lets the bridge log it and
    // hold the payment pending.
    outcome.status = mapTillwaveStatus(*status);
    // The first text wins even when it is then dropped: "payintent" "none" hides "pi".
    auto pi = textMember(json, "payintent");
    if (!pi) pi = textMember(json, "pi");
    if (pi && (pi->empty() || *pi == "none")) pi.reset();
    outcome.pi = pi;
    outcome.txn = nonEmpty(textMember(json, "auth"));
    auto brand = textMember(json, "card");
    // The fallback needs "card" to be absent or not a text; an empty "card" beside "cardType"
    // "visa" gives no brand.
    if (!brand) brand = textMember(json, "cardType");
    outcome.brand = nonEmpty(brand);
    outcome.last4 = nonEmpty(textMember(json, "last4"));
    // Unlike the card details, an empty message is kept as empty text.
    outcome.message = textMember(json, "message");
    return outcome;
}

}  // namespace mevo
