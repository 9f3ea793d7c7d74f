/*
 * Converts the session acknowledgement between JSON and its record. Only success is required;
 * command, settings version and mirror interval are independent of each other, so a reply may
 * carry one without the rest.
 */
#include "models/KioskSessionAck.h"

#include "models/WireRecord.h"

namespace mevo {

KioskSessionAck KioskSessionAck::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    return {in.required<bool>("success"), in.optional<KioskCommand>("command"),
            in.optional<std::string>("settingsVersion"), in.optional<std::int64_t>("mirrorIntervalMs")};
}

nlohmann::json KioskSessionAck::toJson() const {
    return wire::ObjectWriter()
        .required("success", success)
        .optional("command", command)
        .optional("settingsVersion", settingsVersion)
        .optional("mirrorIntervalMs", mirrorIntervalMs)
        .take();
}

}  // namespace mevo
