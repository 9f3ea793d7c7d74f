#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "models/KioskCommand.h"

namespace mevo {

// The server's answer to a session report, a screenshot and a command long poll. `success`
// is always true: a refused request gets an error object instead.
struct KioskSessionAck {
    bool success = true;
    std::optional<KioskCommand> command;
    std::optional<std::string> settingsVersion;  // 8 hex digits fingerprinting the fleet settings
    std::optional<std::int64_t> mirrorIntervalMs;

    static KioskSessionAck fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const KioskSessionAck&) const = default;
};

}  // namespace mevo
