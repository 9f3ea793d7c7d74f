/*
 * Turns a heartbeat record into JSON and back, with the wire reader and writer handling the
 * members and a variant carrying the kind of each state value. Reading goes member by member and
 * throws at the first one that fails, so a half-filled record is never returned.
 */
#include "services/housekeeping/HeartbeatPayload.h"

#include "models/WireRecord.h"

namespace mevo {

HeartbeatStateValue HeartbeatStateValue::fromJson(const nlohmann::json& json) {
    if (json.is_boolean()) return {json.get<bool>()};
    if (json.is_number()) {
        // A number refused as a whole one, such as 2.5, comes out as HeartbeatStateError, the same
        // error as for a value of the wrong kind.
        try {
            return {wire::read<std::int64_t>(json)};
        } catch (const wire::ReadError&) {
            throw HeartbeatStateError();
        }
    }
    if (json.is_string()) return {json.get<std::string>()};
    throw HeartbeatStateError();
}

nlohmann::json HeartbeatStateValue::toJson() const {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

HeartbeatPayload HeartbeatPayload::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader reader(json);
    HeartbeatPayload payload;
    payload.eventcode = reader.required<std::string>("eventcode");
    payload.serial = reader.required<std::string>("serial");
    payload.app = reader.required<std::string>("app");
    payload.version = reader.required<std::string>("version");
    const auto state = reader.required<nlohmann::json>("state");
    if (!state.is_object()) throw wire::ReadError(wire::ReadError::Kind::wrongFormat, "state");
    // Read here rather than through the map reader, so a null value fails as a value of no
    // known kind, not as a missing one.
    for (const auto& [key, value] : state.items()) payload.state.emplace(key, HeartbeatStateValue::fromJson(value));
    return payload;
}

nlohmann::json HeartbeatPayload::toJson() const {
    // Starts as an object so that an empty state is written as {} and not as null, which fromJson
    // would refuse.
    auto stateJson = nlohmann::json::object();
    for (const auto& [key, value] : state) stateJson[key] = value.toJson();
    return wire::ObjectWriter()
        .required("eventcode", eventcode)
        .required("serial", serial)
        .required("app", app)
        .required("version", version)
        .required("state", stateJson)
        .take();
}

}  // namespace mevo
