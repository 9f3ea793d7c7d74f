#include "state/AppSettings.h"

#include <system_error>

#include "models/WireRecord.h"
#include "platform/AtomicFile.h"
#include "platform/DateFormat.h"
#include "platform/Log.h"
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

std::optional<std::string> AppSettings::importPreferences(const std::filesystem::path& file) {
    const auto contents = readFile(file);
    if (!contents) {
        const std::string error = "The file \u201c" + file.filename().string() + "\u201d could not be opened.";
        logError("PREFERENCES import failed", error);
        return error;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(*contents);
    } catch (const nlohmann::json::parse_error& error) {
        // Only the position: the parser's own text quotes the file, which holds password hashes.
        const std::string description =
            "The file could not be read because it is not valid JSON (at byte " + std::to_string(error.byte) + ").";
        logError("PREFERENCES import failed", description);
        return description;
    }
    if (!document.is_object()) {
        logError("PREFERENCES import failed", kNotAnObject);
        return std::string(kNotAnObject);
    }

    std::map<std::string, nlohmann::json> values;
    for (const auto& [name, value] : document.items()) {
        // A null is skipped: the store holds no nulls, and the import must not stop half-way.
        if (isPreferenceKey(name) && !value.is_null()) values.emplace(name, value);
    }
    // One write: a crash leaves the settings as they were or fully imported.
    if (!values.empty()) {
        if (auto failure = store_->setMany(values)) {
            logError("PREFERENCES import could not store the settings", *failure);
            return "The settings could not be stored: " + *failure;
        }
    }
    logInfo("PREFERENCES imported " + std::to_string(values.size()) + " settings from " + file.filename().string());
    // A valid station code the file brought belongs in the secret store. Should that save
    // fail, the code stays readable in the settings and moves at the next launch (logged).
    migrateRemotePrintCode(kRemotePrintLocationCodeKey, kRemotePrintStationCodeAccount);
    return std::nullopt;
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
