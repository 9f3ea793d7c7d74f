/*
 * Checks the catalog that ties artwork file names to elements of the screens, and the sorting of a
 * folder of files by those names. The catalog keeps several tables keyed by element, so the first
 * test holds them against each other and the next pins single entries. slotForFilename resolves
 * one name to an element and a language; matchArtworkFiles applies the same naming rules to a
 * whole list and picks one main file per element, with Spanish and French files beside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

#include "models/ScreenArtworkCatalog.h"
#include "platform/Unicode.h"
#include "support/BuildPaths.h"

namespace mevo {
namespace {

using Catalog = ScreenArtworkCatalog;
using Language = ArtworkFileLanguage;

// Collects the keys of a map in a set, so tables with different value types can be compared by
// element alone.
template <typename Map>
std::set<std::string> keysOf(const Map& map) {
    std::set<std::string> keys;
    for (const auto& [key, value] : map) keys.insert(key);
    return keys;
}

TEST(ScreenArtworkCatalogTest, ElementTablesAgree) {
    // The label table serves as the reference. An element added there must also be given a size
    // and a position, or the comparisons below fail.
    const auto elements = keysOf(Catalog::slotLabels());
    EXPECT_EQ(elements.size(), 34u);
    EXPECT_EQ(keysOf(Catalog::slotSizes()), elements);
    EXPECT_EQ(keysOf(Catalog::slotPositions()), elements);
    EXPECT_EQ(Catalog::hideableSlots().size(), 7u);
    EXPECT_EQ(Catalog::recommendedSlots(), (std::set<std::string>{"home.background", "nav.background", "nav.logo"}));
    for (const auto& slot : Catalog::hideableSlots()) EXPECT_TRUE(elements.contains(slot)) << slot;
    for (const auto& [slot, text] : Catalog::defaultTexts()) EXPECT_TRUE(elements.contains(slot)) << slot;
    EXPECT_EQ(Catalog::defaultTexts().size(), 16u);

    // Multisets keep duplicates, so an element listed on two screens would appear twice and no
    // longer equal the reference, which has it once. A plain set would hide that.
    std::multiset<std::string> onScreens;
    for (const auto& screen : Catalog::builderScreens()) onScreens.insert(screen.slotKeys.begin(), screen.slotKeys.end());
    std::multiset<std::string> described;
    const auto& known = Catalog::filenameToSlot();
    for (const auto& screen : Catalog::screenDescriptions()) {
        for (const auto& file : screen.files) {
            described.insert(file.slot);
            // The described names carry no extension, so one is added before the lookup. The table
            // itself is keyed by lower-case names, hence the toLower below.
            const auto recognised = Catalog::slotForFilename(file.filename + ".png");
            ASSERT_TRUE(recognised) << file.filename;
            EXPECT_EQ(recognised->slot, file.slot) << file.filename;
            EXPECT_TRUE(known.contains(unicode::toLower(file.filename))) << file.filename;
        }
    }
    EXPECT_EQ(onScreens, std::multiset<std::string>(elements.begin(), elements.end()));
    EXPECT_EQ(described, std::multiset<std::string>(elements.begin(), elements.end()));
    // The two lists divide the same 34 elements differently, into 11 and 12 screens, so their
    // counts need not match.
    EXPECT_EQ(Catalog::builderScreens().size(), 11u);
    EXPECT_EQ(Catalog::screenDescriptions().size(), 12u);
    EXPECT_EQ(known.size(), 39u);
    // There are 39 names for 34 elements, so some elements answer to more than one name. The set
    // removes those repeats and shows that no element is left without a name and no name leads to
    // an unknown element.
    std::set<std::string> namedElements;
    for (const auto& [name, slot] : known) namedElements.insert(slot);
    EXPECT_EQ(namedElements, elements);
}

TEST(ScreenArtworkCatalogTest, SpotChecks) {
    EXPECT_EQ(Catalog::slotLabel("nav.logo"), "Top bar logo");
    // A key without a label is returned as it is.
    EXPECT_EQ(Catalog::slotLabel("nav.title"), "nav.title");
    EXPECT_EQ(Catalog::defaultText("home.enterCodeButton", "es"), "INGRESA TU C\u00d3DIGO");
    EXPECT_EQ(Catalog::defaultText("home.enterCodeButton", "fr"), "ENTREZ VOTRE CODE");
    // Language codes are compared exactly, so "ES" falls back to English just as an unsupported or
    // absent language does. An element without any default text gives an absent value instead.
    EXPECT_EQ(Catalog::defaultText("home.enterCodeButton", "ES"), "ENTER YOUR CODE");
    EXPECT_EQ(Catalog::defaultText("home.enterCodeButton", "de"), "ENTER YOUR CODE");
    EXPECT_EQ(Catalog::defaultText("home.enterCodeButton", std::nullopt), "ENTER YOUR CODE");
    EXPECT_EQ(Catalog::defaultText("nav.logo", "es"), std::nullopt);

    const auto preview = Catalog::textSlots("preview");
    ASSERT_EQ(preview.size(), 2u);
    EXPECT_EQ(preview[0].key, "selectPackage.heading");
    EXPECT_EQ(preview[1].key, "preview.cartBar");
    EXPECT_TRUE(preview[1].onPrimary);
    // The package heading is edited under the preview section, so the prefix of an element's key
    // does not tell which section holds it.
    EXPECT_TRUE(Catalog::textSlots("selectPackage").empty());
    EXPECT_EQ(Catalog::textSections().size(), 11u);

    const auto& screens = Catalog::builderScreens();
    // Looks up the screen by the element it holds. The button is expected on "preview" although
    // its key begins with "selectPackage".
    const auto owner = std::find_if(screens.begin(), screens.end(), [](const auto& screen) {
        return std::find(screen.slotKeys.begin(), screen.slotKeys.end(), "selectPackage.nextButton") != screen.slotKeys.end();
    });
    ASSERT_NE(owner, screens.end());
    EXPECT_EQ(owner->key, "preview");
    EXPECT_EQ(screens.front().key, "common");
    EXPECT_FALSE(screens.front().includesNav);
    EXPECT_EQ(screens.back().title, "Order Confirmation");

    for (const auto& [slot, size] : Catalog::slotSizes()) {
        const bool usual = size.width == 1920 || (size.width == 600 && size.height == 80) || (size.width == 300 && size.height == 75);
        // This element has a size of its own. Its right edge lies at 1440 + 480 = 1920, the width
        // of the full-width elements.
        if (slot == "overlay.waitAdmin") {
            EXPECT_FALSE(usual);
            EXPECT_EQ(size, (Catalog::PixelSize{480, 900}));
            EXPECT_EQ(Catalog::slotPositions().at(slot), (Catalog::PixelPoint{1440, 90}));
        }
    }
    EXPECT_EQ(Catalog::slotSizes().at("home.enterCodeButton"), (Catalog::PixelSize{551, 100}));
    EXPECT_EQ(Catalog::slotPositions().at("initialEmail.bottomBackground"), (Catalog::PixelPoint{0, 640}));
    EXPECT_EQ(Catalog::imageExtensions(), (std::vector<std::string>{"png", "jpg", "jpeg"}));
}

TEST(ScreenArtworkCatalogTest, SlotForFilenameTable) {
    struct Case {
        const char* name;
        std::optional<Catalog::SlotMatch> expected;
    };
    // Case is ignored in the name, the language suffix and the extension, but the extension must
    // be an image type. A copy mark such as " (2)" makes a name unusable. Only one language suffix
    // is taken off the end: "Nav_Background_SPANISH_FRENCH" still ends in a language after that
    // and matches nothing, and "_Spanish_v2" does not end in one.
    const std::vector<Case> cases = {
        {"KIOSK_HOMESCREEN_FULLBACKGROUND.JPEG", Catalog::SlotMatch{"home.background", Language::none}},
        {"Kiosk_HomeScreen_FullBackground.gif", std::nullopt},
        {"Kiosk_HomeScreen_FullBackground", std::nullopt},
        {"Nav_Background.png", Catalog::SlotMatch{"nav.background", Language::none}},
        {"Nav_Background (2).png", std::nullopt},
        {"Nav_Background (12).jpg", std::nullopt},
        {"Nav_Background (\u0663).png", std::nullopt},  // an Arabic-Indic digit counts
        {"Nav_Background ().png", std::nullopt},
        {"Nav_Background(2).png", std::nullopt},           // not a copy, and not a known name
        {"Kiosk_SelectPackageScreen_NextButton_SPANISH.png", Catalog::SlotMatch{"selectPackage.nextButton", Language::spanish}},
        {"Kiosk_SelectPackageScreen_NextButton_Spanish_v2.png", std::nullopt},
        {"Kiosk_SelectPackageScreen_NextButton_french.Jpg", Catalog::SlotMatch{"selectPackage.nextButton", Language::french}},
        {"WaitOverlay_Admin.png", Catalog::SlotMatch{"overlay.waitAdmin", Language::none}},
        {"WaitOverlay_English.png", Catalog::SlotMatch{"overlay.wait", Language::english}},
        {"Nav_Background_SPANISH_FRENCH.png", std::nullopt},  // one suffix only
        {"Kiosk_OrderSummaryScreen_Header.png", Catalog::SlotMatch{"orderSummary.header", Language::none}},
        {"Nav_Background.tar.png", std::nullopt},
        {".png", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Catalog::slotForFilename(c.name), c.expected) << c.name;
}

TEST(ScreenArtworkCatalogTest, MatchArtworkFilesTable) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        // Keyed by element. The values hold the main file, then the Spanish one, then the French
        // one.
        std::map<std::string, ThemeScreenImage> images;
        std::vector<std::string> unmatched;
    };
    // The main file is the plain one if there is one, otherwise English, then Spanish. A Spanish
    // file used as the main file is not listed again as Spanish. Names are taken in sorted order,
    // so the input order does not matter: "Nav_Background.png" sorts after ".jpg" and replaces it.
    // Likewise "Kiosk_OrderSummary_" beats "Kiosk_OrderSummaryScreen_", because an underscore
    // sorts after a capital S.
    const std::vector<Case> cases = {
        {"dot files are skipped and the last name wins",
         {".DS_Store", "Nav_Background.png", "Nav_Background.jpg", "notes.txt"},
         {{"nav.background", {"Nav_Background.png", {}, {}}}},
         {"notes.txt"}},
        {"a Spanish file alone is the file, not also es",
         {"Kiosk_HomeScreen_FullBackground_SPANISH.png"},
         {{"home.background", {"Kiosk_HomeScreen_FullBackground_SPANISH.png", {}, {}}}},
         {}},
        {"the English file is dropped beside a plain one",
         {"Nav_Background_English.png", "Nav_Background.png"},
         {{"nav.background", {"Nav_Background.png", {}, {}}}},
         {}},
        {"an English file alone is the file", {"Nav_Background_English.png"}, {{"nav.background", {"Nav_Background_English.png", {}, {}}}}, {}},
        {"alternative names: the one sorting last wins",
         {"Kiosk_OrderSummary_Background.png", "Kiosk_OrderSummaryScreen_Background.png"},
         {{"orderSummary.background", {"Kiosk_OrderSummary_Background.png", {}, {}}}},
         {}},
        {"languages gather under one element",
         {"Nav_Logo_x.png", "Nav_SnapvaleLogo_FRENCH.png", "Nav_SnapvaleLogo.png", "Nav_SnapvaleLogo_spanish.jpg", "b.txt", "A.txt"},
         {{"nav.logo", {"Nav_SnapvaleLogo.png", "Nav_SnapvaleLogo_spanish.jpg", "Nav_SnapvaleLogo_FRENCH.png"}}},
         {"A.txt", "Nav_Logo_x.png", "b.txt"}},
        {"French only, with Spanish present: Spanish is the file, French stays",
         {"WaitOverlay_FRENCH.png", "WaitOverlay_SPANISH.png"},
         {{"overlay.wait", {"WaitOverlay_SPANISH.png", {}, "WaitOverlay_FRENCH.png"}}},
         {}},
        {"empty", {}, {}, {}},
    };
    for (const auto& c : cases) {
        // Files whose names start with a dot appear in neither result. The unmatched names come
        // back sorted with capitals before small letters, so "b.txt" follows "Nav_Logo_x.png".
        const auto result = Catalog::matchArtworkFiles(c.files);
        EXPECT_EQ(result.images, c.images) << c.name;
        EXPECT_EQ(result.unmatched, c.unmatched) << c.name;
    }
}

TEST(ScreenArtworkCatalogTest, GuideTextIsExactlyTheStaffGuide) {
    // Binary mode keeps the line ends as stored, so the comparison is byte for byte. If the
    // fixture cannot be opened, the expected text is empty and the comparison fails.
    std::ifstream in(testing::sourceRoot() / "tests/models/fixtures/artwork-guide.txt", std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    const auto& guide = Catalog::artworkGuideText();
    // The line count and the ending are tested before the full text, so a cut-off guide shows up
    // as a short message ahead of the long difference.
    EXPECT_EQ(std::count(guide.begin(), guide.end(), '\n'), 108);
    EXPECT_TRUE(guide.ends_with("using.\n"));
    EXPECT_EQ(guide, expected.str());
    // Equal addresses prove that repeated calls return the same stored string rather than a new
    // one, so a reference to it stays usable across calls.
    EXPECT_EQ(&guide, &Catalog::artworkGuideText());
}

}  // namespace
}  // namespace mevo
