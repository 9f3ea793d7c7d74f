/*
 * Reads the stored sets and schedules from the settings and picks the set active at a given time.
 * Each list is stored as a JSON string that itself contains an array, so it is decoded in two
 * steps, and entries that fail are counted and skipped while the rest are kept. The plain loaders
 * log that count on each read; the variant with a report object logs it only when the flawed value
 * is new.
 */
#include "services/credentials/StoredCredentials.h"

#include "platform/CalendarDay.h"
#include "platform/Log.h"
#include "state/SettingsCatalogue.h"

namespace mevo {
namespace {

// An absent value is an empty list with nothing skipped. A value that is no string, or whose text
// is no array, counts as one skipped entry, however much it held. An array of three with one bad
// item gives two entries and a skip count of 1.
template <typename Entry, typename Decode>
DecodedList<Entry> decodeList(const std::optional<nlohmann::json>& stored, Decode decode) {
    DecodedList<Entry> decoded;
    if (!stored) return decoded;
    if (!stored->is_string()) {
        decoded.skipped = 1;
        return decoded;
    }
    // With exceptions turned off, bad text yields a discarded value, which the array check below
    // catches.
    const auto list = nlohmann::json::parse(stored->get_ref<const std::string&>(), nullptr, false);
    if (!list.is_array()) {
        decoded.skipped = 1;
        return decoded;
    }
    for (const auto& item : list) {
        if (auto entry = decode(item)) {
            decoded.entries.push_back(std::move(*entry));
        } else {
            ++decoded.skipped;
        }
    }
    return decoded;
}

template <typename Entry>
std::vector<Entry> logged(DecodedList<Entry> decoded, const std::string& key) {
    if (decoded.skipped > 0) logInfo(skippedEntriesLine(decoded.skipped, key));
    // The move is explicit because returning a member of a local object would otherwise copy it.
    return std::move(decoded.entries);
}

}  // namespace

DecodedList<CredentialSet> decodeStoredSets(const std::optional<nlohmann::json>& stored) {
    return decodeList<CredentialSet>(stored, credentialSetFromJson);
}

DecodedList<CredentialSchedule> decodeStoredSchedules(const std::optional<nlohmann::json>& stored) {
    return decodeList<CredentialSchedule>(stored, credentialScheduleFromJson);
}

std::string skippedEntriesLine(std::size_t skipped, const std::string& key) {
    return "CREDENTIALS stored data: skipped " + std::to_string(skipped) + " unreadable entries under " + key;
}

std::vector<CredentialSet> loadStoredSets(const SettingsStore& store) {
    const std::string key = settings_catalogue::credentialSets.key;
    return logged(decodeStoredSets(store.get(key)), key);
}

std::vector<CredentialSchedule> loadStoredSchedules(const SettingsStore& store) {
    const std::string key = settings_catalogue::credentialSchedules.key;
    return logged(decodeStoredSchedules(store.get(key)), key);
}

// Schedules are read only when there are sets, so flaws in them go unlogged while the set list is
// empty.
std::optional<CredentialSet> storedActiveSet(Clock::TimePoint time, const SettingsStore& store) {
    const auto sets = loadStoredSets(store);
    if (sets.empty()) return std::nullopt;
    return activeSetAmong(sets, loadStoredSchedules(store), time, currentTimeZoneId());
}

// True once for each distinct flawed value in a row under a key. The same text twice gives true,
// then false; a good read in between forgets it, so the next flawed read gives true again. The
// lock makes the compare and the update one step.
bool StoredListReports::firstReport(const std::string& key, const std::optional<nlohmann::json>& stored, bool flawed) {
    const std::lock_guard lock(mutex_);
    if (!flawed) {
        reported_.erase(key);
        return false;
    }
    // Invalid UTF-8 is replaced, because the default handler would throw, and stored data may be
    // damaged.
    auto text = stored ? stored->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : std::string();
    const auto found = reported_.find(key);
    if (found != reported_.end() && found->second == text) return false;
    reported_[key] = std::move(text);
    return true;
}

std::optional<CredentialSet> storedActiveSet(Clock::TimePoint time, const SettingsStore& store,
                                             StoredListReports& reports) {
    // The value is fetched once and used for both decoding and reporting, so the report concerns
    // exactly what was decoded.
    const auto read = [&](const std::string& key, auto decode) {
        const auto stored = store.get(key);
        auto decoded = decode(stored);
        if (reports.firstReport(key, stored, decoded.skipped > 0)) logInfo(skippedEntriesLine(decoded.skipped, key));
        return std::move(decoded.entries);
    };
    const auto sets = read(settings_catalogue::credentialSets.key, decodeStoredSets);
    if (sets.empty()) return std::nullopt;
    return activeSetAmong(sets, read(settings_catalogue::credentialSchedules.key, decodeStoredSchedules), time,
                          currentTimeZoneId());
}

// Produces the form the decoder expects: a JSON string holding the compact text of the list, not
// the array itself. Invalid UTF-8 is replaced instead of throwing.
nlohmann::json storedListText(const nlohmann::json& list) {
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace mevo
