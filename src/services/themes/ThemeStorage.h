#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/VolumeSpace.h"

namespace mevo {

// How much room theme artwork may take, so that kiosks sending themes can never fill the
// volume that jobs and orders are written to. Jobs and orders are never held to it.
class ThemeStorage {
public:
    static constexpr std::uint64_t kDefaultFloorCap = std::uint64_t{1} << 30;         // 1 GiB
    static constexpr std::uint64_t kDefaultThemeFolderMax = std::uint64_t{2} << 30;   // 2 GiB

    // Read at every check, so a changed setting counts at once. Below 1: the defaults (the
    // floor is then 1 GiB or 5% of the volume, whichever is smaller).
    struct Limits {
        std::int64_t freeSpaceFloor = 0;
        std::int64_t themeFolderMax = 0;
    };
    using LimitsSource = std::function<Limits()>;
    using SpaceOf = std::function<std::optional<VolumeSpace>(const std::filesystem::path&)>;

    explicit ThemeStorage(LimitsSource limits = {}, SpaceOf spaceOf = volumeSpaceOf);

    // Whether `incoming` bytes written under `folder` leave the floor free. A volume that
    // cannot be asked is not refused (the write itself then fails or not).
    bool volumeHasRoom(const std::filesystem::path& folder, std::uint64_t incoming) const;
    // Whether one theme folder may grow by `incoming` bytes, `replaced` of them taking the
    // place of a file that goes.
    bool themeFolderHasRoom(const std::filesystem::path& themeFolder, std::uint64_t incoming,
                            std::uint64_t replaced = 0) const;

    // Both checks for a write into a theme folder; throws the theme store's refusal.
    void requireRoom(const std::filesystem::path& themeFolder, std::uint64_t incoming, std::uint64_t replaced = 0) const;

    // The bytes of the regular files below `folder` (links not followed).
    static std::uint64_t folderBytes(const std::filesystem::path& folder);

private:
    Limits limits() const;

    LimitsSource limits_;
    SpaceOf spaceOf_;
};

// Writes one file of the theme store whole (writeFileAtomically). A failure is logged with the
// file's path and thrown as writeFailed carrying the cause alone, since the text reaches kiosks.
void writeThemeStoreFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace mevo
