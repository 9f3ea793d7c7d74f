#include "state/AppSettings.h"

#include <algorithm>

#include "models/WireRecord.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "state/SettingsRules.h"

namespace mevo {

namespace rules = settings_rules;

std::string toString(OperatingMode mode) { return mode == OperatingMode::inOperation ? "inOperation" : "setup"; }

AppSettings::AppSettings(std::shared_ptr<SettingsStore> store, AppPaths paths, std::shared_ptr<const Clock> clock,
                         std::shared_ptr<SecretStore> secrets)
    : store_(std::move(store)),
      paths_(std::move(paths)),
      clock_(std::move(clock)),
      secrets_(secrets ? std::move(secrets) : SecretStore::inFile(SecretStore::fileFor(paths_))) {}

std::shared_ptr<AppSettings> AppSettings::open(const AppPaths& paths, std::shared_ptr<const Clock> clock,
                                               std::shared_ptr<SecretStore> secrets) {
    auto opened = SettingsStore::open(paths.settingsFile());
    if (opened.problem) logError(*opened.problem);
    return std::make_shared<AppSettings>(std::move(opened.store), paths, std::move(clock), std::move(secrets));
}

std::string AppSettings::text(const std::string& key, const std::string& fallback) const {
    return rules::text(store_->get(key), fallback);
}
std::int64_t AppSettings::integerPresence(const std::string& key, std::int64_t fallback) const {
    return rules::integerPresence(store_->get(key), fallback);
}
bool AppSettings::booleanPresence(const std::string& key) const { return rules::booleanPresence(store_->get(key)); }
bool AppSettings::booleanTyped(const std::string& key) const { return rules::booleanTyped(store_->get(key)); }
std::int64_t AppSettings::integerTyped(const std::string& key, std::int64_t fallback) const {
    return rules::integerTyped(store_->get(key), fallback);
}
std::vector<std::string> AppSettings::commaList(const std::string& key) const { return rules::commaList(store_->get(key)); }
std::optional<nlohmann::json> AppSettings::jsonText(const std::string& key) const { return rules::jsonText(store_->get(key)); }

std::optional<std::string> AppSettings::setJsonText(const std::string& key, const nlohmann::json& record) {
    // The JSON writer would turn NaN into null and the record would no longer decode.
    try {
        wire::requireFinite(record);
    } catch (const wire::EncodeError& error) {
        logError("SETTINGS did not store " + key, error);
        return key + " was not saved: " + error.what();
    }
    auto failure = store_->set(key, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (failure) logError("SETTINGS could not store " + key, *failure);
    return failure;
}

std::string AppSettings::imagesFolderPath() const {
    return text("imagesFolderPath", paths_.defaultImagesFolder().string());
}
std::int64_t AppSettings::previewMaxWidth() const { return integerPresence("previewMaxWidth", 1920); }

ImageSearchScope AppSettings::imageSearchScope() const {
    const auto raw = store_->get("imageSearchScope");
    if (raw && raw->is_string()) {
        const auto& value = raw->get_ref<const std::string&>();
        if (value == "todayOnly") return ImageSearchScope::todayOnly;
        if (value == "all") return ImageSearchScope::all;
    }
    return ImageSearchScope::todayThenAll;
}

std::optional<std::string> AppSettings::setImageSearchScope(ImageSearchScope scope) {
    return store_->set("imageSearchScope", toString(scope));
}

bool AppSettings::autoStartOnLaunch() const { return booleanPresence("autoStartOnLaunch"); }
bool AppSettings::keepAlive() const { return booleanPresence("keepAlive"); }
bool AppSettings::featureThemedMode() const { return booleanPresence("featureThemedMode"); }
bool AppSettings::featureBackgrounds() const { return booleanPresence("featureBackgrounds"); }
bool AppSettings::registrationRequireConfirm() const { return booleanTyped("registrationRequireConfirm"); }
bool AppSettings::sendEmail() const { return booleanTyped("sendEmail"); }
bool AppSettings::orderSheetPrintCustomerDetails() const { return booleanTyped("orderSheetPrintCustomerDetails"); }
bool AppSettings::orderDetailsShowCustomerDetails() const { return booleanTyped("orderDetailsShowCustomerDetails"); }
std::int64_t AppSettings::orderSheetHoldSeconds() const { return integerTyped("orderSheetHoldSeconds", 10); }

OperatingMode AppSettings::operatingMode() const {
    const auto raw = store_->get("operatingMode");
    return raw && raw->is_string() && raw->get<std::string>() == "inOperation" ? OperatingMode::inOperation
                                                                                : OperatingMode::setup;
}

std::string AppSettings::remotePrintBaseURL() const { return text("remotePrintBaseURL", kDefaultRemotePrintBaseURL); }

std::string AppSettings::tillwaveDeviceUUID() {
    std::string result;
    const auto failure = store_->update("tillwaveDeviceUUID", [&](std::optional<nlohmann::json> current) {
        if (current && current->is_string() && !current->get<std::string>().empty()) {
            result = current->get<std::string>();
            return current;
        }
        result = randomUuid();
        return std::optional<nlohmann::json>(result);
    });
    if (failure) logError("SETTINGS could not store the device id", *failure);
    return result;
}

bool AppSettings::featurePayments() const {
    const auto value = store_->get("featurePayments");
    return value && rules::booleanPresence(value);
}

std::vector<std::string> AppSettings::addonPlus() const { return commaList("addonPlus"); }
std::vector<std::string> AppSettings::digitalPlu() const { return commaList("digitalPlu"); }

namespace {

std::map<std::string, double> seenKioskEntries(const std::optional<nlohmann::json>& value) {
    std::map<std::string, double> entries;
    if (!value || !value->is_object()) return entries;
    for (const auto& [kioskId, seen] : value->items()) {
        if (!seen.is_number()) return {};  // one bad value discards the whole dictionary
        entries[kioskId] = seen.get<double>();
    }
    return entries;
}

// Later marks win over earlier ones for the same kiosk.
void mergeSeen(std::map<std::string, double>& into, const std::map<std::string, double>& marks) {
    for (const auto& [id, seen] : marks) {
        auto [it, inserted] = into.emplace(id, seen);
        if (!inserted && seen > it->second) it->second = seen;
    }
}

// Kiosk ids come from outside: past the cap, the kiosks seen longest ago go first.
void keepMostRecent(std::map<std::string, double>& entries, std::size_t cap) {
    if (entries.size() <= cap) return;
    std::vector<double> times;
    times.reserve(entries.size());
    for (const auto& [id, seen] : entries) times.push_back(seen);
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(entries.size() - cap), times.end());
    const double oldestKept = times[entries.size() - cap];
    std::erase_if(entries, [&](const auto& entry) { return entry.second < oldestKept; });
    // Ties at the boundary: drop any of them until the cap holds.
    for (auto it = entries.begin(); entries.size() > cap && it != entries.end();) {
        it = it->second == oldestKept ? entries.erase(it) : std::next(it);
    }
}

}  // namespace

std::map<std::string, double> AppSettings::seenKiosks() const {
    auto entries = seenKioskEntries(store_->get("seenKiosks"));
    std::lock_guard lock(pendingSeen_->mutex);
    mergeSeen(entries, pendingSeen_->marks);
    return entries;
}

void AppSettings::markKioskSeen(const std::string& kioskId) {
    const double now = secondsSinceReferenceDate(clock_->now());
    std::lock_guard lock(pendingSeen_->mutex);
    pendingSeen_->marks[kioskId] = now;
    keepMostRecent(pendingSeen_->marks, kMaxSeenKiosks);
}

std::optional<std::string> AppSettings::flushSeenKiosks() {
    std::map<std::string, double> marks;
    {
        std::lock_guard lock(pendingSeen_->mutex);
        marks.swap(pendingSeen_->marks);
    }
    if (marks.empty()) return std::nullopt;
    const double now = secondsSinceReferenceDate(clock_->now());
    const auto failure = store_->update("seenKiosks", [&](std::optional<nlohmann::json> current) {
        auto entries = seenKioskEntries(current);
        mergeSeen(entries, marks);
        const double cutoff = now - kSeenKioskRetentionSeconds;
        std::erase_if(entries, [&](const auto& entry) { return entry.second <= cutoff; });
        keepMostRecent(entries, kMaxSeenKiosks);
        nlohmann::json kept = nlohmann::json::object();
        for (const auto& [id, seen] : entries) kept[id] = seen;
        return std::optional<nlohmann::json>(std::move(kept));
    });
    if (failure) {
        logError("SETTINGS could not record seen kiosks", *failure);
        std::lock_guard lock(pendingSeen_->mutex);
        mergeSeen(pendingSeen_->marks, marks);
        keepMostRecent(pendingSeen_->marks, kMaxSeenKiosks);
    }
    return failure;
}

}  // namespace mevo
