#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"

namespace mevo {

// One pipeline of a set that is ready to use: both its account and its location are there.
struct ConfiguredPipeline {
    std::string label;
    std::string account;
    std::string location;
    bool operator==(const ConfiguredPipeline&) const = default;
};

// One venue's upload accounts: up to three pipelines, each an account with its location.
// Sets are told apart by name; the manager keeps names unique.
struct CredentialSet {
    std::string name;
    std::optional<std::string> storeNumber;
    std::optional<std::string> date;  // as the credentials file gave it, never parsed
    std::optional<Clock::TimePoint> lastReadAt;  // absent for a set entered by hand; microseconds
    std::optional<std::string> rk7Account;
    std::optional<std::string> rk7Location;
    std::optional<std::string> rk72Account;
    std::optional<std::string> rk72Location;
    std::optional<std::string> rk73Account;
    std::optional<std::string> rk73Location;
    std::string selectedPipeline = "rk7";

    bool operator==(const CredentialSet&) const = default;

    // Complete: account and location present and not empty (blanks count: nothing is trimmed).
    bool isRK7Configured() const;
    bool isRK72Configured() const;
    bool isRK73Configured() const;

    // The complete pipelines in their fixed order rk7, rk7-2, rk7-3.
    std::vector<ConfiguredPipeline> configuredPipelines() const;
    std::vector<std::string> configuredPipelineIds() const;

    // The selected pipeline when it is "rk7-2" or "rk7-3" and complete, else rk7 when
    // complete, else the first complete one; "" when none is. Both from the same pipeline.
    std::string activeAccount() const;
    std::string activeLocation() const;
};

inline constexpr const char* kPipelineRK7 = "rk7";
inline constexpr const char* kPipelineRK72 = "rk7-2";
inline constexpr const char* kPipelineRK73 = "rk7-3";

// The stored form: exact field names, absent optionals left out, `lastReadAt` in seconds
// since 1 January 2001 UTC.
nlohmann::json toJson(const CredentialSet& set);
// None when "name" or "selectedPipeline" is missing or any known key has the wrong kind.
std::optional<CredentialSet> credentialSetFromJson(const nlohmann::json& object);

}  // namespace mevo
