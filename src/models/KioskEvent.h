#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace mevo {

// One interaction a kiosk reports (POST /events, singly or as an array). Events of a type the
// system gives no meaning to are stored all the same.
struct KioskEvent {
    std::string eventType;
    std::string kioskId;
    std::optional<std::string> sessionId;
    std::optional<std::string> code;
    std::optional<std::string> imageId;
    std::optional<std::string> packageId;
    std::optional<std::string> pluCode;
    std::optional<std::string> detail;
    std::optional<double> value;
    std::optional<double> tapX;  // 0.0 to 1.0 of the screen width
    std::optional<double> tapY;  // 0.0 to 1.0 of the screen height

    static KioskEvent fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const KioskEvent&) const = default;
};

}  // namespace mevo
