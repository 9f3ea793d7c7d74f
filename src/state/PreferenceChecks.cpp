/*
 * Checks one setting at a time against a fixed table: the key finds a rule, the rule's kind picks
 * the test, and the test gives its verdict. A verdict takes one of three shapes: a JSON value to
 * store, perhaps converted; an empty optional, when there is nothing to store; or a text saying
 * why the value is refused. The confirmation question reads the same table, so both answers rest
 * on one list of keys.
 */
#include "state/PreferenceChecks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "models/BundleConfig.h"
#include "models/DiscountConfig.h"
#include "models/ImageSearchScope.h"
#include "models/TaxConfig.h"
#include "models/WireRecord.h"
#include "platform/NumberText.h"
#include "state/KioskFolderRule.h"
#include "state/SettingsCatalogue.h"
#include "state/SettingsRules.h"

namespace mevo::preference_checks {
namespace {

using nlohmann::json;
using Checked = std::variant<std::optional<json>, std::string>;

// Picks the branch in checkedOfKind. A new kind needs a case there, or its values are refused as
// "not a setting".
enum class Kind {
    text,
    folder,
    kioskFolder,
    address,        // an outside service: https, or http to this machine; empty is off
    flag,
    port,
    width,          // a whole number, as the width fields store it
    nonNegative,    // a whole number 0 or more (seconds, bytes; 0 is the default)
    columns,        // 1 or 2
    searchScope,
    passwordHash,
    kioskSettings,  // an object of texts
    perKiosk,       // an object of objects of texts
    taxRecord,
    discountRecord,
    bundleRecord,
    textListJson,   // JSON text of an array of texts
};

// Leaving confirm out means no confirmation is asked, so a new key that touches security or where
// data goes has to say true.
struct Rule {
    std::string_view key;
    Kind kind;
    bool confirm = false;  // security or where data goes
};

// This is an allow list: a key without a row, such as "passwordWaits" or "domainHitCounts", is
// refused. The size must equal the number of rows, because a spare slot would become a text rule
// with an empty key and let the empty key through.
constexpr std::array<Rule, 64> kRules = {{
    {"zemaBasePath", Kind::folder, true},
    {"imagesFolderPath", Kind::folder, true},
    {"kioskBasePath", Kind::kioskFolder, true},
    {"serverPort", Kind::port},
    {"previewMaxWidth", Kind::width},
    {"thumbnailMaxWidth", Kind::width},
    {"bonjourServiceName", Kind::text},
    {"photographer", Kind::text},
    {"locationId", Kind::text},
    {"storeNumber", Kind::text},
    {"locationName", Kind::text},
    {"eventCode", Kind::text},
    {"zemaVersion", Kind::text},
    {"imageDateFolderFormat", Kind::text},
    {"imageSearchScope", Kind::searchScope},
    {"favoriteModeEnabled", Kind::flag},
    {"autoStartOnLaunch", Kind::flag},
    {"keepAlive", Kind::flag},
    {"remotePrintEnabled", Kind::flag, true},
    {"remotePrintPollInterval", Kind::nonNegative},
    {"remotePrintLocationCode", Kind::text, true},
    {"remotePrintBaseURL", Kind::address, true},
    {"maxRemoteImageSizeBytes", Kind::nonNegative},
    {"onlineFulfillmentPath", Kind::folder, true},
    {"hideWindowAfterStart", Kind::flag},
    {"defaultSection", Kind::text},
    {"preferredScreenName", Kind::text},
    {"kioskLockdownEnabled", Kind::flag},
    {"featureThemedMode", Kind::flag},
    {"featureBackgrounds", Kind::flag},
    {"featurePayments", Kind::flag, true},
    {"registrationMevoURL", Kind::address, true},
    {"featureRegistrationLookup", Kind::flag},
    {"autoSelectPrepurchased", Kind::flag},
    {"registrationRequireConfirm", Kind::flag},
    {"registrationOverrideCode", Kind::text, true},
    {"sendEmail", Kind::flag},
    {"sendSMS", Kind::flag},
    {"paymentsSimulated", Kind::flag, true},
    {"paymentProvider", Kind::text, true},
    {"tillwaveURL", Kind::address, true},
    {"tillwaveComp", Kind::text},
    {"tillwaveLocId", Kind::text},
    {"tillwaveTmr", Kind::text},
    {"tillwaveDepartment", Kind::text},
    {"tillwaveDiscountItemID", Kind::text},
    {"fleetSettings", Kind::kioskSettings, true},  // the kiosks' lock and staff PINs
    {"perKioskSettings", Kind::perKiosk, true},
    {"featuresPasswordHash", Kind::passwordHash, true},
    {"settingsPasswordHash", Kind::passwordHash, true},
    {"operatingModePasswordHash", Kind::passwordHash, true},
    {"receiptPrinterEnabled", Kind::flag},
    {"receiptPrinterName", Kind::text},
    {"activeTheme", Kind::text},
    {"addonPlus", Kind::text},
    {"autoSyncOnSave", Kind::flag},
    {"taxConfig", Kind::taxRecord},
    {"discountConfig", Kind::discountRecord},
    {"bundleConfig", Kind::bundleRecord},
    {"domainOrderMode", Kind::text},
    {"domainColumns", Kind::columns},
    {"domainRegion", Kind::text},
    {"domainStaticOrder", Kind::textListJson},
    {"domainCustomDomains", Kind::textListJson},
}};

// The pointer leads into the constant table and stays valid; nullptr means the key is unknown.
// Keys match exactly, case included.
const Rule* ruleFor(const std::string& key) {
    const auto found = std::find_if(kRules.begin(), kRules.end(), [&](const Rule& rule) { return rule.key == key; });
    return found == kRules.end() ? nullptr : &*found;
}

// Wrapping the value in the optional first settles which side of the variant it lands on, so an
// accepted text can't be taken for a refusal text.
Checked stored(json value) { return std::optional<json>(std::move(value)); }

std::optional<std::int64_t> wholeNumber(const json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_string()) return integerFromString(value.get<std::string>());
    return std::nullopt;
}

// The object test must come first, because all_of would also accept an array of texts. An empty
// object passes.
bool isTextObject(const json& value) {
    return value.is_object() && std::all_of(value.begin(), value.end(), [](const json& entry) { return entry.is_string(); });
}

// The length test is needed beside the digit test, which an empty text would pass. Upper-case
// digits are refused.
bool isLowerHexDigest(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Reads the text as a Record only to see whether that works, then keeps the original text, so
// nothing is reformatted or dropped by a round trip. The broad catch turns a parse failure and a
// misfit record into the same refusal.
template <typename Record>
Checked recordText(const json& value) {
    if (!value.is_string()) return std::string("not JSON text");
    try {
        (void)wire::read<Record>(wire::parseBody(value.get<std::string>()));
    } catch (const std::exception&) {
        return std::string("not a readable record");
    }
    return stored(value);
}

Checked checkedOfKind(Kind kind, const json& value, const AppPaths& paths) {
    switch (kind) {
    case Kind::text:
        if (!value.is_string()) return std::string("not text");
        return stored(value);
    case Kind::folder:
        if (!value.is_string()) return std::string("not a folder path");
        return stored(value);
    case Kind::kioskFolder: {
        if (!value.is_string()) return std::string("not a folder path");
        // The mapped path is used for the check alone; the text is stored as it was given. The
        // refusal here is the full sentence for the user, not a short fragment as in the other
        // kinds.
        if (auto refused = kioskFolderRefusal(paths.mapPlatformPath(value.get<std::string>()), paths)) return *refused;
        return stored(value);
    }
    case Kind::address: {
        if (!value.is_string()) return std::string("not an address");
        // Empty is tested first because it means the service is off and need not be an address.
        if (value.get<std::string>().empty() || settings_rules::serviceAddress(value)) return stored(value);
        return std::string("not an https address (or http to this machine)");
    }
    case Kind::flag:
        // Flags are stored as real booleans: an integer 1 becomes true and 0 becomes false, while
        // 2, 1.0 and the text "true" are refused.
        if (value.is_boolean()) return stored(value);
        // Older files may hold 0 or 1.
        if (value.is_number_integer() && (value == 0 || value == 1)) return stored(json(value == 1));
        return std::string("not on or off");
    case Kind::port: {
        const auto port = wholeNumber(value);
        if (!port || !settings_rules::isServerPort(*port)) return std::string("not a port from 1 to 65535");
        // Stores the parsed number, so a port given as "8080" ends up as the integer 8080.
        return stored(json(*port));
    }
    case Kind::width: {
        const auto width = wholeNumber(value);
        // Zero passes; only a negative or unreadable width is refused.
        if (!width || *width < 0) return std::string("not a whole number of pixels");
        return stored(json(*width));
    }
    case Kind::nonNegative: {
        const auto number = wholeNumber(value);
        if (!number || *number < 0) return std::string("not a whole number 0 or more");
        return stored(json(*number));
    }
    case Kind::columns: {
        const auto columns = wholeNumber(value);
        if (!columns || (*columns != 1 && *columns != 2)) return std::string("not 1 or 2");
        return stored(json(*columns));
    }
    case Kind::searchScope:
        // Compares with the names of the catalogue's own cases, so a scope added there is accepted
        // here without a change.
        for (const auto scope : settings_catalogue::imageSearchScope.cases) {
            if (value.is_string() && value.get<std::string>() == toString(scope)) return stored(value);
        }
        return std::string("not a search scope");
    case Kind::passwordHash:
        if (!value.is_string()) return std::string("not a password digest");
        // The empty optional is neither a value nor a refusal: it tells the caller there is
        // nothing to store for this key.
        if (value.get<std::string>().empty()) return std::optional<json>();  // never clears a lock
        if (!isLowerHexDigest(value.get<std::string>())) return std::string("not a password digest");
        return stored(value);
    case Kind::kioskSettings:
        if (!isTextObject(value)) return std::string("not kiosk settings");
        return stored(value);
    case Kind::perKiosk:
        // Checks two levels: {"K1": {"promptEmail": "true"}} passes, while {"K1": "true"} fails
        // because the inner value is not an object.
        if (!value.is_object() || !std::all_of(value.begin(), value.end(), isTextObject)) {
            return std::string("not kiosk settings");
        }
        return stored(value);
    case Kind::taxRecord: return recordText<TaxConfig>(value);
    case Kind::discountRecord: return recordText<DiscountConfig>(value);
    case Kind::bundleRecord: return recordText<BundleConfig>(value);
    case Kind::textListJson: {
        if (!value.is_string()) return std::string("not JSON text");
        try {
            const auto list = wire::parseBody(value.get<std::string>());
            // An empty array passes. Unparsable text leaves through the empty catch and meets the
            // same refusal as an array such as [1].
            if (list.is_array() && std::all_of(list.begin(), list.end(), [](const json& e) { return e.is_string(); })) {
                return stored(value);
            }
        } catch (const std::exception&) {
        }
        return std::string("not a list of texts");
    }
    }
    return std::string("not a setting");
}

}  // namespace

Checked checkedValue(const std::string& key, const json& value, const AppPaths& paths) {
    const Rule* rule = ruleFor(key);
    if (!rule) return std::string("not a setting");
    return checkedOfKind(rule->kind, value, paths);
}

// An unknown key answers false, which does not let it through, since checkedValue refuses it.
bool needsConfirmation(const std::string& key) {
    const Rule* rule = ruleFor(key);
    return rule && rule->confirm;
}

}  // namespace mevo::preference_checks
