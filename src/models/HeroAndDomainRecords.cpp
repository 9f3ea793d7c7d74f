/*
 * Converts the bodies and replies about e-mail domain hits and hero images between structs and
 * JSON. The records only carry values: sorting the domains and applying a hero choice are not done
 * here.
 */
#include "models/HeroAndDomainRecords.h"

#include "models/WireRecord.h"

namespace mevo {

DomainHitRequest DomainHitRequest::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<std::string>("domain")};
}

nlohmann::json DomainHitRequest::toJson() const { return wire::ObjectWriter().required("domain", domain).take(); }

DomainHitResponse DomainHitResponse::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    return {in.required<std::vector<std::string>>("sortedDomains")};
}

nlohmann::json DomainHitResponse::toJson() const {
    return wire::ObjectWriter().required("sortedDomains", sortedDomains).take();
}

HeroOverrideRequest HeroOverrideRequest::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // The imageId has to stay optional on reading, because a request without one is how the choice
    // is cleared.
    return {in.identifier("code"), in.optional<std::string>("imageId")};
}

nlohmann::json HeroOverrideRequest::toJson() const {
    return wire::ObjectWriter().required("code", code).optional("imageId", imageId).take();
}

VideoHeroRequest VideoHeroRequest::fromJson(const nlohmann::json& json) {
    const wire::ObjectReader in(json);
    // The image is taken as plain text and is neither decoded nor checked here. It sits between
    // two identifier reads, in the order of the struct's members.
    return {in.identifier("code"), in.required<std::string>("image"), in.optionalIdentifier("kioskId")};
}

nlohmann::json VideoHeroRequest::toJson() const {
    return wire::ObjectWriter().required("code", code).required("image", image).optional("kioskId", kioskId).take();
}

}  // namespace mevo
