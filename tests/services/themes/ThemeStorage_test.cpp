/*
 * Checks the two limits that decide whether theme data may be written: the space left on the
 * volume and the total size of one theme folder. Limits and volume figures are supplied through
 * callables, so the volume cases need no real disk of that size, while the folder cases count real
 * files under a temporary home.
 */
#include <gtest/gtest.h>

#include "services/themes/ThemeStorage.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

// The 64-bit type carries through to products such as 100 * kGiB, which would not fit in 32 bits.
constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;

// The floor is 1 GiB or 5% of the volume, whichever is smaller, unless a setting names it;
// a volume that cannot be asked refuses nothing.
TEST(ThemeStorageTest, TheFloorFollowsTheVolumeOrTheSetting) {
    struct Case {
        const char* name;
        std::optional<VolumeSpace> space;
        std::uint64_t incoming;
        std::int64_t floorSetting;
        bool room;
    };
    // 5% of 100 GiB is 5 GiB, so the 1 GiB floor applies there; 5% of 10 GiB is 512 MiB, which is
    // the smaller one. Leaving exactly the floor is allowed, one byte less is not. With 10 bytes
    // free and 11 incoming, a plain unsigned subtraction would wrap to a huge remainder. A floor
    // setting of 0 means none is named.
    const Case cases[] = {
        {"large volume, 1 GiB left after", VolumeSpace{100 * kGiB, kGiB + kMiB}, kMiB, 0, true},
        {"large volume, under 1 GiB after", VolumeSpace{100 * kGiB, kGiB + kMiB}, kMiB + 1, 0, false},
        {"small volume, 5% left after", VolumeSpace{10 * kGiB, 512 * kMiB + kMiB}, kMiB, 0, true},
        {"small volume, under 5% after", VolumeSpace{10 * kGiB, 512 * kMiB}, 1, 0, false},
        {"more than is free", VolumeSpace{100 * kGiB, 10}, 11, 1, false},
        {"the setting", VolumeSpace{100 * kGiB, 3 * kMiB}, kMiB, static_cast<std::int64_t>(2 * kMiB), true},
        {"the setting passed", VolumeSpace{100 * kGiB, 3 * kMiB}, kMiB + 1, static_cast<std::int64_t>(2 * kMiB), false},
        {"unknown volume", std::nullopt, 100 * kGiB, 0, true},
    };
    for (const auto& c : cases) {
        const ThemeStorage storage([&] { return ThemeStorage::Limits{c.floorSetting, 0}; },
                                   [&](const std::filesystem::path&) { return c.space; });
        EXPECT_EQ(storage.volumeHasRoom("/anywhere", c.incoming), c.room) << c.name;
    }
}

TEST(ThemeStorageTest, AThemeFolderCountsItsFilesBelowItButNotLinks) {
    testing::TempHome home;
    const auto folder = home.path() / "Themes" / "Spring";
    testing::writeBytes(folder / "a.png", std::string(1000, 'a'));
    testing::writeBytes(folder / "more" / "b.png", std::string(500, 'b'));
    testing::writeBytes(home.path() / "big.bin", std::string(10000, 'c'));
    // The link leads to 10000 bytes outside the folder; following it would give 11500 instead of
    // 1500.
    std::filesystem::create_symlink(home.path() / "big.bin", folder / "link.bin");
    EXPECT_EQ(ThemeStorage::folderBytes(folder), 1500u);

    // The second limit caps a theme folder at 2000 bytes: 1500 + 500 just fits and 501 does not.
    // With 1000 bytes replaced, 1500 - 1000 + 1500 is again exactly 2000.
    const ThemeStorage storage([] { return ThemeStorage::Limits{0, 2000}; });
    EXPECT_TRUE(storage.themeFolderHasRoom(folder, 500));
    EXPECT_FALSE(storage.themeFolderHasRoom(folder, 501));
    EXPECT_TRUE(storage.themeFolderHasRoom(folder, 1500, 1000)) << "a replaced file gives its bytes back";
    // The folder does not exist and counts as empty, so the new bytes alone exceed the limit.
    EXPECT_FALSE(storage.themeFolderHasRoom(home.path() / "Themes" / "New", 2001));
}

}  // namespace
}  // namespace mevo
