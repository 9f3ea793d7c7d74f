#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/DomainConfig.h"

namespace mevo {

// Reply of GET /status: who the server is, the venue, today's print counts, which features
// are on, the staff PINs and the e-mail quick keys.
struct StatusResponse {
    std::string name;
    std::string version;
    std::string location;
    std::string photographer;
    std::string locationId;
    std::string eventCode;
    std::optional<std::string> storeNumber;
    std::string zemaVersion;
    double uptime = 0;  // seconds since the listener last became ready
    std::map<std::string, std::int64_t> printCountsByKiosk;
    std::int64_t printCountTotal = 0;
    std::optional<std::string> activeTheme;
    std::optional<std::vector<std::string>> addonPlus;
    std::optional<bool> featureBackgrounds;
    std::optional<bool> featurePayments;
    std::optional<bool> featureRegistrationLookup;
    std::optional<bool> autoSelectPrepurchased;
    std::optional<bool> registrationRequireConfirm;
    std::optional<bool> allowBrowse;
    std::optional<std::string> staffBrowsePin;
    std::optional<std::string> staffReprintPin;
    std::optional<std::string> staffSupportPin;
    std::optional<std::vector<std::string>> digitalPlu;
    std::optional<DomainConfig> domainConfig;

    static StatusResponse fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;
    bool operator==(const StatusResponse&) const = default;
};

}  // namespace mevo
