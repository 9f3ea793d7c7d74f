#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace mevo {

class AppSettings;

// Where one password lock stands, as kept in the settings so a relaunch does not start the
// wait over: the wrong entries since the last right one, and the wall-clock moment (ms
// since the Unix epoch) before which the lock takes no entry.
struct PasswordWait {
    std::int64_t wrongEntries = 0;
    std::int64_t waitUntilMillis = 0;

    bool operator==(const PasswordWait&) const = default;
};

using PasswordWaits = std::map<std::string, PasswordWait>;

namespace password_waits {

// Every lock whose entry reads; a malformed entry is left out (that lock starts afresh).
PasswordWaits fromJson(const std::optional<nlohmann::json>& stored);
nlohmann::json toJson(const PasswordWaits& waits);

}  // namespace password_waits

// Every password lock's wrong entries and wait as stored under "passwordWaits" (never
// exported); the setter replaces them all and returns the store's error without logging it.
PasswordWaits storedPasswordWaits(const AppSettings& settings);
std::optional<std::string> storePasswordWaits(AppSettings& settings, const PasswordWaits& waits);

}  // namespace mevo
