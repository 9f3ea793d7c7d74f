/*
 * Reads and writes a kiosk command by its three keys, without checking that the type is known or
 * comes with the field it needs.
 */
#include "models/KioskCommand.h"

#include "models/WireRecord.h"

namespace mevo {

KioskCommand KioskCommand::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<std::string>("type"), in.optional<std::string>("code"),
            in.optional<std::map<std::string, std::string>>("settings")};
}

nlohmann::json KioskCommand::toJson() const {
    return wire::ObjectWriter().required("type", type).optional("code", code).optional("settings", settings).take();
}

}  // namespace mevo
