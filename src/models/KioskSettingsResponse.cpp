/*
 * Converts the settings reply to and from a JSON object whose one member, "settings", holds a flat
 * map of string to string.
 */
#include "models/KioskSettingsResponse.h"

#include "models/WireRecord.h"

namespace mevo {

KioskSettingsResponse KioskSettingsResponse::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::map<std::string, std::string>>("settings")};
}

nlohmann::json KioskSettingsResponse::toJson() const {
    return wire::ObjectWriter().required("settings", settings).take();
}

}  // namespace mevo
