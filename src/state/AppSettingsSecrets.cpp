// The AppSettings operations that move secrets between the settings file and the secret
// store.
#include "models/RemotePrintCode.h"
#include "platform/Log.h"
#include "platform/Unicode.h"
#include "state/AppSettings.h"
#include "state/SettingsRules.h"

namespace mevo {
namespace {

// The text under a key as the settings read it: a text, or a number as its decimal text.
// Other kinds (lists, objects) are no text.
std::optional<std::string> storedText(const std::optional<nlohmann::json>& value) {
    if (!value || !(value->is_string() || value->is_number())) return std::nullopt;
    return settings_rules::text(value, "");
}

bool isValidCode(const std::optional<std::string>& text) {
    return text && RemotePrintCode::validate(*text) == RemotePrintCode::Validity::valid;
}

}  // namespace

// A value written into settings.json while the program was stopped is what the admin wants
// now: it replaces a different stored one (said once, never with the value). A refusal of the
// store is an ERROR and the value stays in the file for the next launch.
bool AppSettings::storeSecretFromSettings(const std::string& account, const std::string& value) {
    const auto stored = secrets_->keychainLoad(account);
    if (stored == value) return true;
    if (!secrets_->keychainSave(account, value)) {
        logError("SECRETS could not store " + account + "; it stays in settings.json");
        return false;
    }
    if (stored) logInfo("SECRETS " + account + " replaced from settings.json");
    return true;
}

std::string AppSettings::secureString(const std::string& settingsKey, const std::string& account) const {
    const auto stored = settings_rules::text(store_->get(settingsKey), "");
    if (!stored.empty()) return stored;
    return secrets_->keychainLoad(account).value_or("");
}

bool AppSettings::setRemotePrintCode(const std::string& value, const std::string& settingsKey,
                                     const std::string& account) {
    if (RemotePrintCode::validate(value) == RemotePrintCode::Validity::valid) {
        // The secret store first: the settings key goes only once the code is safe there.
        if (!secrets_->keychainSave(account, RemotePrintCode::storedForm(value))) return false;
        if (auto failure = store_->remove(settingsKey)) {
            logError("SETTINGS could not remove " + settingsKey, *failure);
            return false;
        }
        return true;
    }
    if (auto failure = store_->set(settingsKey, value)) {
        logError("SETTINGS could not store " + settingsKey, *failure);
        return false;
    }
    return secrets_->keychainDelete(account);
}

bool AppSettings::migrateRemotePrintCode(const std::string& settingsKey, const std::string& account) {
    if (!isValidCode(storedText(store_->get(settingsKey)))) return true;  // nothing to move: no write
    bool saved = true;
    const auto failure = store_->update(settingsKey, [&](std::optional<nlohmann::json> current) {
        const auto text = storedText(current);
        if (!isValidCode(text)) return current;
        saved = storeSecretFromSettings(account, RemotePrintCode::storedForm(*text));
        return saved ? std::nullopt : current;  // kept for the next launch when not saved
    });
    if (failure) {
        logError("SETTINGS could not remove " + settingsKey, *failure);
        return false;
    }
    return saved;
}

bool AppSettings::migrateToKeychain(const std::string& key) {
    if (!storedText(store_->get(key))) return true;
    bool saved = true;
    const auto failure = store_->update(key, [&](std::optional<nlohmann::json> current) {
        const auto text = storedText(current);
        if (!text) return current;
        if (!text->empty()) saved = storeSecretFromSettings(key, *text);
        // A token that could not be stored stays where it was rather than being lost: a lost
        // server token would lock out every paired kiosk.
        return saved ? std::nullopt : current;
    });
    if (failure) {
        logError("SETTINGS could not remove " + key, *failure);
        return false;
    }
    return saved;
}

bool AppSettings::setTillEntitlementKey(const std::string& key, const std::string& tillId) {
    if (tillId.empty()) return true;
    const std::string account = kTillEntitlementsKeyAccountPrefix + unicode::toLower(tillId);
    return key.empty() ? secrets_->keychainDelete(account) : secrets_->keychainSave(account, key);
}

void AppSettings::migrateSecretsAtLaunch() {
    migrateToKeychain(kServerAuthTokenAccount);
    migrateToKeychain(kVendrelTokenAccount);
    migrateToKeychain(kGalleryKeyPasswordAccount);
    migrateToKeychain(kKioskEmitSecretAccount);
    migrateRemotePrintCode(kRemotePrintLocationCodeKey, kRemotePrintStationCodeAccount);
}

}  // namespace mevo
