/*
 * Decides whether theme files may be written and carries out such a write. requireRoom() asks two
 * questions in turn, whether the volume keeps its free-space floor and whether the theme folder
 * stays under its maximum, and throws a ThemeError at the first "no". The checks reserve nothing
 * and writeThemeStoreFile() does not run them, so a caller that wants the limits kept calls
 * requireRoom() first.
 */
#include "services/themes/ThemeStorage.h"

#include <algorithm>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "services/themes/ThemeError.h"

namespace mevo {

namespace fs = std::filesystem;

ThemeStorage::ThemeStorage(LimitsSource limits, SpaceOf spaceOf)
    : limits_(std::move(limits)), spaceOf_(std::move(spaceOf)) {}

ThemeStorage::Limits ThemeStorage::limits() const { return limits_ ? limits_() : Limits{}; }

bool ThemeStorage::volumeHasRoom(const fs::path& folder, std::uint64_t incoming) const {
    const auto space = spaceOf_ ? spaceOf_(folder) : std::nullopt;
    if (!space) return true;
    const auto setting = limits().freeSpaceFloor;
    const std::uint64_t floor =
        setting > 0 ? static_cast<std::uint64_t>(setting) : std::min(kDefaultFloorCap, space->total / 20);
    // The first test guards the unsigned subtraction, which would wrap to a huge number if
    // `incoming` exceeded `available`.
    return space->available >= incoming && space->available - incoming >= floor;
}

bool ThemeStorage::themeFolderHasRoom(const fs::path& themeFolder, std::uint64_t incoming,
                                      std::uint64_t replaced) const {
    const auto setting = limits().themeFolderMax;
    const std::uint64_t most = setting > 0 ? static_cast<std::uint64_t>(setting) : kDefaultThemeFolderMax;
    const std::uint64_t held = folderBytes(themeFolder);
    // Capping `replaced` at `held` keeps the unsigned subtraction from wrapping. With 100 bytes
    // held, 30 replaced and 50 incoming, the folder ends at 120.
    const std::uint64_t after = held - std::min(held, replaced) + incoming;
    return incoming <= most && after <= most;
}

void ThemeStorage::requireRoom(const fs::path& themeFolder, std::uint64_t incoming, std::uint64_t replaced) const {
    if (!volumeHasRoom(themeFolder, incoming)) throw ThemeError::writeFailed("Not enough free space");
    if (!themeFolderHasRoom(themeFolder, incoming, replaced)) throw ThemeError::writeFailed("Theme folder is full");
}

// A folder that cannot be opened counts as 0, so a theme folder not yet created has nothing held
// against it.
std::uint64_t ThemeStorage::folderBytes(const fs::path& folder) {
    std::uint64_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        if (!it->is_symlink(statusError) && it->is_regular_file(statusError)) {
            const auto size = it->file_size(statusError);
            if (!statusError) total += size;
        }
    }
    return total;
}

void writeThemeStoreFile(const fs::path& file, std::string_view bytes) {
    if (const auto failure = replaceFileAtomically(file, bytes)) {
        logError("THEMES " + failure->text);
        throw ThemeError::writeFailed(failure->error.message());
    }
}

}  // namespace mevo
