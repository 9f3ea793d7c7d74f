/*
 * Converts what guests leave under a photo code between structs and JSON. Photo codes and kiosk
 * ids are read with the reader's identifier calls and the other fields with its typed ones, while
 * writing passes all of them by plain key and value.
 */
#include "models/GuestRecords.h"

#include "models/WireRecord.h"

namespace mevo {

using std::string;

FreePrintResponse FreePrintResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.identifier("code"), in.required<std::int64_t>("count")};
}

nlohmann::json FreePrintResponse::toJson() const {
    return wire::ObjectWriter().required("code", code).required("count", count).take();
}

FreePrintClaim FreePrintClaim::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // A missing kioskId is not replaced with "Unknown" here, so code that stores the claim has to
    // supply that text.
    return {in.identifier("code"), in.required<std::int64_t>("count"), in.optionalIdentifier("kioskId")};
}

nlohmann::json FreePrintClaim::toJson() const {
    return wire::ObjectWriter().required("code", code).required("count", count).optional("kioskId", kioskId).take();
}

FavoritesPayload FavoritesPayload::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.identifier("code"), in.required<std::vector<string>>("imageIds")};
}

nlohmann::json FavoritesPayload::toJson() const {
    return wire::ObjectWriter().required("code", code).required("imageIds", imageIds).take();
}

ContactSubmission ContactSubmission::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // Email, phone and name have the same type and are filled by position, so a changed order
    // would put values in the wrong member without a compile error. The optIn flag stays optional
    // here and is not turned into false.
    return {in.identifier("code"),  in.optional<string>("email"), in.optional<string>("phone"),
            in.optional<string>("name"),  in.optional<bool>("optIn"),   in.optionalIdentifier("kioskId")};
}

nlohmann::json ContactSubmission::toJson() const {
    return wire::ObjectWriter()
        .required("code", code)
        .optional("email", email)
        .optional("phone", phone)
        .optional("name", name)
        .optional("optIn", optIn)
        .optional("kioskId", kioskId)
        .take();
}

}  // namespace mevo
