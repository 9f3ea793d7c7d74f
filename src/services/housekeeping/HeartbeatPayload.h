#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace mevo {

// A state value that does not read as text, a whole number or a flag.
class HeartbeatStateError : public std::runtime_error {
public:
    HeartbeatStateError() : std::runtime_error("Unexpected heartbeat state value") {}
};

// One named state value: written as the bare JSON value. Reading tries a flag, then a whole
// number (2.0 is one, 2.5 is not), then text.
struct HeartbeatStateValue {
    std::variant<std::string, std::int64_t, bool> value;

    static HeartbeatStateValue fromJson(const nlohmann::json& json);  // throws HeartbeatStateError
    nlohmann::json toJson() const;
    bool operator==(const HeartbeatStateValue&) const = default;
};

// What one heartbeat tells the monitoring endpoint; member names are the JSON names.
struct HeartbeatPayload {
    std::string eventcode;
    std::string serial;
    std::string app;
    std::string version;
    std::map<std::string, HeartbeatStateValue> state;

    // Throws wire::ReadError, or HeartbeatStateError for a state value of no known kind.
    static HeartbeatPayload fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const HeartbeatPayload&) const = default;
};

}  // namespace mevo
