#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What a guest leaves under a photo code so that it follows them to any kiosk: free-print
// claims, favourites and contact details. Strict wire records; the routes add the checks
// a record cannot express (a code that must not be empty, a count of at least 1).
namespace mevo {

// Reply of GET and POST /freeprints.
struct FreePrintResponse {
    std::string code;        // as asked
    std::int64_t count = 0;  // all claims of the code, after this one

    static FreePrintResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const FreePrintResponse&) const = default;
};

// Body of POST /freeprints.
struct FreePrintClaim {
    std::string code;
    std::int64_t count = 0;
    std::optional<std::string> kioskId;  // stored as "Unknown" when absent

    static FreePrintClaim fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const FreePrintClaim&) const = default;
};

// Body of POST /favorites, and the reply of both favourites routes.
struct FavoritesPayload {
    std::string code;
    std::vector<std::string> imageIds;  // in the kiosk's order, duplicates as sent

    static FavoritesPayload fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const FavoritesPayload&) const = default;
};

// Body of POST /contacts. No address or number format is enforced.
struct ContactSubmission {
    std::string code;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    std::optional<std::string> name;
    std::optional<bool> optIn;           // absent counts as false
    std::optional<std::string> kioskId;  // stored as "Unknown" when absent

    static ContactSubmission fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const ContactSubmission&) const = default;
};

}  // namespace mevo
