/*
 * Turns job rows and their line items into JSON and back, and works out two display texts. Both
 * writers build their object in toOrderedJson, and toJson only converts that result, so a new
 * field goes into one writer and into fromJson. The key literals stand in both directions and have
 * to match.
 */
#include "models/JobHistoryRecords.h"

#include <algorithm>

#include "models/RemoteDestination.h"
#include "models/WireRecord.h"

namespace mevo {

JobRecord JobRecord::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Filled by position, so the order has to follow the declaration: kioskId and source are both
    // texts, and swapping them would compile.
    return {in.required<std::string>("jobId"),
            in.optional<std::string>("orderId"),
            in.required<std::string>("code"),
            in.required<std::string>("kioskId"),
            in.required<std::string>("source"),
            in.required<std::string>("status"),
            in.required<std::string>("createdAt"),
            in.optional<std::string>("completedAt"),
            in.optional<std::string>("remoteRoute"),
            in.optional<std::string>("remoteAccount"),
            in.optional<std::string>("remoteLocation"),
            in.optional<std::string>("remoteShipAddress"),
            in.optional<std::string>("remoteCustomerName"),
            in.optional<std::string>("remoteCustomerPhone"),
            in.optional<std::string>("remoteCustomerEmail"),
            in.optional<std::string>("remoteTable")};
}

// The conversion keeps the values but not their order: nlohmann::json sorts its keys, which puts
// "code" before "jobId".
nlohmann::json JobRecord::toJson() const { return toOrderedJson(); }

nlohmann::ordered_json JobRecord::toOrderedJson() const {
    // Text fields only, so nothing here can fail encoding. `route` is derived from
    // remoteRoute and never written.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // An absent value leaves its key out instead of writing null; a present but empty text is
    // still written.
    const auto optional = [&out](const char* key, const std::optional<std::string>& value) {
        if (value) out[key] = *value;
    };
    // ordered_json keeps insertion order, so moving one of these statements changes the order of
    // keys in the reply.
    out["jobId"] = jobId;
    optional("orderId", orderId);
    out["code"] = code;
    out["kioskId"] = kioskId;
    out["source"] = source;
    out["status"] = status;
    out["createdAt"] = createdAt;
    optional("completedAt", completedAt);
    optional("remoteRoute", remoteRoute);
    optional("remoteAccount", remoteAccount);
    optional("remoteLocation", remoteLocation);
    optional("remoteShipAddress", remoteShipAddress);
    optional("remoteCustomerName", remoteCustomerName);
    optional("remoteCustomerPhone", remoteCustomerPhone);
    optional("remoteCustomerEmail", remoteCustomerEmail);
    optional("remoteTable", remoteTable);
    return out;
}

JobItemRecord JobItemRecord::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("packageId"), in.required<std::string>("pluCode"),
            in.required<std::string>("templatePath"), in.required<std::string>("imagePath"),
            in.required<std::int64_t>("quantity")};
}

nlohmann::json JobItemRecord::toJson() const { return toOrderedJson(); }

nlohmann::ordered_json JobItemRecord::toOrderedJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["packageId"] = packageId;
    out["pluCode"] = pluCode;
    out["templatePath"] = templatePath;
    out["imagePath"] = imagePath;
    out["quantity"] = quantity;
    return out;
}

std::optional<std::string> JobRecord::destination() const {
    return accountLocationLine(remoteAccount, remoteLocation);
}

// For "a  bc" the first piece ends at 1, the next starts at 3 past both blanks, and "bc" is
// returned. Only the space character separates pieces.
std::string timeOfDayPart(std::string_view text) {
    std::size_t pieces = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        // The last piece has no space after it: find gives npos, which min turns into the text's
        // length.
        const auto end = std::min(text.find(' ', start), text.size());
        if (++pieces == 2) return std::string(text.substr(start, end - start));
        at = end;
    }
    return std::string(text);
}

}  // namespace mevo
