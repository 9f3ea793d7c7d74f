/*
 * Exercises the theme store's handling of single assets: logo, splash, video, package graphics,
 * backgrounds, carousel and screen element images. Each operation changes both the theme record
 * and the files in the theme's folder, so most tests compare the returned theme and then the full
 * folder listing. Stored names consist of a stem, a timestamp and an extension; the stem decides
 * which older files a new one replaces. The fixture's clock moves only when a test advances it,
 * which makes these names predictable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeTestSupport.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;

class ThemeAssetsTest : public ::testing::Test, protected testing::ThemeStoreFixture {
protected:
    // Each test begins with this theme, whose folder holds nothing but theme.json.
    void SetUp() override { store->createTheme("Autumn", std::nullopt, testing::plainTheme()); }

    fs::path folder() { return store->themeFolder("Autumn"); }

    // A source file outside the theme folder holding `text`.
    fs::path source(const std::string& name, const std::string& text = "image bytes") {
        const fs::path file = home.path() / "picked" / name;
        writeText(file, text);
        return file;
    }

    // Lists the whole folder in sorted order, so a comparison catches leftovers as well as missing
    // files.
    std::vector<std::string> folderNames() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Gives the stamp of an operation just made, provided the clock hasn't been advanced since.
    std::string stamp() { return themes::timestampMillis(clock->now()); }
};

TEST_F(ThemeAssetsTest, ANewSlotImageReplacesTheEarlierFilesOfItsSlotOnly) {
    // Files of the slot are the bare stem or the stem with an underscore and digits, in an allowed
    // image type and in either letter case. So logo.png, LOGO.PNG and logo_17.jpg go, while
    // logo-old.png, logo_v2.png, logos.png and logo.gif stay.
    for (const char* name : {"logo.png", "LOGO.PNG", "logo_17.jpg", "logo-old.png", "logo_v2.png", "logos.png",
                             "logo.gif", "splash.png"}) {
        writeText(folder() / name, "old");
    }
    const Theme saved = store->setImage(source("New Logo.JPEG", "new"), ThemeImageSlot::logo, "Autumn");
    const std::string stored = "logo_" + stamp() + ".jpeg";
    EXPECT_EQ(saved.logoImagePath, stored);
    EXPECT_EQ(store->loadTheme("Autumn"), saved);
    EXPECT_EQ(readText(folder() / stored), "new");
    // Sorting is by byte value, so the stored name, with a digit after the underscore, comes
    // before logo_v2.png.
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"logo-old.png", "logo.gif", stored, "logo_v2.png", "logos.png",
                                                       "splash.png", "theme.json"}));
    // The chosen file is copied, not moved.
    EXPECT_TRUE(fs::exists(home.path() / "picked" / "New Logo.JPEG"));
}

TEST_F(ThemeAssetsTest, SettingTheSameSingleAssetTwiceInOneMillisecondKeepsTheSecond) {
    // The clock does not move: the second name equals the first and is renamed over it.
    store->setImage(source("a.png", "first"), ThemeImageSlot::splash, "Autumn");
    const Theme second = store->setImage(source("b.png", "second"), ThemeImageSlot::splash, "Autumn");
    EXPECT_EQ(readText(folder() / *second.splashImagePath), "second");

    store->setSplashVideo(source("a.mp4", "first"), "Autumn");
    // The different extension gives the second video another name within the same millisecond, so
    // the .mp4 has to be deleted and isn't simply overwritten.
    const Theme video = store->setSplashVideo(source("b.MOV", "second"), "Autumn");
    EXPECT_EQ(video.splashVideoPath, "splashvideo_" + stamp() + ".mov");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{*second.splashImagePath, *video.splashVideoPath, "theme.json"}));
}

TEST_F(ThemeAssetsTest, ChoosingTheCurrentFileAgainKeepsANamedFile) {
    const Theme first = store->setImage(source("logo.png", "logo"), ThemeImageSlot::logo, "Autumn");
    for (int sameMillisecond = 0; sameMillisecond < 2; ++sameMillisecond) {
        // The first pass copies the file to a new stamp. The second keeps the clock still, so
        // source and destination are the same file, which must survive both the copy and the
        // clean-up.
        if (!sameMillisecond) clock->advance(std::chrono::milliseconds(5));
        const Theme current = store->loadTheme("Autumn");
        // The source is itself an earlier file of the slot, so it may be deleted only after its
        // content has been stored under the new name.
        const Theme again = store->setImage(folder() / *current.logoImagePath, ThemeImageSlot::logo, "Autumn");
        EXPECT_EQ(readText(folder() / *again.logoImagePath), "logo") << sameMillisecond;
        EXPECT_EQ(folderNames(), (std::vector<std::string>{*again.logoImagePath, "theme.json"}));
    }
    EXPECT_NE(first.logoImagePath, store->loadTheme("Autumn").logoImagePath);
}

TEST_F(ThemeAssetsTest, AFailedCopyLeavesTheRecordAndItsFiles) {
    const Theme before = store->setImage(source("logo.png", "logo"), ThemeImageSlot::logo, "Autumn");
    clock->advance(std::chrono::milliseconds(5));
    // A directory with an image extension passes the type check and fails at the copy.
    fs::create_directories(home.path() / "picked" / "folder.png");
    EXPECT_EQ(errorOf([&] { store->setImage(home.path() / "picked" / "folder.png", ThemeImageSlot::logo, "Autumn"); }),
              "Failed to write theme data: Could not copy image into theme: Is a directory");
    // rfind with position 0 returns 0 only if the text begins with the prefix; the system's own
    // wording after it is left open.
    EXPECT_EQ(errorOf([&] { store->setImage(home.path() / "picked" / "gone.png", ThemeImageSlot::logo, "Autumn"); })
                  .rfind("Failed to write theme data: Could not copy image into theme: ", 0),
              0u);
    // The record still names the old logo, so that file has to remain too.
    EXPECT_EQ(store->loadTheme("Autumn"), before);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{*before.logoImagePath, "theme.json"}));
}

TEST_F(ThemeAssetsTest, RefusalsNameTheProblemAndTouchNothing) {
    const fs::path png = source("x.png");
    // Covers wrong file types, PLUs that don't qualify and a theme that doesn't exist. A file
    // without an extension is reported as type '.', and a refused PLU is quoted as entered, with
    // its blanks.
    const struct {
        std::function<void()> operation;
        std::string message;
    } cases[] = {
        {[&] { store->setImage(source("x.gif"), ThemeImageSlot::logo, "Autumn"); },
         "Failed to write theme data: Unsupported file type '.gif'. Allowed: png, jpg, jpeg."},
        {[&] { store->addBackground(source("README"), "Autumn"); },
         "Failed to write theme data: Unsupported file type '.'. Allowed: png, jpg, jpeg."},
        {[&] { store->setSplashVideo(png, "Autumn"); },
         "Failed to write theme data: Unsupported file type '.png'. Allowed: mp4, mov, m4v."},
        {[&] { store->setPackageGraphic(png, " 1/2 ", "Autumn"); },
         "Failed to write theme data: Invalid PLU ' 1/2 '. Use letters, digits, hyphen, or underscore only."},
        {[&] { store->setPackageGraphic(png, " \t", "Autumn"); },
         "Failed to write theme data: Invalid PLU ' \t'. Use letters, digits, hyphen, or underscore only."},
        {[&] { store->addCarouselImage(png, "Winter"); }, "Theme 'Winter' not found."},
        {[&] { store->removeSplashVideo("Winter"); }, "Theme 'Winter' not found."},
    };
    // Kept as raw text so that a rewrite of the record with other content is noticed.
    const std::string record = readText(folder() / "theme.json");
    for (const auto& testCase : cases) {
        EXPECT_EQ(errorOf(testCase.operation), testCase.message);
    }
    EXPECT_EQ(readText(folder() / "theme.json"), record);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"theme.json"}));
    // An operation on an unknown theme must not create its folder along the way.
    EXPECT_FALSE(fs::exists(store->themeFolder("Winter")));
}

TEST_F(ThemeAssetsTest, APackageGraphicCleanUpSparesGraphicsOfLongerPlus) {
    // This file's name begins with package_12_ too, so a clean-up for PLU 12 that went by prefix
    // alone would delete it.
    const Theme longer = store->setPackageGraphic(source("a.png", "12_34"), "12_34", "Autumn");
    const std::string longerFile = longer.packageGraphics->at("12_34");
    // A file without a stamp also belongs to PLU 12 and is removed when its new graphic is set.
    writeText(folder() / "package_12.png", "stray");
    clock->advance(std::chrono::milliseconds(1));
    // Blanks around the PLU are trimmed, so the graphic is stored under the key 12.
    const Theme twelve = store->setPackageGraphic(source("b.png", "12"), " 12\t", "Autumn");
    EXPECT_EQ(twelve.packageGraphics->at("12"), "package_12_" + stamp() + ".png");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{twelve.packageGraphics->at("12"), longerFile, "theme.json"}));

    // Removal has to tell 12 from 12_34 just as replacement does.
    const Theme removed = store->removePackageGraphic("12", "Autumn");
    EXPECT_EQ(removed.packageGraphics, (Theme::StringMap{{"12_34", longerFile}}));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{longerFile, "theme.json"}));
}

TEST_F(ThemeAssetsTest, BackgroundsAndCarouselImagesAccumulateAndLeaveOneByOne) {
    const Theme one = store->addBackground(source("a.png"), "Autumn");
    // Two backgrounds in one millisecond would need one name twice: the copy never replaces.
    EXPECT_EQ(errorOf([&] { store->addBackground(source("b.png"), "Autumn"); }),
              "Failed to write theme data: Could not copy background into theme: File exists");
    // Backgrounds add up instead of replacing each other, so each needs a stamp of its own.
    clock->advance(std::chrono::milliseconds(1));
    Theme two = store->addBackground(source("b.jpg"), "Autumn");
    ASSERT_EQ(two.backgroundImages->size(), 2u);
    const std::string first = one.backgroundImages->front();
    // The premium list and the tier assignments refer to a background by file name, so removing it
    // has to clear these references as well.
    two.backgroundsPremium = std::vector<std::string>{first};
    two.backgroundTierAssignments = Theme::StringMap{{first, "gold"}};
    store->saveTheme(two, "Autumn");

    const Theme after = store->removeBackground(first, "Autumn");
    EXPECT_EQ(after.backgroundImages, std::vector<std::string>{two.backgroundImages->back()});
    // A list or map that loses its last entry becomes absent, not empty.
    EXPECT_FALSE(after.backgroundsPremium);
    EXPECT_FALSE(after.backgroundTierAssignments);
    EXPECT_FALSE(fs::exists(folder() / first));

    const Theme carousel = store->addCarouselImage(source("c.png"), "Autumn");
    const std::string slide = carousel.splashCarousel->front();
    // assetURL gives the full path while the file exists; after the removal below, the same name
    // gives nothing.
    EXPECT_EQ(store->assetURL(slide, "Autumn"), folder() / slide);
    EXPECT_FALSE(store->removeCarouselImage(slide, "Autumn").splashCarousel);
    EXPECT_FALSE(store->assetURL(slide, "Autumn"));
    // This path leads back to a file that exists in the theme folder, yet it is refused because it
    // isn't a plain name.
    EXPECT_FALSE(store->assetURL("../Autumn/theme.json", "Autumn"));
}

TEST_F(ThemeAssetsTest, UnsafeRecordedNamesLeaveTheRecordWithoutTouchingAFile) {
    // This is where ../x.png leads from the theme folder, so a removal that followed the recorded
    // name would delete it.
    writeText(home.path() / "Kiosk" / "Themes" / "x.png", "outside");
    writeText(folder() / "kept.png", "kept");
    Theme theme = store->loadTheme("Autumn");
    // saveTheme accepts such names, so the removals have to cope with whatever a record contains.
    theme.backgroundImages = std::vector<std::string>{"../x.png", ".", "kept.png"};
    theme.backgroundsPremium = std::vector<std::string>{"../x.png"};
    theme.backgroundTierAssignments = Theme::StringMap{{"../x.png", "gold"}};
    theme.splashCarousel = std::vector<std::string>{"../x.png", ""};
    store->saveTheme(theme, "Autumn");

    // The entry leaves the background list, the premium list and the tiers, but no file is deleted
    // for it.
    store->removeBackground("../x.png", "Autumn");
    // "." stands for the theme folder itself, which must not be deleted either.
    const Theme background = store->removeBackground(".", "Autumn");
    EXPECT_EQ(background.backgroundImages, std::vector<std::string>{"kept.png"});
    EXPECT_FALSE(background.backgroundsPremium);
    EXPECT_FALSE(background.backgroundTierAssignments);
    store->removeCarouselImage("../x.png", "Autumn");
    EXPECT_FALSE(store->removeCarouselImage("", "Autumn").splashCarousel);
    EXPECT_EQ(readText(home.path() / "Kiosk" / "Themes" / "x.png"), "outside");
    // kept.png is still recorded, and both it and the theme folder outlive the removals.
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"kept.png", "theme.json"}));
}

TEST_F(ThemeAssetsTest, AssetLookupsResolveOnlyPlainNamesThatStayInTheFolder) {
    writeText(folder() / "kept.png", "kept");
    writeText(home.path() / "outside.png", "outside");
    // The link lies in the folder but its target doesn't, so the lookup refuses it.
    fs::create_symlink(home.path() / "outside.png", folder() / "away.png");
    // A relative target is resolved from the link's own folder, so this one stays inside and is
    // accepted.
    fs::create_symlink("kept.png", folder() / "alias.png");
    writeText(folder() / "tab\tname.png", "x");
    fs::create_directories(folder() / "folder.png");
    fs::create_symlink("missing.png", folder() / "dangling.png");
    EXPECT_EQ(store->assetURL("kept.png", "Autumn"), folder() / "kept.png");
    // The path of the link is returned, not that of its target.
    EXPECT_EQ(store->assetURL("alias.png", "Autumn"), folder() / "alias.png");
    // The length 10 keeps the null byte and the x after the eight characters of kept.png. Without
    // it the string would end at the null and name a valid file.
    for (const std::string& name : std::vector<std::string>{"away.png", "tab\tname.png", std::string("kept.png\0x", 10), "../Autumn/kept.png",
                                   "", ".", "missing.png", "folder.png", "dangling.png"}) {
        EXPECT_FALSE(store->assetURL(name, "Autumn")) << name;
    }
}

TEST_F(ThemeAssetsTest, RemovingASingleAssetClearsTheFieldAndItsFiles) {
    store->setImage(source("n.png"), ThemeImageSlot::nudge, "Autumn");
    store->setSplashVideo(source("v.m4v"), "Autumn");
    // The field is cleared along with its file, so the record never names an image that is gone.
    EXPECT_FALSE(store->removeImage(ThemeImageSlot::nudge, "Autumn").nudgeImagePath);
    const Theme after = store->removeSplashVideo("Autumn");
    EXPECT_FALSE(after.splashVideoPath);
    EXPECT_EQ(store->loadTheme("Autumn"), after);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"theme.json"}));
}

TEST_F(ThemeAssetsTest, ElementImagesTakeTheirStemAndReplaceOnlyTheirLanguage) {
    // With no base image yet, the first upload takes the base position even though it is Spanish.
    // Its file name still carries the language.
    const Theme spanishFirst = store->setScreenImage(source("Fondo.PNG"), "home.background", "es", "Autumn");
    const std::string spanishName = "screen_home_background_es_" + stamp() + ".png";
    EXPECT_EQ(spanishFirst.screenImages->at("home.background"), (ThemeScreenImage{spanishName, {}, {}}));

    clock->advance(std::chrono::milliseconds(1));
    // Now that a base exists, the Spanish upload fills its own field, and the earlier one stays on
    // as the base.
    const Theme withSpanish = store->setScreenImage(source("es.jpg"), "home.background", "es", "Autumn");
    const std::string es = "screen_home_background_es_" + stamp() + ".jpg";
    EXPECT_EQ(withSpanish.screenImages->at("home.background"), (ThemeScreenImage{spanishName, es, {}}));

    // The first two match the base stem, bare or with digits, and are cleaned up. The one ending
    // in _x doesn't match and stays.
    for (const char* stray : {"screen_home_background.png", "screen_home_background_99.jpeg", "screen_home_background_x.png"}) {
        writeText(folder() / stray, "stray");
    }
    clock->advance(std::chrono::milliseconds(1));
    const Theme base = store->setScreenImage(source("base.png"), "home.background", std::nullopt, "Autumn");
    const std::string baseName = "screen_home_background_" + stamp() + ".png";
    EXPECT_EQ(base.screenImages->at("home.background"), (ThemeScreenImage{baseName, es, {}}));
    // The replaced base file was the first Spanish upload: it goes; the current Spanish stays.
    EXPECT_EQ(folderNames(), (std::vector<std::string>{baseName, es, "screen_home_background_x.png", "theme.json"}));

    const auto files = store->screenImageFiles("Autumn");
    ASSERT_EQ(files.size(), 2u);
    // The base image comes first, without a language, followed by the variant.
    EXPECT_EQ(files[0], (ScreenImageFile{folder() / baseName, "home.background", std::nullopt}));
    EXPECT_EQ(files[1], (ScreenImageFile{folder() / es, "home.background", "es"}));
}

TEST_F(ThemeAssetsTest, ElementImageRefusals) {
    // Each case has one wrong value: an unknown element, an unknown language or an unsupported
    // type. The common start of the message is added in the loop.
    const struct {
        std::string key;
        std::optional<std::string> language;
        std::string file;
        std::string message;
    } cases[] = {
        {"home.nothing", std::nullopt, "a.png", "'home.nothing' is not a known kiosk screen element."},
        {"home.background", "de", "a.png", "Unknown language variant 'de'."},
        {"home.background", std::nullopt, "a.webp", "Unsupported file type '.webp'. Allowed: png, jpg, jpeg."},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(errorOf([&] { store->setScreenImage(source(testCase.file), testCase.key, testCase.language, "Autumn"); }),
                  "Failed to write theme data: " + testCase.message);
    }
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"theme.json"}));
}

TEST_F(ThemeAssetsTest, RemovingElementImagesByLanguage) {
    store->setScreenImage(source("a.png"), "nav.logo", std::nullopt, "Autumn");
    clock->advance(std::chrono::milliseconds(1));
    store->setScreenImage(source("b.png"), "nav.logo", "fr", "Autumn");
    const Theme before = store->loadTheme("Autumn");
    // Reads the index anew on each call, so it shows the latest saved time.
    const auto modified = [&] { return store->currentIndex().themes.front().modifiedAt; };

    clock->advance(std::chrono::seconds(2));
    // The theme has no entry for this element, so it comes back as it was and isn't saved.
    EXPECT_EQ(store->removeScreenImage("home.background", std::nullopt, "Autumn"), before);
    const auto unchanged = modified();
    EXPECT_EQ(store->removeScreenImage("nav.logo", "es", "Autumn"), before);
    // The clock stands still between the two removals, so the later time also shows that the first
    // one saved nothing.
    EXPECT_GT(modified(), unchanged);  // saved even though nothing changed

    const Theme noFrench = store->removeScreenImage("nav.logo", "fr", "Autumn");
    EXPECT_FALSE(noFrench.screenImages->at("nav.logo").fr);
    EXPECT_FALSE(fs::exists(folder() / *before.screenImages->at("nav.logo").fr));
    // "any" removes the element with all its languages. It was the last one, so the whole map
    // becomes absent.
    EXPECT_FALSE(store->removeScreenImage("nav.logo", "any", "Autumn").screenImages);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"theme.json"}));
}

TEST_F(ThemeAssetsTest, HidingKeepsASortedSetAndRefusesNeededElements) {
    // Hidden in reverse order and with one repeated, to show that the stored list is sorted and
    // free of duplicates.
    store->setSlotHidden("nav.menuButton", true, "Autumn");
    store->setSlotHidden("nav.logo", true, "Autumn");
    const Theme twice = store->setSlotHidden("nav.logo", true, "Autumn");
    EXPECT_EQ(twice.hiddenSlots, (std::vector<std::string>{"nav.logo", "nav.menuButton"}));
    EXPECT_EQ(errorOf([&] { store->setSlotHidden("home.background", true, "Autumn"); }),
              "Failed to write theme data: 'Home screen background' can't be hidden \u2014 customers need it to finish an order.");
    // An unknown key gets the same refusal, quoted as given because it has no display name.
    EXPECT_EQ(errorOf([&] { store->setSlotHidden("no.such", true, "Autumn"); }),
              "Failed to write theme data: 'no.such' can't be hidden \u2014 customers need it to finish an order.");
    // Only hiding is restricted: showing an element that can't be hidden, and isn't, passes
    // without an error.
    store->setSlotHidden("home.background", false, "Autumn");
    store->setSlotHidden("nav.logo", false, "Autumn");
    // Showing the last hidden element makes the list absent, not empty.
    EXPECT_FALSE(store->setSlotHidden("nav.menuButton", false, "Autumn").hiddenSlots);
}

TEST_F(ThemeAssetsTest, ListingAndClearingFollowTheRecordSafely) {
    Theme theme = store->loadTheme("Autumn");
    // The three values are the base, Spanish and French files. Of the four names recorded here,
    // one leads out of the folder and one has no file, so just two can be listed.
    theme.screenImages = std::map<std::string, ThemeScreenImage>{
        {"nav.logo", {"custom.png", "../escape.png", "missing.png"}},
        {"home.background", {"screen_home_background_1.png", {}, {}}},
    };
    store->saveTheme(theme, "Autumn");
    for (const char* name : {"custom.png", "screen_home_background_1.png", "screen_unnamed.png", "background_1.png"}) {
        writeText(folder() / name, "x");
    }
    writeText(store->themesFolder() / "escape.png", "outside");

    const auto files = store->screenImageFiles("Autumn");
    // screen_unnamed.png exists on disk but no element records it, so it isn't listed.
    ASSERT_EQ(files.size(), 2u);
    // Results follow the order of the keys, so home.background comes before nav.logo.
    EXPECT_EQ(files[0].slotKey, "home.background");
    EXPECT_EQ(files[1], (ScreenImageFile{folder() / "custom.png", "nav.logo", std::nullopt}));

    // Deletes the recorded custom.png as well as files with the screen_ prefix, recorded or not.
    // background_1.png is neither and stays.
    store->clearScreenImageFiles("Autumn", theme);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"background_1.png", "theme.json"}));
    // The recorded ../escape.png leads to this file outside the theme folder, and clearing must
    // leave it alone.
    EXPECT_TRUE(fs::exists(store->themesFolder() / "escape.png"));
}

}  // namespace
}  // namespace mevo
