#include "state/AppSettings.h"

#include <system_error>

#include "models/WireRecord.h"
#include "platform/AtomicFile.h"
#include "platform/DateFormat.h"
#include "platform/Log.h"
#include "state/PreferenceChecks.h"
#include "state/PreferenceKeys.h"

namespace mevo {
namespace {

constexpr int kSchemaVersion = 1;
constexpr const char* kNotAnObject = "The file could not be read because it is not in the correct format.";

bool isPreferenceKey(const std::string& name) {
    for (const auto key : kPreferenceKeys) {
        if (key == name) return true;
    }
    return false;
}

// Written as "\/" as the files have always been; "/" can only stand inside strings in
// JSON output, so replacing after dumping is exact.
std::string escapeSlashes(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

// "yyyy-MM-dd_HH-mm-ss", local: the job stamp without its milliseconds.
std::string fileNameStamp(Clock::TimePoint now) { return jobStampFormatter().format(now).substr(0, 19); }

}  // namespace

PreferencesExport AppSettings::exportPreferences() const {
    const auto stored = store_->snapshot();
    auto object = nlohmann::json::object();
    for (const auto key : kPreferenceKeys) {
        const auto it = stored.find(std::string(key));
        if (it != stored.end() && !it->is_null()) object[std::string(key)] = *it;
    }
    const auto now = clock_->now();
    object["_schemaVersion"] = kSchemaVersion;
    object["_exportedAt"] = iso8601Formatter().format(now);
    try {
        // The JSON writer would write a non-finite number as null and still report success.
        wire::requireFinite(object);
    } catch (const wire::EncodeError& error) {
        logError("PREFERENCES export failed", error);
        throw PreferencesError(std::string("The settings could not be exported: ") + error.what());
    }
    // nlohmann objects keep their keys sorted.
    const auto text = object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return {escapeSlashes(text), "MevoPreferences_" + fileNameStamp(now) + ".json"};
}

std::variant<PreferencesImport, std::string> readPreferencesImport(const AppSettings& settings,
                                                                   const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const auto failed = [](std::string error) {
        logError("PREFERENCES import failed", error);
        return std::variant<PreferencesImport, std::string>(std::move(error));
    };
    // Bounded before a byte is read: a backup is a few KiB.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file, sizeError);
    if (!sizeError && size > preference_checks::kMaxFileBytes) {
        return failed("The file \u201c" + name + "\u201d is larger than 1 MiB: it is not a settings backup.");
    }
    const auto contents = readFile(file);
    if (!contents) return failed("The file \u201c" + name + "\u201d could not be opened.");
    if (contents->size() > preference_checks::kMaxFileBytes) {
        return failed("The file \u201c" + name + "\u201d is larger than 1 MiB: it is not a settings backup.");
    }
    nlohmann::json document;
    try {
        // The bounded reader: nesting is counted before anything is built. Its text is not
        // passed on: a parser's message may quote the file, which holds password hashes.
        document = wire::parseBody(*contents);
    } catch (const std::exception&) {
        return failed("The file could not be read because it is not valid JSON.");
    }
    if (!document.is_object()) return failed(kNotAnObject);

    PreferencesImport checked;
    const auto current = settings.store().snapshot();
    for (const auto& [key, value] : document.items()) {
        // A null is skipped: the store holds no nulls. Unlisted members are ignored.
        if (!isPreferenceKey(key) || value.is_null()) continue;
        auto outcome = preference_checks::checkedValue(key, value, settings.paths());
        if (auto* why = std::get_if<std::string>(&outcome)) {
            checked.refused.push_back(key + ": " + *why);
            continue;
        }
        auto& accepted = std::get<std::optional<nlohmann::json>>(outcome);
        if (!accepted) continue;
        const auto stored = current.find(key);
        const bool changes = stored == current.end() || *stored != *accepted;
        if (changes && preference_checks::needsConfirmation(key)) checked.toConfirm.push_back(key);
        checked.values.emplace(key, std::move(*accepted));
    }
    return checked;
}

std::optional<std::string> storePreferencesImport(AppSettings& settings, const PreferencesImport& checked) {
    if (!checked.refused.empty()) return "The settings were not imported: " + refusedText(checked);
    // One write: a crash leaves the settings as they were or fully imported.
    if (!checked.values.empty()) {
        if (auto failure = settings.store().setMany(checked.values)) {
            logError("PREFERENCES import could not store the settings", *failure);
            return "The settings could not be stored: " + *failure;
        }
    }
    logInfo("PREFERENCES imported " + std::to_string(checked.values.size()) + " settings");
    // A valid station code the file brought belongs in the secret store. Should that save
    // fail, the code stays readable in the settings and moves at the next launch (logged).
    settings.migrateRemotePrintCode(AppSettings::kRemotePrintLocationCodeKey, kRemotePrintStationCodeAccount);
    return std::nullopt;
}

std::optional<std::string> AppSettings::importPreferences(const std::filesystem::path& file) {
    auto read = readPreferencesImport(*this, file);
    if (const auto* error = std::get_if<std::string>(&read)) return *error;
    const auto& checked = std::get<PreferencesImport>(read);
    // Without a person to confirm them, such changes are never stored.
    if (checked.refused.empty() && !checked.toConfirm.empty()) {
        std::string keys;
        for (const auto& key : checked.toConfirm) keys += (keys.empty() ? "" : ", ") + key;
        return "The settings were not imported: staff must confirm " + keys + " in the Advanced pane.";
    }
    return storePreferencesImport(*this, checked);
}

std::string refusedText(const PreferencesImport& checked) {
    std::string text;
    for (const auto& line : checked.refused) text += (text.empty() ? "" : "; ") + line;
    return text;
}

std::optional<std::string> AppSettings::writePreferencesFile(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        logError("PREFERENCES could not create " + file.parent_path().string(), error.message());
        return "The folder " + file.parent_path().string() + " could not be created: " + error.message();
    }
    // Owner-only: the file holds password hashes and the registration override code.
    if (auto failure = writeFileAtomically(file, bytes, 0600)) {
        logError("PREFERENCES could not write " + file.string(), *failure);
        return failure;
    }
    return std::nullopt;
}

std::filesystem::path AppSettings::preferencesFolderPath() const {
    return paths_.mapPlatformPath("/Users/Shared/Corvanta/Kiosks/Preferences");
}

std::filesystem::path AppSettings::preferencesFolder() const {
    auto folder = preferencesFolderPath();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) logError("PREFERENCES could not create " + folder.string(), error.message());
    return folder;
}

}  // namespace mevo
