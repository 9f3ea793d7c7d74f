/*
 * Converts the map of lock waits to a JSON object keyed by lock and back, and keeps it under one
 * settings key. The two field names must match in both directions, or the reader would skip every
 * stored entry and the waits would be lost on relaunch.
 */
#include "state/PasswordWaits.h"

#include "state/AppSettings.h"

namespace mevo {
namespace {

// Kept beside its own rule, as the fleet settings keep theirs.
constexpr const char* kPasswordWaitsKey = "passwordWaits";

}  // namespace

namespace password_waits {

PasswordWaits fromJson(const std::optional<nlohmann::json>& stored) {
    PasswordWaits waits;
    if (!stored || !stored->is_object()) return waits;
    for (const auto& [lock, entry] : stored->items()) {
        if (!entry.is_object()) continue;
        const auto count = entry.find("wrongEntries");
        const auto until = entry.find("waitUntil");
        // Both fields must be JSON integers. A count written as 3.0 is a float and leaves the
        // entry out, where get would have converted it silently.
        if (count == entry.end() || until == entry.end() || !count->is_number_integer() || !until->is_number_integer()) {
            continue;
        }
        const auto wrongEntries = count->get<std::int64_t>();
        if (wrongEntries < 0) continue;
        waits[lock] = {wrongEntries, until->get<std::int64_t>()};
    }
    return waits;
}

nlohmann::json toJson(const PasswordWaits& waits) {
    auto object = nlohmann::json::object();
    for (const auto& [lock, wait] : waits) {
        object[lock] = {{"wrongEntries", wait.wrongEntries}, {"waitUntil", wait.waitUntilMillis}};
    }
    return object;
}

}  // namespace password_waits

PasswordWaits storedPasswordWaits(const AppSettings& settings) {
    return password_waits::fromJson(settings.value(kPasswordWaitsKey));
}

// Pass the complete map: a lock missing from it loses its count and wait.
std::optional<std::string> storePasswordWaits(AppSettings& settings, const PasswordWaits& waits) {
    return settings.set(kPasswordWaitsKey, password_waits::toJson(waits));
}

}  // namespace mevo
