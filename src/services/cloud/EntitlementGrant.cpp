/*
 * Turns queued grants and sent-history entries into JSON objects and back. The writers leave out
 * optional fields that are unset; the readers give absent or null fields a default or leave them
 * unset. A value of the wrong kind throws in the member helpers, and the two entry readers catch
 * that and return nothing, so one bad field costs the whole entry. decodeStoredGrants() relies on
 * this to keep the readable entries and count the others.
 */
#include "services/cloud/EntitlementGrant.h"

#include <stdexcept>

namespace mevo {
namespace {

template <typename T>
std::optional<T> member(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return std::nullopt;
    return it->get<T>();  // throws on the wrong kind: the entry is then unreadable
}

// Stricter than member<std::int64_t>(), which would cut 2.7 down to 2; here a fraction throws and
// the entry is unreadable.
std::optional<std::int64_t> integerMember(const nlohmann::json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return std::nullopt;
    if (!it->is_number_integer() && !it->is_number_unsigned()) throw std::invalid_argument("not an integer");
    return it->get<std::int64_t>();
}

std::optional<Clock::TimePoint> timeMember(const nlohmann::json& json, const char* key) {
    const auto seconds = member<double>(json, key);
    if (!seconds) return std::nullopt;
    return fromSecondsSinceReferenceDate(*seconds);
}

}  // namespace

nlohmann::json toJson(const EntitlementGrant& grant) {
    nlohmann::json json{{"code", grant.code},         {"count", grant.count},   {"quantity", grant.quantity},
                        {"ledgroId", grant.ledgroId}, {"account", grant.account}, {"locationId", grant.locationId},
                        {"sendStarted", grant.sendStarted}, {"refusals", grant.refusals}};
    // Unset fields get no key at all, so reading the object back leaves them unset.
    if (grant.plu) json["plu"] = *grant.plu;
    if (grant.breakdown) json["breakdown"] = *grant.breakdown;
    if (grant.refusal) json["refusal"] = *grant.refusal;
    if (grant.refusedAt) json["refusedAt"] = secondsSinceReferenceDate(*grant.refusedAt);
    return json;
}

std::optional<EntitlementGrant> grantFromJson(const nlohmann::json& json) {
    try {
        if (!json.is_object()) return std::nullopt;
        EntitlementGrant grant;
        const auto code = member<std::string>(json, "code");
        if (!code) return std::nullopt;
        grant.code = *code;
        grant.count = integerMember(json, "count").value_or(0);
        grant.plu = member<std::string>(json, "plu");
        grant.quantity = integerMember(json, "quantity").value_or(0);
        grant.breakdown = member<std::map<std::string, std::int64_t>>(json, "breakdown");
        grant.ledgroId = member<std::string>(json, "ledgroId").value_or("");
        grant.account = member<std::string>(json, "account").value_or("");
        grant.locationId = member<std::string>(json, "locationId").value_or("");
        grant.sendStarted = member<bool>(json, "sendStarted").value_or(false);
        grant.refusal = member<std::string>(json, "refusal");
        grant.refusedAt = timeMember(json, "refusedAt");
        // An entry with a refusal but no number counts as refused once, one without a refusal as
        // 0. `refusal` must therefore be read before this line.
        grant.refusals = integerMember(json, "refusals").value_or(grant.refusal ? 1 : 0);
        return grant;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

nlohmann::json toJson(const SentGrant& sent) {
    nlohmann::json json{{"code", sent.code}, {"count", sent.count}, {"sentAt", secondsSinceReferenceDate(sent.sentAt)}};
    if (sent.plu) json["plu"] = *sent.plu;
    if (sent.quantity) json["quantity"] = *sent.quantity;
    if (sent.ledgroId) json["ledgroId"] = *sent.ledgroId;
    return json;
}

std::optional<SentGrant> sentGrantFromJson(const nlohmann::json& json) {
    try {
        if (!json.is_object()) return std::nullopt;
        const auto code = member<std::string>(json, "code");
        const auto count = integerMember(json, "count");
        const auto sentAt = timeMember(json, "sentAt");
        // Unlike a queued grant, which needs only its code, a history entry has no defaults for
        // these three.
        if (!code || !count || !sentAt) return std::nullopt;
        // The values follow the order in which SentGrant declares its fields; a change there must
        // be made here too.
        return SentGrant{*code, *count, *sentAt, member<std::string>(json, "plu"), integerMember(json, "quantity"),
                         member<std::string>(json, "ledgroId")};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

DecodedGrants decodeStoredGrants(const std::optional<nlohmann::json>& stored) {
    DecodedGrants decoded;
    // No stored value is an empty queue, not a damaged one, so nothing counts as skipped.
    if (!stored) return decoded;
    nlohmann::json list;
    try {
        // A string is parsed as JSON text; any other value is taken as the list itself.
        list = stored->is_string() ? nlohmann::json::parse(stored->get<std::string>()) : *stored;
    } catch (const nlohmann::json::exception&) {
        decoded.skipped = 1;
        return decoded;
    }
    if (!list.is_array()) {
        decoded.skipped = 1;
        return decoded;
    }
    for (const auto& entry : list) {
        // The order is kept: of three entries with an unreadable second, the first and third
        // remain and `skipped` is 1.
        if (auto grant = grantFromJson(entry)) decoded.grants.push_back(std::move(*grant));
        else ++decoded.skipped;
    }
    return decoded;
}

}  // namespace mevo
