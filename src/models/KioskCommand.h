#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace mevo {

// One instruction for one kiosk. The server never interprets it: it stores and delivers it
// (KioskCommandCenter). Types in use: "applySettings" (with `settings`), "relaunch",
// "returnToIdle", "mirrorFast", "startCode" and "pickHero" (both with `code`).
struct KioskCommand {
    std::string type;
    std::optional<std::string> code;
    std::optional<std::map<std::string, std::string>> settings;

    static KioskCommand fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const KioskCommand&) const = default;
};

}  // namespace mevo
