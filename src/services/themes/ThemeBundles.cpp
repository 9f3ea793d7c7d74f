/*
 * Carries one theme out of the store as a zip archive and back in as a new theme, holding
 * operationMutex_ throughout in both directions. Export pairs the theme folder's files with a
 * bundle.json built from the index. Import unpacks into a hidden work folder, checks both JSON
 * files there, and only then chooses a free name and copies the items over. The index is saved
 * last, so a failure at an earlier step leaves it without the new theme.
 */
#include <algorithm>

#include "platform/Version.h"
#include "models/ThemeJson.h"
#include "models/WireRecord.h"
#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "platform/DateFormat.h"
#include "platform/FileMove.h"
#include "platform/TempNames.h"
#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeService.h"

namespace mevo {
namespace fs = std::filesystem;
namespace {

// Written by export and used as the ceiling on import: a bundle marked 1 or lower passes, one
// marked 2 is refused.
constexpr std::int64_t kBundleSchema = 1;

bool isIndexed(const ThemeIndex& index, const std::string& name) {
    return std::any_of(index.themes.begin(), index.themes.end(),
                       [&](const ThemeEntry& entry) { return entry.name == name; });
}

// Removes the working folder on every way out.
class WorkFolder {
public:
    explicit WorkFolder(fs::path path) : path_(std::move(path)) { fs::create_directories(path_); }
    // A failed removal is dropped, because an exception leaving a destructor would end the
    // program.
    ~WorkFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would be a second owner of the same folder, and the first of the two to go would
    // delete it under the other.
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Directory iteration has no defined order, so sorting makes the choice of bundle root and the
// copy order repeatable. Unlike the loop in exportBundle, a folder that cannot be listed throws
// filesystem_error here.
std::vector<std::string> sortedNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void ThemeService::exportBundle(const std::string& themeName, const fs::path& destination) {
    std::lock_guard lock(operationMutex_);
    const ThemeIndex index = currentIndexLocked();
    const auto entry = std::find_if(index.themes.begin(), index.themes.end(),
                                    [&](const ThemeEntry& e) { return e.name == themeName; });
    if (entry == index.themes.end()) throw ThemeError::themeNotFound(themeName);

    const fs::path folder = themeFolder(themeName);
    ThemeBundleManifest manifest;
    manifest.schemaVersion = kBundleSchema;
    manifest.themeName = themeName;
    manifest.displayName = entry->displayName;
    std::error_code error;
    // The error_code forms keep a listing failure from throwing; the loop then ends with the names
    // gathered so far.
    for (fs::directory_iterator entries(folder, error), end; !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (!isOwnTempName(name)) manifest.contents.push_back(name);
    }
    manifest.sourceMevoVersion = kVersion;
    manifest.exportedAt = iso8601Formatter().format(clock_->now());
    // Only this theme's schedule entries travel. Import gives them new ids and the name the theme
    // ends up with.
    for (const auto& scheduled : index.schedule) {
        if (scheduled.themeName == themeName) manifest.schedule.push_back(scheduled);
    }
    std::string text;
    try {
        text = themeJsonText(manifest.toJson());
    } catch (const std::exception& encodeError) {
        throw ThemeError::writeFailed(encodeError.what());
    }
    // A bundle.json already lying in the theme folder is left out because the text built above
    // goes in under that name.
    const auto skip = [](const std::string& name) { return isOwnTempName(name) || name == "bundle.json"; };
    if (auto failure = zip::writeFolder(destination, folder, themeName, {{"bundle.json", text}}, skip)) {
        throw ThemeError::writeFailed("Bundle export failed (" + *failure + ").");
    }
}

std::string ThemeService::importBundle(const fs::path& source, const zip::ExtractLimits& limits) {
    std::lock_guard lock(operationMutex_);
    // Holds either the reason for a refusal or the byte count the archive declares, so its size is
    // known before anything is unpacked.
    const auto declared = zip::declaredBytes(source, limits);
    if (const auto* why = std::get_if<std::string>(&declared)) {
        throw ThemeError::readFailed("Bundle import failed (" + *why + ").");
    }
    // Expanded on the theme volume under its floor, never into a temp folder nothing guards;
    // hidden, so neither the kiosks' manifest nor the root-drop adoption ever sees it.
    const fs::path workPath = root_ / (".ThemeImport-" + randomUuid());
    // Room is asked for before the work folder exists, so a refusal leaves nothing to tidy up.
    storage_.requireRoom(workPath, std::get<std::uint64_t>(declared));
    // Declared after the lock and therefore destroyed before it: the folder is removed while
    // operationMutex_ is still held.
    const WorkFolder work(workPath);
    if (auto failure = zip::extract(source, work.path(), limits)) {
        throw ThemeError::readFailed("Bundle import failed (" + *failure + ").");
    }

    std::optional<fs::path> bundleRoot;
    // Looks exactly one level down: "Summer/bundle.json" is found, a bundle.json at the top of the
    // archive is not. If several folders hold one, the first in sorted order wins.
    for (const auto& name : sortedNames(work.path())) {
        std::error_code error;
        // symlink_status does not follow a link at the last step, so a bundle.json that is itself
        // a link is passed over.
        if (fs::is_regular_file(fs::symlink_status(work.path() / name / "bundle.json", error))) {
            bundleRoot = work.path() / name;
            break;
        }
    }
    if (!bundleRoot) throw ThemeError::readFailed("Bundle is not a valid Zema theme \u2014 bundle.json missing.");

    const auto bytes = readFile(*bundleRoot / "bundle.json");
    if (!bytes) throw ThemeError::readFailed("cannot read bundle.json");
    ThemeBundleManifest manifest;
    try {
        manifest = ThemeBundleManifest::fromJson(wire::parseBody(*bytes));
    } catch (const std::exception& decodeError) {
        throw ThemeError::readFailed(std::string("Bundle manifest unreadable: ") + decodeError.what());
    }
    if (manifest.schemaVersion > kBundleSchema) {
        throw ThemeError::readFailed("Bundle was authored by a newer Mevo (schema " +
                                     std::to_string(manifest.schemaVersion) + "; this Mevo supports up to " +
                                     std::to_string(kBundleSchema) + ").");
    }
    std::error_code error;
    if (!fs::exists(*bundleRoot / "theme.json", error)) throw ThemeError::readFailed("Bundle is missing theme.json.");
    // A theme kiosks and the job path could not read is not brought in at all.
    try {
        const auto themeBytes = readFile(*bundleRoot / "theme.json");
        if (!themeBytes) throw std::runtime_error("cannot read theme.json");
        (void)Theme::fromJson(wire::parseBody(*themeBytes));
    } catch (const std::exception& decodeError) {
        throw ThemeError::readFailed(decodeError.what());
    }
    // The name comes from the bundle and is about to become a folder name, so it must pass before
    // themeFolder() is given anything based on it.
    themes::validateThemeName(manifest.themeName);

    ThemeIndex index = currentIndexLocked();
    std::string chosen = manifest.themeName;
    // With "Summer" taken the theme becomes "Summer-Imported"; with that taken too, freeThemeName
    // gives "Summer-Imported-2".
    if (isIndexed(index, chosen)) chosen = manifest.themeName + "-Imported";
    if (isIndexed(index, chosen)) chosen = themes::freeThemeName(chosen, index);

    // The unpacked copy stays on disk until the function returns, so the second copy needs room of
    // its own.
    storage_.requireRoom(themeFolder(chosen), ThemeStorage::folderBytes(*bundleRoot));
    ensureThemeFolder(chosen);
    for (const auto& name : sortedNames(*bundleRoot)) {
        if (name == "bundle.json") continue;
        // Replaces an item of the same name in one step; others in the folder stay.
        if (auto copyError = copyIntoPlace(*bundleRoot / name, themeFolder(chosen) / name, Placement::replaceExisting)) {
            throw ThemeError::writeFailed("Could not copy '" + name + "': " + copyError.message());
        }
    }

    const auto now = indexTime();
    index.themes.push_back(ThemeEntry{chosen, manifest.displayName, now, now});
    // Each entry is a copy to edit. A new id keeps two imports of one bundle from sharing ids, and
    // the name is set again because the chosen one may differ from the manifest's.
    for (auto scheduled : manifest.schedule) {
        scheduled.id = randomUuid();
        scheduled.themeName = chosen;
        index.schedule.push_back(std::move(scheduled));
    }
    saveIndexLocked(index);
    return chosen;
}

}  // namespace mevo
