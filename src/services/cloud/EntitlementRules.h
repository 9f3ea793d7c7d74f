#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/cloud/EntitlementGrant.h"

// The pure rules of the entitlement queue: folding, refusal groups, what a pass may send and
// how a reply is read. The service applies them under its lock.
namespace mevo::entitlement_rules {

// The last four characters of the location, "-", the two-digit year (local time), "-",
// 12 hexadecimal digits of a fresh UUID.
std::string makeLedgroId(const std::string& location, Clock::TimePoint time);

std::string refusalGroupKey(const std::string& reason, const EntitlementGrant& grant);
std::string saleDescription(const EntitlementGrant& grant);
// The same rule for a sent grant; one without a quantity counts as a single package.
std::string saleDescription(const SentGrant& sent);
std::string breakdownSuffix(const std::map<std::string, std::int64_t>& breakdown);

// Folds a new grant into a waiting unsent one of the same sale kind, or appends it; a new
// grant of a refused group starts refused with it.
std::vector<EntitlementGrant> mergeIntoQueue(EntitlementGrant grant, std::vector<EntitlementGrant> list);
std::vector<EntitlementGrant> repairPending(std::vector<EntitlementGrant> list, const std::string& account,
                                            const std::string& location, Clock::TimePoint now);

std::chrono::seconds retryDelay(const std::string& reason, std::int64_t refusals);
std::optional<Clock::TimePoint> nextRetryDate(const EntitlementGrant& grant);
std::vector<EntitlementGrant> dueGrants(const std::vector<EntitlementGrant>& list, Clock::TimePoint now, bool retryRefused);
struct Refused {
    std::vector<EntitlementGrant> list;
    std::set<std::string> ledgroIds;
};
Refused applyRefusal(const EntitlementGrant& grant, const std::string& reason, std::vector<EntitlementGrant> list,
                     Clock::TimePoint now);
std::vector<EntitlementGrant> clearGroupRefusals(const EntitlementGrant& grant, std::vector<EntitlementGrant> list);

struct SendOutcome {
    enum class Kind { recorded, refused, failed, wait, duplicate };
    Kind kind = Kind::failed;
    std::string message;  // recorded: the message; refused: the reason; failed: why
    std::int64_t seconds = 0;  // wait
};
SendOutcome classifyReply(int status, const std::optional<std::string>& retryAfter, const std::string& body);
std::int64_t retryAfterSeconds(const std::optional<std::string>& text);

nlohmann::json requestBody(const EntitlementGrant& grant);

// A till key: the gallery's prefix (`prefix`; empty takes any four ASCII letters or digits),
// eight lower-case letters or digits, "_", 32 characters other than line breaks.
bool isWellFormedTillKey(const std::string& text, const std::string& prefix);
// The prefix and the eight characters before the "_", then "…"; empty when not well formed.
std::string maskedTillKey(const std::string& text, const std::string& prefix);

}  // namespace mevo::entitlement_rules
