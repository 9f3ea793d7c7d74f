/*
 * Pins down the small rules other theme code builds on: which names are valid, how free text
 * becomes a name, how a clash gets a number, which files count as copies of an asset, and when a
 * yearly range applies. Most tests run a table of inputs through one function and need no store.
 * The two exceptions set up their surroundings first: the range test fixes the time zone, and the
 * artwork test makes a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "services/themes/ThemeError.h"
#include "models/ScreenArtworkCatalog.h"
#include "services/themes/ThemeNames.h"
#include "services/themes/ThemeTestSupport.h"
#include "support/ScopedTimeZone.h"

namespace mevo {
namespace {

using namespace themes;

TEST(ThemeNameRuleTest, AcceptsAndRefusesAsKiosksExpect) {
    struct Case {
        std::string name;
        bool valid;
    };
    // The two strings of "a" sit on either side of the length limit: 64 characters pass and 65 do
    // not.
    const std::vector<Case> cases{
        {"Spring", true},
        {"Spring_2024-b", true},
        {std::string(64, 'a'), true},
        {std::string(65, 'a'), false},
        {"  abc  ", true},  // surrounding spaces pass and are kept
        {"Spring Sale", false},
        {"", false},
        {"   ", false},
        {"abc\t", false},  // a control character, even at the edge
        {"\tabc", false},
        {"a\nb", false},
        {"Caf\u00E9", false},
        {"..", false},
        {"a/b", false},
    };
    for (const auto& [name, valid] : cases) {
        EXPECT_EQ(isValidThemeName(name), valid) << name;
        // Valid names have no error to inspect; refused ones go on to check that validateThemeName
        // agrees with isValidThemeName.
        if (valid) continue;
        try {
            validateThemeName(name);
            ADD_FAILURE() << "accepted " << name;
        } catch (const ThemeError& error) {
            EXPECT_EQ(error.kind(), ThemeError::Kind::invalidName);
            // The name is escaped in the message, so a newline or tab in it cannot break up a log
            // line.
            EXPECT_EQ(std::string(error.what()),
                      "Invalid theme name '" + Logger::escapeLine(name) + "'. Use letters, digits, hyphen, or underscore only.");
        }
    }
}

TEST(ThemeNameRuleTest, SanitizesAnyTextIntoAName) {
    // Unusable characters become hyphens, a run gives a single one, and hyphens at the ends are
    // trimmed: "Summer Sale 2024!" loses its final mark without leaving a dash. Underscores are
    // kept as they are. Input with nothing usable gives an empty string, which callers must handle
    // because it is not a valid name.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Summer Sale 2024!", "Summer-Sale-2024"},
        {"--a__b--", "a__b"},
        {"Caf\u00E9", "Caf"},
        {"Cafe\u0301", "Caf"},  // "e" and the combining accent are one character
        {"***", ""},
        {"Halloween Art!", "Halloween-Art"},
        {"a\r\nb", "a-b"},
        {std::string(70, 'x'), std::string(64, 'x')},
        {"\U0001F600 Smile", "Smile"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(sanitizeThemeName(text), expected) << text;
}

TEST(ThemeNameRuleTest, FreeNamesSkipThoseTheIndexHas) {
    ThemeIndex index;
    const auto now = Clock::TimePoint();
    index.themes = {{"Legacy", "Legacy", now, now}, {"Legacy-2", "Legacy-2", now, now}};
    EXPECT_EQ(freeThemeName("Legacy", index), "Legacy-3");
    // The base itself is not returned even though "Other" is free; numbering starts at 2.
    // uniqueFolderName differs here, as it tries the base first.
    EXPECT_EQ(freeThemeName("Other", index), "Other-2");
}

TEST(ThemeNameRuleTest, AUniqueFolderNameIsTheBaseWhenFreeElseTheFirstFreeNumber) {
    const auto now = Clock::TimePoint();
    const auto entries = [&](std::vector<std::string> names) {
        std::vector<ThemeEntry> themes;
        for (auto& name : names) themes.push_back({name, name, now, now});
        return themes;
    };
    EXPECT_EQ(uniqueFolderName("NewTheme", {}), "NewTheme");
    EXPECT_EQ(uniqueFolderName("NewTheme", entries({"NewTheme", "NewTheme-2"})), "NewTheme-3");
    EXPECT_EQ(uniqueFolderName("NewTheme", entries({"NewTheme-2"})), "NewTheme");
    // The comparison is case-sensitive, so "newtheme" does not block "NewTheme".
    EXPECT_EQ(uniqueFolderName("NewTheme", entries({"newtheme"})), "NewTheme");
    // The lowest gap is filled: 2 is free although 3 is taken.
    EXPECT_EQ(uniqueFolderName("Spring-Copy", entries({"Spring-Copy", "Spring-Copy-3"})), "Spring-Copy-2");
}

TEST(ThemeNameRuleTest, RecognisesStoredCopiesOfAnAsset) {
    const std::set<std::string> png{"png"};
    // A copy is the stem alone, or the stem, an underscore and at least one numeric character,
    // with an allowed extension. Case is ignored in both stem and extension.
    const std::vector<std::pair<std::string, bool>> cases{
        {"logo.png", true},   {"Logo_12.PNG", true},  {"logo_\u00B2.png", true},  // a superscript is numeric
        {"logo_.png", false}, {"logo_a1.png", false}, {"logo.jpg", false},
        {"logo", false},      {"logos.png", false},   {"logo_1.png.bak", false},
    };
    for (const auto& [file, variant] : cases) EXPECT_EQ(isAssetVariant(file, "logo", png), variant) << file;
}

TEST(ThemeNameRuleTest, YearlyRangesFollowTheLocalCalendar) {
    testing::ScopedTimeZone zone("America/New_York");
    using testing::localTime;
    struct Case {
        Clock::TimePoint date;
        bool inside;
    };
    // 20 December to 5 January, across the turn of the year; the years do not matter.
    const auto start = localTime(2019, 12, 20);
    // The end falls earlier in the calendar than the start, so the range wraps: a day is inside
    // when it is on or after 20 December or on or before 5 January. The end day counts in full, up
    // to 23:59.
    const auto end = localTime(2020, 1, 5);
    const std::vector<Case> across{
        {localTime(2031, 1, 1, 12), true},   {localTime(2031, 12, 25), true},  {localTime(2031, 2, 1), false},
        {localTime(2031, 12, 19, 23, 59), false}, {localTime(2031, 1, 5, 23, 59), true},
    };
    for (const auto& [date, inside] : across) EXPECT_EQ(isWithinYearlyRange(date, start, end), inside);
    // Late in the evening in New York is the next day in UTC: the local day counts.
    EXPECT_TRUE(isWithinYearlyRange(localTime(2031, 12, 19, 22), localTime(2019, 12, 19), localTime(2019, 12, 19)));
    // One minute past local midnight is already the next day, so a range of one day has ended.
    EXPECT_FALSE(isWithinYearlyRange(localTime(2031, 12, 20, 0, 1), localTime(2019, 12, 19), localTime(2019, 12, 19)));
}

TEST(ThemeNameRuleTest, DefaultArtworkThemeOnlyForRecognisedArtwork) {
    testing::TempHome home;
    const auto folder = home.path() / "Summer";
    std::filesystem::create_directories(folder);
    ASSERT_FALSE(writeFileAtomically(folder / "notes.txt", "x"));
    EXPECT_FALSE(defaultArtworkTheme(folder));
    // A folder that does not exist gives no theme instead of an exception.
    EXPECT_FALSE(defaultArtworkTheme(home.path() / "missing"));

    const auto match = ScreenArtworkCatalog::matchArtworkFiles({"Nav_Background.png"});
    // Checked first so that a renamed catalogue entry is reported as such and not as a fault in
    // defaultArtworkTheme.
    ASSERT_FALSE(match.images.empty()) << "the catalogue no longer knows this artwork name";
    ASSERT_FALSE(writeFileAtomically(folder / "Nav_Background.png", "PNG"));
    const auto theme = defaultArtworkTheme(folder);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->primary, "#1B5E20");
    EXPECT_EQ(theme->welcomeSubtitle, "Tap anywhere to start");
    EXPECT_EQ(theme->screenImages, match.images);
    EXPECT_FALSE(theme->logoImagePath);
}

TEST(ThemeNameRuleTest, TimestampsAreWholeMilliseconds) {
    // The input is 1,700,000,000,123.999 milliseconds. The fraction is cut off; rounding would
    // give a result ending in 124.
    EXPECT_EQ(timestampMillis(Clock::TimePoint(std::chrono::microseconds(1'700'000'000'123'999))), "1700000000123");
}

}  // namespace
}  // namespace mevo
