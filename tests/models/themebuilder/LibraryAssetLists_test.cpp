/*
 * Checks the two lists drawn from the media library: the assets that fit one artwork slot, and the
 * names of the sets the assets belong to. Both are computed from a plain vector of assets, with
 * sorting of set names left to a LocaleCollator handed in by the caller. The assets differ only in
 * the properties that each rule looks at.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "models/themebuilder/LibraryAssetLists.h"
#include "platform/LocaleCollator.h"

namespace mevo::themebuilder {
namespace library_lists_test {

using namespace std::chrono_literals;

// A fixed midnight rather than the current time, so offsets such as 24h give the same order on
// every run.
const Clock::TimePoint kToday = Clock::TimePoint(std::chrono::sys_days(std::chrono::year{2026} / 12 / 17));

// The file name is derived from the id, and a nullopt language makes the asset base artwork.
MediaAsset asset(const std::string& id, const std::string& slot, std::optional<std::string> language,
                 Clock::TimePoint added, const std::string& set = "Set") {
    return MediaAsset{id, id + ".png", slot, std::move(language), set, std::nullopt, std::nullopt, added};
}

std::vector<std::string> ids(const std::vector<MediaAsset>& assets) {
    std::vector<std::string> out;
    for (const auto& item : assets) out.push_back(item.id);
    return out;
}

TEST(LibraryAssetListsTest, BaseArtworkComesFirstThenNewestFirstAndTiesKeepTheirOrder) {
    const std::vector<MediaAsset> assets{
        asset("spanishToday", "home.background", "es", kToday),
        asset("baseYesterday", "home.background", std::nullopt, kToday - 24h),
        asset("otherSlot", "nav.background", std::nullopt, kToday + 1h),
        asset("baseToday", "home.background", std::nullopt, kToday),
        asset("frenchYesterday", "home.background", "fr", kToday - 24h),
        asset("baseTodayToo", "home.background", std::nullopt, kToday),
        asset("caseDiffers", "Home.Background", std::nullopt, kToday),
    };
    // Having no language outranks age, so baseYesterday precedes the newer spanishToday. The two
    // base assets of today tie and keep their input order, which calls for a stable sort. The slot
    // must match exactly: otherSlot is left out although it is the newest, and Home.Background
    // does not count as home.background.
    EXPECT_EQ(ids(libraryAssetsForSlot(assets, "home.background")),
              (std::vector<std::string>{"baseToday", "baseTodayToo", "baseYesterday", "spanishToday",
                                        "frenchYesterday"}));
    EXPECT_TRUE(libraryAssetsForSlot(assets, "logo").empty());
    EXPECT_TRUE(libraryAssetsForSlot({}, "home.background").empty());
}

TEST(LibraryAssetListsTest, SetsAreDistinctAndSortedWithCaseIgnored) {
    const LocaleCollator collator;
    const std::vector<MediaAsset> assets{
        asset("a", "home.background", std::nullopt, kToday, "Uploads"),
        asset("b", "home.background", std::nullopt, kToday, "winter"),
        asset("c", "home.background", std::nullopt, kToday, "Autumn"),
        asset("d", "home.background", std::nullopt, kToday, "Uploads"),
    };
    // Uploads occurs twice in the input but is listed once.
    EXPECT_EQ(librarySets(assets, collator), (std::vector<std::string>{"Autumn", "Uploads", "winter"}));
    EXPECT_TRUE(librarySets({}, collator).empty());

    // Names equal but for case are two sets, side by side in code-point order.
    const std::vector<MediaAsset> cased{asset("x", "s", std::nullopt, kToday, "winter"),
                                        asset("y", "s", std::nullopt, kToday, "Winter"),
                                        asset("z", "s", std::nullopt, kToday, "Spring")};
    // The collator ranks Winter and winter as equal, so a second comparison has to settle it: W is
    // code point 87 and w is 119. They come in the opposite order, so input order alone would not
    // give this result.
    EXPECT_EQ(librarySets(cased, collator), (std::vector<std::string>{"Spring", "Winter", "winter"}));
}

}  // namespace library_lists_test
}  // namespace mevo::themebuilder
