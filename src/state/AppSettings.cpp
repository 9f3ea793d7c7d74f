/*
 * Turns raw JSON values in the settings store into typed settings and writes changes back. A named
 * accessor passes its catalogue entry to read(), whose overload for that entry's kind fetches the
 * value and applies the matching rule or default. Setters go to the store directly or through a
 * Batch, and hand back an error text on failure. Kiosk sightings take a longer path: they gather
 * in memory under a mutex, are merged into every reading, and reach the store when
 * flushSeenKiosks() runs. That mutex is not held during store calls.
 */
#include "state/AppSettings.h"

#include <algorithm>

#include "models/WireRecord.h"
#include "platform/Crypto.h"
#include "platform/Log.h"
#include "state/SettingsRules.h"

namespace mevo {

namespace rules = settings_rules;

// Members are initialised in the order the class declares them, so paths_ is ready when the
// default secret store is built from it. The member has to be used there, since the `paths`
// parameter has already been moved from; declaring secrets_ ahead of paths_ would break this.
AppSettings::AppSettings(std::shared_ptr<SettingsStore> store, AppPaths paths, std::shared_ptr<const Clock> clock,
                         std::shared_ptr<SecretStore> secrets)
    : store_(std::move(store)),
      paths_(std::move(paths)),
      clock_(std::move(clock)),
      secrets_(secrets ? std::move(secrets) : SecretStore::inFile(SecretStore::fileFor(paths_))) {}

std::shared_ptr<AppSettings> AppSettings::open(const AppPaths& paths, std::shared_ptr<const Clock> clock,
                                               std::shared_ptr<SecretStore> secrets, SettingsStore::FileWriter writer) {
    auto opened = SettingsStore::open(paths.settingsFile(), std::move(writer));
    // A problem with the file does not stop the opening: it is logged, and the settings are built
    // on the store that came back with it.
    if (opened.problem) logError(*opened.problem);
    return std::make_shared<AppSettings>(std::move(opened.store), paths, std::move(clock), std::move(secrets));
}

// The generic readers hold no rule of their own. Each hands the stored value, or none, to
// settings_rules, which decides what an absent value or one of the wrong kind reads as, so a
// change of rule there reaches all keys read this way.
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

std::optional<std::string> AppSettings::jsonTextForm(const std::string& key, const nlohmann::json& record,
                                                     std::string& text) {
    // The JSON writer would turn NaN into null and the record would no longer decode.
    try {
        wire::requireFinite(record);
    } catch (const wire::EncodeError& error) {
        return key + " was not saved: " + error.what();
    }
    // An indent of -1 gives one compact line. The replace handler puts U+FFFD in place of invalid
    // UTF-8, where the default handler would throw out of a function that reports its errors by
    // return value. `text` is assigned only here, so a refused record leaves it as it was.
    text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return std::nullopt;
}

std::optional<std::string> AppSettings::setJsonText(const std::string& key, const nlohmann::json& record) {
    std::string text;
    // A refused record returns before the store is touched, so the value saved earlier under this
    // key stays in place.
    if (auto refused = jsonTextForm(key, record, text)) {
        logError("SETTINGS did not store " + key, *refused);
        return refused;
    }
    auto failure = store_->set(key, std::move(text));
    if (failure) logError("SETTINGS could not store " + key, *failure);
    return failure;
}

std::string AppSettings::read(const setting_kind::Text& setting) const {
    return text(setting.key, setting.fallback);
}
std::string AppSettings::read(const setting_kind::NonEmptyText& setting) const {
    // Asking with "" as the fallback folds both cases into one: a missing key and a stored empty
    // text each end up at the setting's own default.
    auto value = text(setting.key, "");
    return value.empty() ? std::string(setting.fallback) : value;
}
std::string AppSettings::read(const setting_kind::FolderPath& setting) const {
    // The fallback is a pointer to an AppPaths member function, called on this object's paths_.
    // The default folder therefore follows the paths the settings were opened with and is not a
    // constant in the catalogue.
    return text(setting.key, (paths_.*setting.fallback)().string());
}
std::int64_t AppSettings::read(const setting_kind::Integer& setting) const {
    return integerPresence(setting.key, setting.fallback);
}
std::int64_t AppSettings::read(const setting_kind::PositiveInteger& setting) const {
    const auto value = integerPresence(setting.key, setting.fallback);
    // Absent, zero and negative all give the default. With a fallback of 1920, a stored 0 or -5
    // reads as 1920, while a stored 1 is accepted as it is.
    return value > 0 ? value : setting.fallback;
}
std::int64_t AppSettings::read(const setting_kind::TypedInteger& setting) const {
    return integerTyped(setting.key, setting.fallback);
}
std::optional<std::string> AppSettings::read(const setting_kind::ServiceAddress& setting) const {
    // This kind carries no default address, so callers must be ready for none.
    return settings_rules::serviceAddress(store_->get(setting.key));
}
bool AppSettings::read(const setting_kind::Flag& setting) const { return booleanPresence(setting.key); }
bool AppSettings::read(const setting_kind::FlagOffWhenAbsent& setting) const {
    const auto value = store_->get(setting.key);
    // An absent key is answered with false before the presence rule is asked, so what that rule
    // makes of a missing value plays no part for this kind.
    return value && rules::booleanPresence(value);
}
bool AppSettings::read(const setting_kind::TypedFlag& setting) const { return booleanTyped(setting.key); }
std::vector<std::string> AppSettings::read(const setting_kind::CommaList& setting) const {
    return commaList(setting.key);
}

namespace catalogue = settings_catalogue;

// The accessors below choose their rule by overload: the type of the catalogue entry picks the
// read() that runs. Giving an entry another kind in the catalogue thus changes how absent, empty
// or odd values read, with no edit here.
std::string AppSettings::imagesFolderPath() const { return read(catalogue::imagesFolderPath); }
std::int64_t AppSettings::previewMaxWidth() const { return read(catalogue::previewMaxWidth); }
ImageSearchScope AppSettings::imageSearchScope() const { return read(catalogue::imageSearchScope); }

std::optional<std::string> AppSettings::setImageSearchScope(ImageSearchScope scope) {
    // One-key setters that go through a Batch get their failure logged by writeOne().
    return writeOne(Batch().setImageSearchScope(scope));
}

bool AppSettings::autoStartOnLaunch() const { return read(catalogue::autoStartOnLaunch); }
bool AppSettings::keepAlive() const { return read(catalogue::keepAlive); }
bool AppSettings::kioskLockdownEnabled() const { return read(catalogue::kioskLockdownEnabled); }
std::string AppSettings::preferredScreenName() const { return read(catalogue::preferredScreenName); }
bool AppSettings::hideWindowAfterStart() const { return read(catalogue::hideWindowAfterStart); }
std::string AppSettings::kioskLockdownReleaseKey() const { return read(catalogue::kioskLockdownReleaseKey); }
std::string AppSettings::kioskLockdownPinPrefix() const { return read(catalogue::kioskLockdownPinPrefix); }
bool AppSettings::featureThemedMode() const { return read(catalogue::featureThemedMode); }
bool AppSettings::featureBackgrounds() const { return read(catalogue::featureBackgrounds); }
bool AppSettings::registrationRequireConfirm() const { return read(catalogue::registrationRequireConfirm); }
bool AppSettings::sendEmail() const { return read(catalogue::sendEmail); }
bool AppSettings::sendSMS() const { return read(catalogue::sendSMS); }
// Setters that call the store directly, like this one, return the error text without logging it
// here, so the caller has to report it.
std::optional<std::string> AppSettings::setSendEmail(bool on) { return store_->set(catalogue::sendEmail.key, on); }
std::optional<std::string> AppSettings::setSendSMS(bool on) { return store_->set(catalogue::sendSMS.key, on); }
std::string AppSettings::tillKeyPrefix() const { return read(catalogue::tillKeyPrefix); }
bool AppSettings::orderSheetPrintCustomerDetails() const { return read(catalogue::orderSheetPrintCustomerDetails); }
bool AppSettings::orderDetailsShowCustomerDetails() const { return read(catalogue::orderDetailsShowCustomerDetails); }
std::int64_t AppSettings::orderSheetHoldSeconds() const { return read(catalogue::orderSheetHoldSeconds); }
bool AppSettings::orderSheetEnabled() const { return read(catalogue::orderSheetEnabled); }
bool AppSettings::orderSheetAutoPrint() const { return read(catalogue::orderSheetAutoPrint); }
std::string AppSettings::orderSheetPackagePlu() const { return read(catalogue::orderSheetPackagePlu); }
std::string AppSettings::orderSheetOutput() const { return read(catalogue::orderSheetOutput); }
std::string AppSettings::orderSheetPrinterName() const { return read(catalogue::orderSheetPrinterName); }
OperatingMode AppSettings::operatingMode() const { return read(catalogue::operatingMode); }

std::optional<std::string> AppSettings::setOperatingMode(OperatingMode mode) {
    // The reader finds the mode by comparing the stored text with toString() of each known case.
    // Writing with the same function is what lets the value read back as the same mode; renaming a
    // mode's text makes values already stored read as the default.
    return store_->set(catalogue::operatingMode.key, toString(mode));
}

bool AppSettings::autoSyncOnSave() const { return read(catalogue::autoSyncOnSave); }

std::optional<std::string> AppSettings::setAutoSyncOnSave(bool on) { return writeOne(Batch().setAutoSyncOnSave(on)); }

std::string AppSettings::defaultSection() const { return read(catalogue::defaultSection); }
std::string AppSettings::remotePrintBaseURL() const { return read(catalogue::remotePrintBaseURL); }

std::optional<std::string> AppSettings::galleryUploadBaseURL() const { return read(catalogue::galleryUploadBaseURL); }
std::optional<std::string> AppSettings::gallerySecureBaseURL() const { return read(catalogue::gallerySecureBaseURL); }
std::optional<std::string> AppSettings::photoFindingBaseURL() const { return read(catalogue::photoFindingBaseURL); }
std::string AppSettings::heartbeatEndpointURL() const { return read(catalogue::heartbeatEndpointURL); }
std::string AppSettings::internetProbeURL() const { return read(catalogue::internetProbeURL); }

std::string AppSettings::tillwaveDeviceUUID() {
    std::string result;
    // Looking and creating happen inside a single store update, so no separate read comes before
    // the write. The callback leaves the chosen id in `result`, which is why the id can be
    // returned after the update is over.
    const auto failure = store_->update(catalogue::tillwaveDeviceUUID.key, [&](std::optional<nlohmann::json> current) {
        // A value of another kind or an empty text counts as no id and is replaced. A usable one
        // is handed back unchanged.
        if (current && current->is_string() && !current->get<std::string>().empty()) {
            result = current->get<std::string>();
            return current;
        }
        result = randomUuid();
        return std::optional<nlohmann::json>(result);
    });
    // A failed save is logged, and the caller still receives the id that was chosen.
    if (failure) logError("SETTINGS could not store the device id", *failure);
    return result;
}

bool AppSettings::featurePayments() const { return read(catalogue::featurePayments); }
bool AppSettings::paymentsSimulated() const { return read(catalogue::paymentsSimulated); }
std::string AppSettings::paymentProvider() const { return read(catalogue::paymentProvider); }
std::string AppSettings::tillwaveURL() const { return read(catalogue::tillwaveURL); }
std::string AppSettings::tillwaveTmr() const { return read(catalogue::tillwaveTmr); }
std::string AppSettings::tillwaveComp() const { return read(catalogue::tillwaveComp); }
std::string AppSettings::tillwaveLocId() const { return read(catalogue::tillwaveLocId); }
std::string AppSettings::tillwaveDepartment() const { return read(catalogue::tillwaveDepartment); }
std::string AppSettings::tillwaveDiscountItemID() const { return read(catalogue::tillwaveDiscountItemID); }
std::vector<std::string> AppSettings::addonPlus() const { return read(catalogue::addonPlus); }
// Reads the same key as addonPlus() but by the plain text rule, so commas and spaces come back as
// they were stored and not as a split list.
std::string AppSettings::addonPlusText() const { return text(catalogue::addonPlus.key, ""); }
std::vector<std::string> AppSettings::digitalPlu() const { return read(catalogue::digitalPlu); }
std::string AppSettings::digitalPluText() const { return text(catalogue::digitalPlu.key, ""); }
std::optional<std::string> AppSettings::setAddonPlusText(const std::string& text) {
    return store_->set(catalogue::addonPlus.key, text);
}
std::optional<std::string> AppSettings::setDigitalPluText(const std::string& text) {
    return store_->set(catalogue::digitalPlu.key, text);
}

std::string AppSettings::zemaBasePath() const { return read(catalogue::zemaBasePath); }
std::string AppSettings::kioskBasePath() const { return read(catalogue::kioskBasePath); }
std::int64_t AppSettings::serverPort() const { return read(catalogue::serverPort); }
std::string AppSettings::bonjourServiceName() const { return read(catalogue::bonjourServiceName); }
std::int64_t AppSettings::thumbnailMaxWidth() const { return read(catalogue::thumbnailMaxWidth); }
std::string AppSettings::imageDateFolderFormat() const { return read(catalogue::imageDateFolderFormat); }
bool AppSettings::favoriteModeEnabled() const { return read(catalogue::favoriteModeEnabled); }
std::string AppSettings::locationName() const { return read(catalogue::locationName); }
std::string AppSettings::photographer() const { return read(catalogue::photographer); }
std::string AppSettings::locationId() const { return read(catalogue::locationId); }
std::string AppSettings::eventCode() const { return read(catalogue::eventCode); }
std::string AppSettings::storeNumber() const { return read(catalogue::storeNumber); }
std::string AppSettings::zemaVersion() const { return read(catalogue::zemaVersion); }
std::string AppSettings::activeTheme() const { return read(catalogue::activeTheme); }

std::optional<std::string> AppSettings::setActiveTheme(const std::string& name) {
    // The previous value is ignored, so whatever kind was stored is replaced by the text.
    return store_->update(catalogue::activeTheme.key,
                          [&](std::optional<nlohmann::json>) { return std::optional<nlohmann::json>(name); });
}
bool AppSettings::themeBuilderAdvancedDisclaimerSeen() const {
    return read(catalogue::themeBuilderAdvancedDisclaimerSeen);
}
std::optional<std::string> AppSettings::setThemeBuilderAdvancedDisclaimerSeen(bool seen) {
    return store_->set(catalogue::themeBuilderAdvancedDisclaimerSeen.key, seen);
}
std::optional<std::vector<std::string>> AppSettings::advancedBuilderScreenOrder() const {
    const auto stored = store_->get(catalogue::advancedBuilderScreenOrder.key);
    // A missing order and an empty one differ: an absent key gives none, while a stored empty
    // array gives an empty list.
    if (!stored || !stored->is_array()) return std::nullopt;
    std::vector<std::string> keys;
    for (const auto& entry : *stored) {
        // One entry of another kind rejects the whole order: ["a", 3, "b"] gives none, not "a" and
        // "b".
        if (!entry.is_string()) return std::nullopt;
        keys.push_back(entry.get<std::string>());
    }
    return keys;
}
std::optional<std::string> AppSettings::setAdvancedBuilderScreenOrder(const std::vector<std::string>& screenKeys) {
    // The vector becomes a JSON array of texts, the one form the reader above accepts.
    return store_->set(catalogue::advancedBuilderScreenOrder.key, nlohmann::json(screenKeys));
}
bool AppSettings::featureRegistrationLookup() const { return read(catalogue::featureRegistrationLookup); }
std::string AppSettings::registrationMevoURL() const { return read(catalogue::registrationMevoURL); }
std::optional<std::string> AppSettings::setRegistrationMevoURL(const std::string& url) {
    return store_->set(catalogue::registrationMevoURL.key, url);
}
bool AppSettings::registrationLookupEnabled() const {
    return featureRegistrationLookup() && !registrationMevoURL().empty();
}
std::string AppSettings::registrationOverrideCode() const { return read(catalogue::registrationOverrideCode); }
std::string AppSettings::registrationSupportCodePrefix() const { return read(catalogue::registrationSupportCodePrefix); }
bool AppSettings::autoSelectPrepurchased() const { return read(catalogue::autoSelectPrepurchased); }
bool AppSettings::remotePrintEnabled() const { return read(catalogue::remotePrintEnabled); }
std::int64_t AppSettings::remotePrintPollInterval() const { return read(catalogue::remotePrintPollInterval); }
std::string AppSettings::remotePrintSignedInAccount() const { return read(catalogue::remotePrintSignedInAccount); }
std::string AppSettings::remotePrintSignedInName() const { return read(catalogue::remotePrintSignedInName); }
std::int64_t AppSettings::maxRemoteImageSizeBytes() const { return read(catalogue::maxRemoteImageSizeBytes); }
std::int64_t AppSettings::themeStoreFreeSpaceFloorBytes() const {
    return read(catalogue::themeStoreFreeSpaceFloorBytes);
}
std::int64_t AppSettings::themeFolderMaxBytes() const { return read(catalogue::themeFolderMaxBytes); }
std::int64_t AppSettings::logDayFileMaxBytes() const { return read(catalogue::logDayFileMaxBytes); }
std::string AppSettings::onlineFulfillmentPath() const { return read(catalogue::onlineFulfillmentPath); }
bool AppSettings::receiptPrinterEnabled() const { return read(catalogue::receiptPrinterEnabled); }
std::string AppSettings::receiptPrinterName() const { return read(catalogue::receiptPrinterName); }
bool AppSettings::monitorImageSync() const { return read(catalogue::monitorImageSync); }
bool AppSettings::monitorRendex() const { return read(catalogue::monitorRendex); }
bool AppSettings::monitorSpoolwick() const { return read(catalogue::monitorSpoolwick); }
std::string AppSettings::operatingModePasswordHash() const { return read(catalogue::operatingModePasswordHash); }
std::string AppSettings::settingsPasswordHash() const { return read(catalogue::settingsPasswordHash); }
std::string AppSettings::featuresPasswordHash() const { return read(catalogue::featuresPasswordHash); }

namespace {

// Reads the stored dictionary into a map of its own, which the callers then merge into and trim. A
// missing value or one that is not an object gives an empty map, and whole numbers are accepted as
// well as fractions.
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
        // emplace() leaves an existing entry alone and returns it, so the time moves only forward:
        // 100 merged with 90 stays 100, with 110 it becomes 110. The result therefore does not
        // depend on which map is merged into which.
        auto [it, inserted] = into.emplace(id, seen);
        if (!inserted && seen > it->second) it->second = seen;
    }
}

// Kiosk ids come from outside: past the cap, the kiosks seen longest ago go first.
void keepMostRecent(std::map<std::string, double>& entries, std::size_t cap) {
    // Besides saving work, this keeps `entries.size() - cap` below from wrapping when there are
    // fewer entries than the cap. `cap` must be above 0, since with 0 the index would lie past the
    // end of `times`.
    if (entries.size() <= cap) return;
    std::vector<double> times;
    times.reserve(entries.size());
    for (const auto& [id, seen] : entries) times.push_back(seen);
    // Only the boundary value is needed, so a partial ordering is enough. With cap 3 and times 10,
    // 20, 20, 30, 40 the index is 2, and the value placed there is 20, the oldest time that may
    // stay.
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(entries.size() - cap), times.end());
    const double oldestKept = times[entries.size() - cap];
    // Strictly older entries go, which can never leave fewer than the cap. In the example 10 is
    // dropped and four entries remain, one too many because 20 occurs twice.
    std::erase_if(entries, [&](const auto& entry) { return entry.second < oldestKept; });
    // Ties at the boundary: drop any of them until the cap holds.
    for (auto it = entries.begin(); entries.size() > cap && it != entries.end();) {
        // erase() returns the iterator after the removed entry, so the loop must not advance again
        // in that case. In the example the first entry with 20 goes, in order of kiosk id, and the
        // size check then ends the loop.
        it = it->second == oldestKept ? entries.erase(it) : std::next(it);
    }
}

}  // namespace

std::map<std::string, double> AppSettings::seenKiosks() const {
    // The store is read before the lock is taken, so a poll calling markKioskSeen() does not have
    // to wait for it. Neither the retention time nor the cap is applied here: an expired entry is
    // still returned until a flush drops it.
    auto entries = seenKioskEntries(store_->get(catalogue::seenKiosks.key));
    std::lock_guard lock(pendingSeen_->mutex);
    mergeSeen(entries, pendingSeen_->marks);
    return entries;
}

void AppSettings::markKioskSeen(const std::string& kioskId) {
    const double now = secondsSinceReferenceDate(clock_->now());
    std::lock_guard lock(pendingSeen_->mutex);
    pendingSeen_->marks[kioskId] = now;
    // The cap holds for the marks in memory too, so a stream of new ids between two flushes cannot
    // make the map grow without limit. Past 1000 ids, the ones marked longest ago are dropped.
    keepMostRecent(pendingSeen_->marks, kMaxSeenKiosks);
}

std::optional<std::string> AppSettings::flushSeenKiosks() {
    std::map<std::string, double> marks;
    {
        std::lock_guard lock(pendingSeen_->mutex);
        // The swap takes all marks and leaves an empty map behind in one step under the lock.
        // Kiosks marked while the store is being written land in that new map and wait for the
        // next flush.
        marks.swap(pendingSeen_->marks);
    }
    // Expired entries are dropped only as part of a write, so without a new mark they stay in the
    // store.
    if (marks.empty()) return std::nullopt;
    const double now = secondsSinceReferenceDate(clock_->now());
    const auto failure = store_->update(catalogue::seenKiosks.key, [&](std::optional<nlohmann::json> current) {
        // The callback starts from the value the store holds at the time of the update. If that
        // dictionary is unreadable it counts as empty, and the new marks alone replace it.
        auto entries = seenKioskEntries(current);
        // Merging must come before the expiry check: a kiosk whose stored time is too old but
        // which has just been seen again gets its new time first and is kept.
        mergeSeen(entries, marks);
        const double cutoff = now - kSeenKioskRetentionSeconds;
        // With now at 1,000,000 the cutoff is 740,800: an entry at exactly 740,800 goes, one at
        // 740,801 stays.
        std::erase_if(entries, [&](const auto& entry) { return entry.second <= cutoff; });
        keepMostRecent(entries, kMaxSeenKiosks);
        // Starting from an object means that a dictionary left without entries is stored as {} and
        // not as null.
        nlohmann::json kept = nlohmann::json::object();
        for (const auto& [id, seen] : entries) kept[id] = seen;
        return std::optional<nlohmann::json>(std::move(kept));
    });
    if (failure) {
        logError("SETTINGS could not record seen kiosks", *failure);
        std::lock_guard lock(pendingSeen_->mutex);
        // The callback only read `marks`, so they are still complete here. Merging them back,
        // rather than assigning, keeps any newer time recorded for the same kiosk during the
        // failed write.
        mergeSeen(pendingSeen_->marks, marks);
        // The returned marks and those made in the meantime can together exceed the cap, so it is
        // applied again.
        keepMostRecent(pendingSeen_->marks, kMaxSeenKiosks);
    }
    return failure;
}

}  // namespace mevo
