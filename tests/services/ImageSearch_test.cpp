/*
 * Checks which images ImageService returns for a code or a day, and the log line a search leaves.
 * Tests write images and sidecars first and then call makeService().buildIndex(), so that the
 * index finds them; hero overrides are set afterwards. The file times set by photo() serve as
 * capture times, which place images outside dated folders and order the images of a code. Searches
 * ignore the case of a code, while browse() groups by its exact spelling. CaptureOrderTest sorts
 * hand-made images without a service.
 */
#include <gtest/gtest.h>

#include <regex>

#include "ImageServiceFixture.h"
#include "platform/PropertyList.h"
#include "services/images/CaptureOrder.h"

namespace mevo {
namespace {

using plist::Array;
using plist::Dictionary;
using plist::Value;

class SearchTest : public testing::ImageServiceTest {
protected:
    // Writes a small JPEG with the given modification time.
    void photo(const std::filesystem::path& relative, Clock::TimePoint time = testing::utc(2025, 6, 1, 9)) {
        // Written first, dated second: writing would replace the time with the present one, and
        // the capture day would no longer fit the test's clock.
        testing::writeJpeg(images / relative, 8, 8);
        setModificationTime(images / relative, time);
    }

    void sidecar(const std::filesystem::path& folder, const std::vector<std::pair<std::string, Dictionary>>& marks) {
        Array entries;
        // Copies each pair, since mPath is added to the flags and the caller's list is const.
        for (auto [name, flags] : marks) {
            flags.insert_or_assign("mPath", Value(name));
            entries.push_back(Value(flags));
        }
        testing::writeBytes(images / folder / "Shoot_preview.plist",
                            plist::toXml(Value(Dictionary{{"imagelist", Value(entries)}})).value());
    }

    // Cuts the latest search entry out of the log, without what the logger puts before it. A last
    // line with no newline also works: the length becomes huge and substr() stops at the end of
    // the text.
    std::string lastSearchLine() {
        const std::string text = logText();
        const auto start = text.rfind("SEARCH ");
        return start == std::string::npos ? "" : text.substr(start, text.find('\n', start) - start);
    }

    ImageInfo info(const std::string& relativePath, std::optional<std::string> captureTime = std::nullopt) {
        ImageInfo image;
        image.relativePath = relativePath;
        image.filename = std::filesystem::path(relativePath).filename().string();
        image.captureTime = std::move(captureTime);
        return image;
    }
};

// A first folder whose name reads as a date settles the matter: its text must equal
// todaysFolderName(). Otherwise the UTC day of the capture time decides, and a missing or
// unreadable time means not today. So "6-1-2025" is refused even with a capture from today, while
// "06-01-2025 extra" is accepted with the same time.
TEST_F(SearchTest, TodayIsTodaysFolderByNameOrTheCaptureDayElsewhere) {
    makeService();
    EXPECT_EQ(service->todaysFolderName(), "06-01-2025");
    const std::string today = "2025-06-01T09:00:00Z";
    const std::string yesterday = "2025-05-31T09:00:00Z";
    const struct {
        const char* relativePath;
        std::optional<std::string> captureTime;
        bool isToday;
    } cases[] = {
        {"06-01-2025/A_1.jpg", yesterday, true},       // the folder decides, not the time
        {"06-01-2025/deeper/A_1.jpg", yesterday, true},
        {"/06-01-2025//A_1.jpg", yesterday, true},      // empty pieces dropped
        {"05-30-2025/A_1.jpg", today, false},
        {"6-1-2025/A_1.jpg", today, false},            // reads as today's date, spelled otherwise
        {"06-01-2025 extra/A_1.jpg", today, true},     // no date: the capture time decides
        {"misc/A_1.jpg", yesterday, false},
        {"A_1.jpg", today, true},                      // top level: the capture time decides
        {"A_1.jpg", yesterday, false},
        {"A_1.jpg", "2025-06-01T23:59:59Z", true},
        {"A_1.jpg", std::nullopt, false},
        {"A_1.jpg", "yesterday", false},
        {"06-01-2025", today, true},                   // one piece: not a folder
    };
    for (const auto& c : cases) {
        EXPECT_EQ(service->isInTodaysFolder(info(c.relativePath, c.captureTime)), c.isToday)
            << c.relativePath << " " << c.captureTime.value_or("-");
    }
    clock->set(testing::utc(2025, 6, 2, 0, 1));
    EXPECT_EQ(service->todaysFolderName(), "06-02-2025") << "today's name is made on each call";
}

// Code y has two images, both from yesterday, and t has one on each day two. With todayThenAll, y
// finds nothing today and widens to all days, while t stops at its 1 image from today and is
// labelled "today".
TEST_F(SearchTest, TheThreeScopes) {
    photo("05-31-2025/Y_1.jpg");
    photo("05-31-2025/Y_2.jpg");
    photo("05-31-2025/T_1.jpg");
    photo("06-01-2025/T_2.jpg");
    makeService().buildIndex();
    const struct {
        const char* code;
        ImageSearchScope scope;
        std::size_t count;
        const char* label;
    } cases[] = {
        {"y", ImageSearchScope::todayOnly, 0, "today-only"},
        {"y", ImageSearchScope::todayThenAll, 2, "all"},
        {"y", ImageSearchScope::all, 2, "all"},
        {"t", ImageSearchScope::todayOnly, 1, "today-only"},
        {"t", ImageSearchScope::todayThenAll, 1, "today"},
        {"t", ImageSearchScope::all, 2, "all"},
        {"nobody", ImageSearchScope::all, 0, "all"},
    };
    for (const auto& c : cases) {
        const auto response = service->search(c.code, c.scope, false);
        EXPECT_EQ(response.results.size(), c.count) << c.code << " " << toString(c.scope);
        EXPECT_EQ(response.totalCount, static_cast<std::int64_t>(c.count));
        // regex_match() must cover the whole line, with just the milliseconds left open. The code
        // goes into the pattern unescaped, so codes in the table must hold no regex characters.
        EXPECT_TRUE(std::regex_match(lastSearchLine(), std::regex("SEARCH \"" + std::string(c.code) + "\" → " +
                                                                   std::to_string(c.count) + " results \\(" + c.label +
                                                                   ", \\d+ms\\)")))
            << lastSearchLine();
    }
}

// Both files match under all three spellings, yet the reply has to return the caller's spelling
// and not a lowered key.
TEST_F(SearchTest, TheReplyKeepsTheCodeAsSent) {
    photo("06-01-2025/ABC123_1.jpg");
    photo("06-01-2025/abc123_2.jpg");
    makeService().buildIndex();
    for (const char* code : {"abc123", "ABC123", "Abc123"}) {
        const auto response = service->search(code, ImageSearchScope::all, false);
        EXPECT_EQ(response.code, code);
        EXPECT_EQ(response.totalCount, 2);
        EXPECT_FALSE(response.autoPrintPlu);
    }
    const auto none = service->search("NOPE", ImageSearchScope::all, false);
    EXPECT_EQ(none.code, "NOPE");
    EXPECT_TRUE(none.results.empty());
    EXPECT_EQ(none.totalCount, 0);
}

// All three images are marked as trash, the last with the integer 1, which counts as true. Obeying
// the marks would leave 0 of 3 to show, so the search drops them altogether, favourites and
// add-ons included.
TEST_F(SearchTest, WhenTheSidecarsWouldHideEverythingTheyAreIgnored) {
    for (const char* name : {"abc_1.jpg", "abc_2.jpg", "abc_3.jpg"}) photo(std::filesystem::path("06-01-2025") / name);
    sidecar("06-01-2025", {{"abc_1.jpg", {{"fTrashMe", Value(true)}, {"fFavorite", Value(true)}}},
                           {"abc_2.jpg", {{"fTrashMe", Value(true)}, {"fAddOn", Value(true)}}},
                           {"abc_3.jpg", {{"fTrashMe", Value(1)}}}});
    makeService().buildIndex();
    const auto response = service->search("abc", ImageSearchScope::all, false);
    ASSERT_EQ(response.totalCount, 3);
    for (const auto& image : response.results) {
        EXPECT_FALSE(image.hero);
        EXPECT_FALSE(image.addOn);
    }
    // The log still counts the 3 images the sidecar asked to hide, although they are in the
    // results.
    EXPECT_TRUE(std::regex_match(
        lastSearchLine(), std::regex(R"(SEARCH "abc" → 3 results \(all, sidecar-ignored, \d+ms, 3 hidden by photographer\))")))
        << lastSearchLine();
}

// The override moves the hero mark from K_1 to K_3 instead of adding a second one. Overrides are
// kept under the lower-case code, so K and k name the same entry throughout.
TEST_F(SearchTest, AHeroOverrideBeatsThePhotographersFavourite) {
    photo("06-01-2025/K_1.jpg");
    photo("06-01-2025/K_2.jpg");
    photo("06-01-2025/K_3.jpg");
    sidecar("06-01-2025", {{"K_1.jpg", {{"fFavorite", Value(true)}, {"fAddOn", Value(true)}}}});
    makeService().buildIndex();
    const std::string chosen = imageId("06-01-2025/K_3.jpg");

    service->setHeroOverride("K", chosen);
    EXPECT_EQ(service->heroOverrides(), (std::map<std::string, std::string>{{"k", chosen}}));
    auto response = service->search("k", ImageSearchScope::all, false);
    ASSERT_EQ(response.totalCount, 3);
    for (const auto& image : response.results) {
        EXPECT_EQ(image.hero, image.id == chosen) << image.filename;
        EXPECT_EQ(image.addOn, image.filename == "K_1.jpg") << "add-on marks stay";
    }
    response = service->search("k", ImageSearchScope::all, true);
    ASSERT_EQ(response.totalCount, 1);
    EXPECT_EQ(response.results[0].id, chosen);
    EXPECT_NE(lastSearchLine().find("(all, favorite-only, "), std::string::npos) << lastSearchLine();

    // An override naming an image that is not among the results leaves the favourites.
    service->setHeroOverride("k", std::string("000000000000"));
    // The unknown id has replaced K_3 as the override for k. It matches no result, so K_1 has its
    // hero mark back.
    response = service->search("k", ImageSearchScope::all, true);
    EXPECT_EQ(resultNames(response), std::vector<std::string>{"K_1.jpg"});

    service->setHeroOverride("K", std::nullopt);
    EXPECT_TRUE(service->heroOverrides().empty());
}

// With no image marked, favourite mode falls back to one image, the earliest capture: F_2 at 7:00,
// before F_3 at 9:00 and F_1 at 11:00. A code with no images gives an empty reply, not an error.
TEST_F(SearchTest, FavouriteModeWithoutFavouritesShowsTheEarliestCapture) {
    photo("06-01-2025/F_1.jpg", testing::utc(2025, 6, 1, 11));
    photo("06-01-2025/F_2.jpg", testing::utc(2025, 6, 1, 7));
    photo("06-01-2025/F_3.jpg", testing::utc(2025, 6, 1, 9));
    makeService().buildIndex();
    const auto response = service->search("f", ImageSearchScope::todayThenAll, true);
    EXPECT_EQ(resultNames(response), std::vector<std::string>{"F_2.jpg"});
    EXPECT_NE(lastSearchLine().find("(today, favorite-only(first), "), std::string::npos) << lastSearchLine();
    EXPECT_EQ(service->search("nobody", ImageSearchScope::all, true).totalCount, 0);
}

// Equal times need a stable sort: tie1 and tie2 are both at 8:00 and must stay in the order given,
// although another image stands between them. The image without a time moves from third place to
// the front.
TEST(CaptureOrderTest, AMissingCaptureTimeCountsAsEarliestAndTiesKeepTheirOrder) {
    auto image = [](const char* name, std::optional<std::string> time) {
        ImageInfo info;
        info.filename = name;
        info.captureTime = std::move(time);
        return info;
    };
    std::vector<ImageInfo> images{image("late", "2025-06-01T11:00:00Z"), image("tie1", "2025-06-01T08:00:00Z"),
                                  image("none", std::nullopt), image("tie2", "2025-06-01T08:00:00Z")};
    sortByCaptureTime(images);
    std::vector<std::string> names;
    for (const auto& info : images) names.push_back(info.filename);
    EXPECT_EQ(names, (std::vector<std::string>{"none", "tie1", "tie2", "late"}));
}

TEST_F(SearchTest, BrowseGroupsOneDayByCodeAsWritten) {
    photo("06-01-2025/ABC_1.jpg", testing::utc(2025, 6, 1, 10));
    photo("06-01-2025/abc_2.jpg", testing::utc(2025, 6, 1, 8));
    photo("06-01-2025/ABC_3.jpg", testing::utc(2025, 6, 1, 9));
    photo("06-01-2025/sub/ABC_4.jpg", testing::utc(2025, 6, 1, 11));
    photo("Top_1.jpg", testing::utc(2025, 6, 1, 7));
    photo("05-30-2025/Old_1.jpg", testing::utc(2025, 5, 30, 7));
    sidecar("06-01-2025", {{"ABC_1.jpg", {{"fTrashMe", Value(true)}, {"fFavorite", Value(true)}}}});
    makeService().buildIndex();

    const auto today = service->browse(std::nullopt);
    EXPECT_EQ(today.date, "06-01-2025");
    std::vector<std::string> codes;
    for (const auto& group : today.groups) {
        codes.push_back(group.code);
        EXPECT_FALSE(group.email);
        EXPECT_FALSE(group.phone);
        for (const auto& image : group.images) {
            EXPECT_FALSE(image.hero) << "browse applies no flags";
            EXPECT_FALSE(image.addOn);
        }
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"Top", "abc", "ABC"}));  // by each group's earliest capture
    std::vector<std::string> abc;
    for (const auto& image : today.groups[2].images) abc.push_back(image.relativePath);
    EXPECT_EQ(abc, (std::vector<std::string>{"06-01-2025/ABC_3.jpg", "06-01-2025/ABC_1.jpg", "06-01-2025/sub/ABC_4.jpg"}));

    const auto named = service->browse(std::string("today"));
    EXPECT_EQ(named.date, "06-01-2025");
    EXPECT_EQ(named.groups.size(), 3u);

    const auto old = service->browse(std::string("05-30-2025"));
    EXPECT_EQ(old.date, "05-30-2025");
    ASSERT_EQ(old.groups.size(), 1u);
    EXPECT_EQ(old.groups[0].code, "Old");
}

// Names are compared whole, so neither the prefix 06-01 nor the spelling 6-1-2025 finds the
// folder. A_2.jpg lies at the top level, where an empty name would find it if names were resolved
// as paths.
TEST_F(SearchTest, BrowseComparesTheNameAsTextAndOpensNoFolder) {
    photo("06-01-2025/A_1.jpg");
    photo("A_2.jpg");
    makeService().buildIndex();
    for (const char* name : {"../..", "..", "/", "", "06-01", "6-1-2025", "06-01-2025/A_1.jpg"}) {
        const auto response = service->browse(std::string(name));
        EXPECT_EQ(response.date, name);
        EXPECT_TRUE(response.groups.empty()) << name;
    }
}

}  // namespace
}  // namespace mevo
