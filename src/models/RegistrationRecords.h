#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// The kiosk side of registration lookup: what kiosks send and receive. The registration
// server's own records stay with the bridge that reads them; kiosks never see contact
// details.
namespace mevo {

// One registration in the kiosk's pick list.
struct RegSummary {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> reservationTime;  // the server's text, unchanged

    static RegSummary fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RegSummary&) const = default;
};

// A package the guest bought in advance.
struct PrepurchasedPackage {
    std::string title;
    std::string code;  // the package's PLU; empty when the server gave none
    double price = 0;
    bool isAddon = false;

    static PrepurchasedPackage fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PrepurchasedPackage&) const = default;
};

// Reply of GET /registration/list; empty while lookup is off or not configured.
struct RegistrationListResponse {
    std::vector<RegSummary> registrations;

    static RegistrationListResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RegistrationListResponse&) const = default;
};

// Body of POST /registration/verify: the guest proves the registration with `last4` or
// `email`, unless staff typed a matching `override`.
struct RegistrationVerifyRequest {
    std::int64_t id = 0;
    std::optional<std::string> last4;
    std::optional<std::string> email;
    std::optional<std::string> override;

    static RegistrationVerifyRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RegistrationVerifyRequest&) const = default;
};

// Reply of GET /registration/bycode/{code}; empty while lookup is off or not configured.
struct PrepurchasedResponse {
    std::vector<PrepurchasedPackage> packages;

    static PrepurchasedResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const PrepurchasedResponse&) const = default;
};

// Reply of POST /registration/verify. Not matched: `matched` false and neither `code` nor
// `packages`; a match always carries both (the list may be empty).
struct VerifyResult {
    bool matched = false;
    std::optional<std::string> code;
    std::optional<std::vector<PrepurchasedPackage>> packages;

    static VerifyResult notMatched() { return {}; }
    static VerifyResult match(std::string code, std::vector<PrepurchasedPackage> packages) {
        return {true, std::move(code), std::move(packages)};
    }

    static VerifyResult fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const VerifyResult&) const = default;
};

// Body of POST /registration/advance.
struct RegistrationAdvanceRequest {
    std::int64_t id = 0;

    static RegistrationAdvanceRequest fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const RegistrationAdvanceRequest&) const = default;
};

}  // namespace mevo
