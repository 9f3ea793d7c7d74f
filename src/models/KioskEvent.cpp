/*
 * Converts one reported kiosk event between JSON and its record. Only eventType and kioskId are
 * required, and eventType is kept as the text it came in, with no list of known types to compare
 * against.
 */
#include "models/KioskEvent.h"

#include "models/WireRecord.h"

namespace mevo {

KioskEvent KioskEvent::fromJson(const nlohmann::json& json) {
    wire::ObjectReader in(json);
    // Filled in declaration order; neighbours such as tapX and tapY share a type, so a swapped
    // pair would compile and exchange them.
    return {in.required<std::string>("eventType"), in.identifier("kioskId"),
            in.optionalIdentifier("sessionId"),  in.optionalIdentifier("code"),
            in.optional<std::string>("imageId"),    in.optionalIdentifier("packageId"),
            in.optional<std::string>("pluCode"),    in.optional<std::string>("detail"),
            in.optional<double>("value"),           in.optional<double>("tapX"),
            in.optional<double>("tapY")};
}

nlohmann::json KioskEvent::toJson() const {
    return wire::ObjectWriter()
        .required("eventType", eventType)
        .required("kioskId", kioskId)
        .optional("sessionId", sessionId)
        .optional("code", code)
        .optional("imageId", imageId)
        .optional("packageId", packageId)
        .optional("pluCode", pluCode)
        .optional("detail", detail)
        .optional("value", value)
        .optional("tapX", tapX)
        .optional("tapY", tapY)
        .take();
}

}  // namespace mevo
