/*
 * Reads and changes two stored dictionaries of text values, one for the whole fleet and one with
 * overrides for each kiosk id. The readers are strict: a single value that is not text makes its
 * dictionary count as empty. The writers start from what salvagedDictionary can convert, apply the
 * caller's changes and store everything as text, so a write can make entries visible again that
 * the readers were refusing.
 */
#include "state/AppSettings.h"

#include "platform/Log.h"
#include "state/SettingsRules.h"

namespace mevo {
namespace {

constexpr const char* kFleetKey = "fleetSettings";
constexpr const char* kPerKioskKey = "perKioskSettings";
constexpr const char* kLockKey = "kioskSettingsLocked";

// The reading rule: a dictionary of texts, or nothing at all.
std::optional<KioskSettings> textDictionary(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    KioskSettings out;
    for (const auto& [key, entry] : value.items()) {
        // Gives up what was gathered so far: {"a": "1", "b": 2} yields nothing, not just the entry
        // for a.
        if (!entry.is_string()) return std::nullopt;
        out.emplace(key, entry.get<std::string>());
    }
    return out;
}

// The writers' start: whatever of the stored dictionary can be kept as text. Numbers and
// flags become the texts the panes would have written; other kinds are dropped, naming
// only the key (values may be staff PINs).
KioskSettings salvagedDictionary(const std::optional<nlohmann::json>& stored, const std::string& where) {
    KioskSettings out;
    // Nothing stored is the normal state before a first write, so it is not logged, unlike a value
    // of the wrong kind.
    if (!stored) return out;
    if (!stored->is_object()) {
        logError("SETTINGS " + where + " is not a dictionary; starting from an empty one");
        return out;
    }
    for (const auto& [key, value] : stored->items()) {
        if (value.is_string()) {
            out.emplace(key, value.get<std::string>());
        } else if (value.is_boolean()) {
            // A stored flag gets the spelling that kioskSettingsLocked compares with; any other
            // text would read as off there.
            out.emplace(key, value.get<bool>() ? "true" : "false");
        } else if (value.is_number()) {
            out.emplace(key, settings_rules::text(value, ""));
        } else {
            logError("SETTINGS dropped " + where + " value " + key + " that is not text");
        }
    }
    return out;
}

nlohmann::json toJson(const KioskSettings& values) {
    // Starts from an explicit object because a default json value is null, and an empty map would
    // then be stored as null instead of {}.
    auto out = nlohmann::json::object();
    for (const auto& [key, value] : values) out[key] = value;
    return out;
}

}  // namespace

KioskSettings AppSettings::fleetSettings() const {
    const auto stored = store_->get(kFleetKey);
    if (!stored) return {};
    return textDictionary(*stored).value_or(KioskSettings{});
}

std::map<std::string, KioskSettings> AppSettings::perKioskSettings() const {
    std::map<std::string, KioskSettings> out;
    const auto stored = store_->get(kPerKioskKey);
    if (!stored || !stored->is_object()) return out;
    for (const auto& [kioskId, entry] : stored->items()) {
        // The strict rule applies to each kiosk separately, so one unreadable entry hides that
        // kiosk's overrides and leaves the others in place.
        if (auto values = textDictionary(entry)) out.emplace(kioskId, std::move(*values));
    }
    return out;
}

KioskSettings AppSettings::effectiveKioskSettings(const std::string& kioskId) const {
    auto effective = fleetSettings();
    const auto perKiosk = perKioskSettings();
    if (const auto it = perKiosk.find(kioskId); it != perKiosk.end()) {
        // Assignment is needed here, as emplace would keep the fleet's value. Fleet {a: 1, b: 2}
        // with override {b: 3} gives {a: 1, b: 3}; an override can replace a fleet entry, even
        // with empty text, but cannot remove it.
        for (const auto& [key, value] : it->second) effective[key] = value;
    }
    return effective;
}

// Looks at the fleet dictionary alone, so an override of the same key on one kiosk has no effect
// here. A missing entry means unlocked.
bool AppSettings::kioskSettingsLocked() const {
    const auto fleet = fleetSettings();
    const auto it = fleet.find(kLockKey);
    return it != fleet.end() && it->second == "true";
}

AppSettings::Batch& AppSettings::Batch::setKioskSettingsLocked(bool locked) {
    return updateFleetSettings([locked](KioskSettings& fleet) { fleet[kLockKey] = locked ? "true" : "false"; });
}

std::optional<std::string> AppSettings::setKioskSettingsLocked(bool locked) {
    return writeOne(Batch().setKioskSettingsLocked(locked));
}

nlohmann::json AppSettings::changedFleet(const std::optional<nlohmann::json>& stored,
                                         const std::vector<std::function<void(KioskSettings&)>>& changes) {
    auto fleet = salvagedDictionary(stored, kFleetKey);
    // The changes run in order on one dictionary, so a later one sees what earlier ones did and
    // may overwrite it.
    for (const auto& change : changes) change(fleet);
    return toJson(fleet);
}

std::optional<std::string> AppSettings::updateFleetSettings(const std::function<void(KioskSettings&)>& change) {
    return writeOne(Batch().updateFleetSettings(change));
}

std::optional<std::string> AppSettings::updatePerKioskSettings(const std::string& kioskId,
                                                               const std::function<void(KioskSettings&)>& change) {
    auto failure = store_->update(kPerKioskKey, [&](std::optional<nlohmann::json> current) {
        // Keeps the raw stored object rather than starting from perKioskSettings(), which leaves
        // out kiosks with unreadable entries; writing that map back would erase them. Only the
        // entry of `kioskId` is converted.
        auto all = nlohmann::json::object();
        if (current && current->is_object()) {
            all = std::move(*current);
        } else if (current) {
            logError("SETTINGS perKioskSettings is not a dictionary; starting from an empty one");
        }
        std::optional<nlohmann::json> storedEntry;
        if (const auto it = all.find(kioskId); it != all.end()) storedEntry = *it;
        auto entry = salvagedDictionary(storedEntry, std::string(kPerKioskKey) + "." + kioskId);
        change(entry);
        // Tested after the change has run, so this also covers an entry left empty because none of
        // its values could be salvaged.
        if (entry.empty()) {
            all.erase(kioskId);  // a kiosk without overrides has no entry
        } else {
            all[kioskId] = toJson(entry);
        }
        return std::optional<nlohmann::json>(std::move(all));
    });
    if (failure) logError("SETTINGS could not store perKioskSettings", *failure);
    return failure;
}

}  // namespace mevo
