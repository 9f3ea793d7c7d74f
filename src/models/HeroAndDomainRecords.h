#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo {

// Body of POST /domain-hit.
struct DomainHitRequest {
    std::string domain;

    static DomainHitRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const DomainHitRequest&) const = default;
};

// Reply of POST /domain-hit.
struct DomainHitResponse {
    std::vector<std::string> sortedDomains;

    static DomainHitResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const DomainHitResponse&) const = default;
};

// Body of POST /images/hero: the image to show first for a code; none clears the choice.
struct HeroOverrideRequest {
    std::string code;
    std::optional<std::string> imageId;

    static HeroOverrideRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const HeroOverrideRequest&) const = default;
};

// Body of POST /videohero.
struct VideoHeroRequest {
    std::string code;
    std::string image;
    std::optional<std::string> kioskId;

    static VideoHeroRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const VideoHeroRequest&) const = default;
};

}  // namespace mevo
