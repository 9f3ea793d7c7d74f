#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "services/credentials/CredentialSchedule.h"
#include "services/credentials/CredentialSet.h"

namespace mevo {

// A stored list read entry by entry: one entry that cannot be read costs only itself.
template <typename Entry>
struct DecodedList {
    std::vector<Entry> entries;
    // Entries that could not be read; 1 when the value as a whole is no JSON list.
    std::size_t skipped = 0;
};

// The stored value is JSON text of a list (what the manager writes); anything else under
// the key counts as one unreadable entry.
DecodedList<CredentialSet> decodeStoredSets(const std::optional<nlohmann::json>& stored);
DecodedList<CredentialSchedule> decodeStoredSchedules(const std::optional<nlohmann::json>& stored);

// "CREDENTIALS stored data: skipped <n> unreadable entries under <key>"
std::string skippedEntriesLine(std::size_t skipped, const std::string& key);

// The stored lists, read afresh from the settings on any thread; skipped entries are logged.
std::vector<CredentialSet> loadStoredSets(const SettingsStore& store);
std::vector<CredentialSchedule> loadStoredSchedules(const SettingsStore& store);

// Which flawed stored lists a reader has already reported: a list read every few seconds
// is reported once per change of its stored value, not at every read. Any thread.
class StoredListReports {
public:
    // True the first time this flawed value of `key` is seen; a sound read forgets the key.
    bool firstReport(const std::string& key, const std::optional<nlohmann::json>& stored, bool flawed);

private:
    std::mutex mutex_;
    std::map<std::string, std::string> reported_;  // key -> the flawed value, as JSON text
};

// The active set from the stored lists alone, judging schedule windows in the machine's
// current time zone: how the cloud links find the account and location to use without
// holding the manager. None without stored sets.
std::optional<CredentialSet> storedActiveSet(Clock::TimePoint time, const SettingsStore& store);
// The same, reporting a flawed list only when `reports` has not seen that value yet.
std::optional<CredentialSet> storedActiveSet(Clock::TimePoint time, const SettingsStore& store,
                                             StoredListReports& reports);

// The compact JSON text a list is stored as.
nlohmann::json storedListText(const nlohmann::json& list);

}  // namespace mevo
