#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"

namespace mevo {

// One queued grant of online photos for a sale: counted (`count` entitlements) or a
// package (`plu` × `quantity`). Found by `ledgroId`, the sale id the gallery service keys it by.
struct EntitlementGrant {
    std::string code;
    std::int64_t count = 0;
    std::optional<std::string> plu;
    std::int64_t quantity = 0;
    std::optional<std::map<std::string, std::int64_t>> breakdown;  // shown and logged, never sent
    std::string ledgroId;
    std::string account;
    std::string locationId;
    bool sendStarted = false;  // the gallery service may already hold it
    std::optional<std::string> refusal;
    std::optional<Clock::TimePoint> refusedAt;
    std::int64_t refusals = 0;

    bool operator==(const EntitlementGrant&) const = default;
};

// One entry of the sent history.
struct SentGrant {
    std::string code;
    std::int64_t count = 0;
    Clock::TimePoint sentAt;
    std::optional<std::string> plu;
    std::optional<std::int64_t> quantity;
    std::optional<std::string> ledgroId;
};

// The stored forms: JSON objects with the field names as keys, times in seconds since
// 1 January 2001 UTC. Older entries need only "code".
nlohmann::json toJson(const EntitlementGrant& grant);
std::optional<EntitlementGrant> grantFromJson(const nlohmann::json& json);
nlohmann::json toJson(const SentGrant& sent);
std::optional<SentGrant> sentGrantFromJson(const nlohmann::json& json);

struct DecodedGrants {
    std::vector<EntitlementGrant> grants;
    std::size_t skipped = 0;  // entries that could not be read; 1 when the value is no list
};
// The stored value is the JSON text of a list; an unreadable entry costs only itself.
DecodedGrants decodeStoredGrants(const std::optional<nlohmann::json>& stored);

}  // namespace mevo
