/*
 * Guards the JSON form of a theme: which keys are required, how wrong types are reported, what is
 * written back and when two themes are equal. Inputs are built from the eight required keys,
 * changed through withKey, or from a fixture file that sets the optional ones as well.
 * Theme::fromJson reports bad input as wire::ReadError, toJson refuses numbers JSON cannot hold,
 * and themeJsonText makes the file text. Merging with adoptChanges and the defaults of the nested
 * records are covered too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <sstream>

#include "models/Theme.h"
#include "models/ThemeJson.h"
#include "support/BuildPaths.h"

namespace mevo {
namespace {

using nlohmann::json;

// The smallest theme that decodes. Removing any key from it makes Theme::fromJson throw, so tests
// that drop keys have to leave these alone.
json requiredKeys() {
    return {{"primary", "#1B5E20"},       {"secondary", "#FFFFFF"},        {"accent", "#FFB300"},
            {"background", "#000000"},    {"textOnPrimary", "#FFFFFF"},    {"textOnBackground", "#EEEEEE"},
            {"welcomeTitle", "Welcome"},  {"welcomeSubtitle", "Tap anywhere to start"}};
}

// Takes the theme by value, so a shared base can serve many rows without being changed by any of
// them.
json withKey(json theme, const std::string& key, json value) {
    theme[key] = std::move(value);
    return theme;
}

// Reads from the source tree, so the result does not depend on the working directory. If the file
// cannot be opened the text stays empty and json::parse throws, which fails the calling test.
json allKeysFixture() {
    std::ifstream in(testing::sourceRoot() / "tests/models/fixtures/theme-all-keys.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// Sets one field and leaves the rest at their defaults, so that a difference or an encoding error
// can come from textSize alone.
ThemeSlotStyle sizedStyle(double size) {
    ThemeSlotStyle style;
    style.textSize = size;
    return style;
}

// The fixed 4 and the [89AB] mark a random (version 4) UUID. regex_match has to cover the whole
// text, so extra characters at either end fail.
bool isUpperUuid(const std::string& text) {
    return std::regex_match(text, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
}

TEST(ThemeTest, RequiredKeysAloneRoundTripToExactlyThoseKeys) {
    const auto theme = Theme::fromJson(requiredKeys());
    EXPECT_FALSE(theme.splashImagePath);
    EXPECT_FALSE(theme.onlinePackagePlus);
    // Comparing the whole object also shows that absent optional fields add no key, neither as
    // null nor as an empty value.
    EXPECT_EQ(theme.toJson(), requiredKeys());
}

TEST(ThemeTest, EveryKeyOfAFullThemeSurvivesARoundTrip) {
    const auto fixture = allKeysFixture();
    // The count keeps the fixture from shrinking unnoticed. A new theme field needs a key in the
    // fixture and a higher number here; otherwise this test and the equality and merge tests,
    // which use the same file, do not cover it.
    ASSERT_EQ(fixture.size(), 101u);
    const auto theme = Theme::fromJson(fixture);
    EXPECT_EQ(theme.toJson(), fixture);
    // and through the file text as the theme store writes it
    EXPECT_EQ(Theme::fromJson(json::parse(themeJsonText(theme.toJson()))), theme);
}

TEST(ThemeTest, EachFieldCountsForEquality) {
    // Dropping any one key from the full fixture must make a theme that differs: a field left
    // out of the table would read as absent on both sides and compare equal.
    const auto fixture = allKeysFixture();
    const auto full = Theme::fromJson(fixture);
    for (const auto& [key, value] : fixture.items()) {
        // Dropping a required key would throw before anything is compared. That leaves 101 - 8 =
        // 93 keys, each removed once from a fresh copy.
        if (requiredKeys().contains(key)) continue;
        auto changed = fixture;
        changed.erase(key);
        EXPECT_FALSE(Theme::fromJson(changed) == full) << key;
    }
}

TEST(ThemeTest, DecodingTable) {
    struct Case {
        const char* name;
        json input;
        const char* failingPath;  // nullptr: decodes
    };
    const auto base = requiredKeys();
    auto noSubtitle = base;
    noSubtitle.erase("welcomeSubtitle");
    // Rows with a path must fail exactly there. An empty path stands for the document itself. 2^63
    // is one more than a signed 64-bit integer can hold and is refused both as a double and as an
    // unsigned number, so it cannot wrap to a negative limit. Where a list has a good first
    // element, the path must name index 1. Map keys are joined as they are, so "home.welcome"
    // under textColors reads "textColors.home.welcome". An id may be missing, but a numeric one is
    // still an error.
    const std::vector<Case> cases = {
        {"no welcomeSubtitle", noSubtitle, "welcomeSubtitle"},
        {"null welcomeTitle", withKey(base, "welcomeTitle", nullptr), "welcomeTitle"},
        {"numeric primary", withKey(base, "primary", 5), "primary"},
        {"empty welcomeSubtitle", withKey(base, "welcomeSubtitle", ""), nullptr},
        {"not an object", json::array({base}), ""},
        {"freePrintLimit 2.5", withKey(base, "freePrintLimit", 2.5), "freePrintLimit"},
        {"freePrintLimit 2^63", withKey(base, "freePrintLimit", 9223372036854775808.0), "freePrintLimit"},
        {"freePrintLimit unsigned 2^63", withKey(base, "freePrintLimit", json(std::uint64_t{1} << 63)), "freePrintLimit"},
        {"freePrintLimit text", withKey(base, "freePrintLimit", "2"), "freePrintLimit"},
        {"carouselIdleSeconds text", withKey(base, "carouselIdleSeconds", "30"), "carouselIdleSeconds"},
        {"showStartOver 1", withKey(base, "showStartOver", 1), "showStartOver"},
        {"visiblePlus single text", withKey(base, "visiblePlus", "A"), "visiblePlus"},
        {"visiblePlus null element", withKey(base, "visiblePlus", json::array({"A", nullptr})), "visiblePlus[1]"},
        {"textColors number value", withKey(base, "textColors", {{"home.welcome", 3}}), "textColors.home.welcome"},
        {"pair without withLogo", withKey(base, "templatePairs", json::array({{{"withLogo", "a"}, {"without", "b"}}, {{"without", "b"}}})),
         "templatePairs[1].withLogo"},
        {"pair with a numeric option path", withKey(base, "templatePairs", json::array({{{"withLogo", "a"}, {"without", "b"}, {"optionDetails", json::array({{{"path", 3}}})}}})),
         "templatePairs[0].optionDetails[0].path"},
        {"bundle without plu", withKey(base, "bundles", json::array({{{"name", "B"}}})), "bundles[0].plu"},
        {"tier price as text", withKey(base, "backgroundTiers", json::array({{{"name", "Gold"}, {"price", "5"}}})), "backgroundTiers[0].price"},
        {"screen image without file", withKey(base, "screenImages", {{"nav.logo", {{"es", "x.png"}}}}), "screenImages.nav.logo.file"},
        {"bundle id as number", withKey(base, "bundles", json::array({{{"id", 7}, {"plu", "P"}, {"name", "B"}}})), "bundles[0].id"},
    };
    for (const auto& c : cases) {
        // A null pointer means that decoding must succeed, so these rows have to leave the loop
        // before failingPath is compared.
        if (!c.failingPath) {
            EXPECT_NO_THROW(Theme::fromJson(c.input)) << c.name;
            continue;
        }
        try {
            Theme::fromJson(c.input);
            ADD_FAILURE() << c.name << " decoded";
        } catch (const wire::ReadError& error) {
            EXPECT_EQ(error.path(), c.failingPath) << c.name;
        }
    }
}

TEST(ThemeTest, AWrongTypeGivesTheTextKiosksKnowAndNamesTheKeyPath) {
    // The first two pairs are valid, so the path must carry the index of the third, 2. The message
    // stays general and keeps its typographic apostrophes; the location is found in path() alone.
    const auto input = withKey(requiredKeys(), "templatePairs",
                               json::array({{{"withLogo", "a"}, {"without", "b"}}, {{"withLogo", "a"}, {"without", "b"}},
                                            {{"withLogo", true}, {"without", "b"}}}));
    try {
        Theme::fromJson(input);
        FAIL() << "decoded";
    } catch (const wire::ReadError& error) {
        EXPECT_STREQ(error.what(), "The data couldn\u2019t be read because it isn\u2019t in the correct format.");
        EXPECT_EQ(error.path(), "templatePairs[2].withLogo");
    }
}

TEST(ThemeTest, NullAndWholeNumbersReadAsTheirKind) {
    auto input = requiredKeys();
    input["splashImagePath"] = nullptr;
    // A whole number is accepted for a floating-point field, and 4.0 for an integer field because
    // it has no fraction; 2.5 would be refused. The unknown key is ignored on reading and
    // therefore lost on writing.
    input["bgMaskFeather"] = 2;
    input["packageDeclineDelay"] = 4.0;
    input["futureKioskKey"] = {{"x", 1}};
    const auto theme = Theme::fromJson(input);
    EXPECT_FALSE(theme.splashImagePath);
    ASSERT_TRUE(theme.bgMaskFeather);
    EXPECT_EQ(*theme.bgMaskFeather, 2.0);
    EXPECT_EQ(theme.packageDeclineDelay, 4);
    const auto written = theme.toJson();
    EXPECT_FALSE(written.contains("splashImagePath"));
    EXPECT_FALSE(written.contains("futureKioskKey"));
    EXPECT_EQ(written.at("packageDeclineDelay"), json(4));
    // Needed beside the line above, because the JSON library treats 4 and 4.0 as equal. This check
    // makes sure that the file shows 4.
    EXPECT_TRUE(written.at("packageDeclineDelay").is_number_integer());
    EXPECT_EQ(themeJsonText(written).find("null"), std::string::npos);
}

TEST(ThemeTest, SuggestedAddonsIsReadTolerantly) {
    struct Case {
        const char* name;
        json value;
        std::optional<Theme::ListMap> expected;
    };
    // The map has to be entirely lists or entirely single texts. A mixture, a number or null
    // leaves the field absent and raises no error, unlike the other keys. A single text becomes a
    // list of one: "B" turns into {"B"}.
    const std::vector<Case> cases = {
        {"lists", {{"A", {"B", "C"}}}, Theme::ListMap{{"A", {"B", "C"}}}},
        {"legacy single texts", {{"A", "B"}, {"D", "E"}}, Theme::ListMap{{"A", {"B"}}, {"D", {"E"}}}},
        {"a number", 3, std::nullopt},
        {"a map to a number", {{"A", 3}}, std::nullopt},
        {"mixed lists and texts", {{"A", {"B"}}, {"C", "D"}}, std::nullopt},
        {"null", nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        auto input = withKey(requiredKeys(), "suggestedAddons", c.value);
        // A second, valid key shows that a dropped suggestedAddons does not take the rest of the
        // theme with it.
        input["visiblePlus"] = {"P1"};
        const auto theme = Theme::fromJson(input);
        EXPECT_EQ(theme.suggestedAddons, c.expected) << c.name;
        EXPECT_EQ(theme.visiblePlus, std::optional<Theme::Strings>({"P1"})) << c.name << ": the rest still decodes";
    }
    // The legacy form is written back in the current one.
    const auto theme = Theme::fromJson(withKey(requiredKeys(), "suggestedAddons", {{"A", "B"}}));
    EXPECT_EQ(theme.toJson().at("suggestedAddons"), json({{"A", {"B"}}}));
}

TEST(ThemeTest, EqualityTable) {
    const auto base = requiredKeys();
    struct Case {
        const char* name;
        json left;
        json right;
        bool equal;
    };
    // Order counts in lists but not in maps. An absent list and an empty one are different themes,
    // so code that tidies up empty lists would turn an untouched theme into a changed one.
    const std::vector<Case> cases = {
        {"visiblePlus order counts", withKey(base, "visiblePlus", {"A", "B"}), withKey(base, "visiblePlus", {"B", "A"}), false},
        {"packageGraphics key order does not", withKey(base, "packageGraphics", json::parse(R"({"A":"a.png","B":"b.png"})")),
         withKey(base, "packageGraphics", json::parse(R"({"B":"b.png","A":"a.png"})")), true},
        {"nested textSize counts", withKey(base, "slotStyles", {{"edit.header", {{"textSize", 20}}}}),
         withKey(base, "slotStyles", {{"edit.header", {{"textSize", 21}}}}), false},
        {"optionTemplates order counts",
         withKey(base, "templatePairs", json::array({{{"withLogo", "a"}, {"without", "b"}, {"optionTemplates", {"x", "y"}}}})),
         withKey(base, "templatePairs", json::array({{{"withLogo", "a"}, {"without", "b"}, {"optionTemplates", {"y", "x"}}}})), false},
        {"absent differs from empty", base, withKey(base, "hiddenSlots", json::array()), false},
        {"last field counts", withKey(base, "onlinePackagePlus", {"A"}), withKey(base, "onlinePackagePlus", {"B"}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(Theme::fromJson(c.left) == Theme::fromJson(c.right), c.equal) << c.name;
}

TEST(ThemeTest, NaNNeverEqualsItself) {
    auto theme = Theme::fromJson(requiredKeys());
    theme.emailFormY = std::numeric_limits<double>::quiet_NaN();
    // Comparing an object with itself rules out a shortcut that calls equal addresses equal. The
    // second half repeats this for a number nested inside a map of styles.
    EXPECT_FALSE(theme == theme);
    auto styled = Theme::fromJson(requiredKeys());
    styled.slotStyles = std::map<std::string, ThemeSlotStyle>{{"edit.header", sizedStyle(std::nan(""))}};
    EXPECT_FALSE(styled == styled);
}

TEST(ThemeTest, ANonFiniteNumberFailsEncodingInsteadOfWritingNull) {
    struct Case {
        const char* name;
        std::function<void(Theme&)> spoil;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // JSON has no NaN or infinity, and the JSON library would print them as null without
    // complaint. The rows place one in a list element, in a plain field and in a map value, so the
    // check has to reach nested records.
    const std::vector<Case> cases = {
        {"tier price", [&](Theme& t) { t.backgroundTiers = std::vector<ThemeBackgroundTier>{{"Gold", nan}}; }},
        {"top-level double", [&](Theme& t) { t.bgMaskThreshold = std::numeric_limits<double>::infinity(); }},
        {"style size", [&](Theme& t) { t.slotStyles = std::map<std::string, ThemeSlotStyle>{{"nav.logo", sizedStyle(nan)}}; }},
    };
    for (const auto& c : cases) {
        // A fresh theme per row, so that the exception can only come from the number this row put
        // in.
        auto theme = Theme::fromJson(requiredKeys());
        c.spoil(theme);
        EXPECT_THROW(theme.toJson(), wire::EncodeError) << c.name;
    }
    // A value that reached JSON some other way is still refused by the file writer.
    EXPECT_THROW(themeJsonText(json{{"price", nan}}), wire::EncodeError);
}

TEST(ThemeTest, InvalidUtf8IsReplacedWhenWritten) {
    auto theme = Theme::fromJson(requiredKeys());
    // The lone byte E9 is not valid UTF-8. By default the JSON library throws on such text when
    // writing, so themeJsonText has to ask for replacement; EF BF BD is the replacement character
    // U+FFFD.
    theme.welcomeTitle = "Caf\xE9";
    const auto text = themeJsonText(theme.toJson());
    EXPECT_NE(text.find("Caf\xEF\xBF\xBD"), std::string::npos);
}

TEST(ThemeTest, FileTextIsPrettyWithSortedKeys) {
    const auto text = themeJsonText(Theme::fromJson(requiredKeys()).toJson());
    // Fixes the two-space indent and the alphabetical order, in which "accent" comes first
    // whatever order the keys were set in.
    EXPECT_TRUE(text.starts_with("{\n  \"accent\": \"#FFB300\",\n  \"background\": ")) << text;
    EXPECT_LT(text.find("\"primary\""), text.find("\"secondary\""));
    EXPECT_LT(text.find("\"background\""), text.find("\"primary\""));
}

TEST(ThemeTest, AdoptingChangesReachesEveryFieldAndKeepsTheOthers) {
    const auto bare = Theme::fromJson(requiredKeys());
    const auto full = Theme::fromJson(allKeysFixture());
    Theme target = bare;
    // Copies the fields in which the second argument differs from the first and leaves the others
    // alone. From bare to full this fills the optional fields, and the way back has to clear them
    // again, so a change to absent counts as a change.
    target.adoptChanges(bare, full);
    EXPECT_EQ(target, full);
    target.adoptChanges(full, bare);
    EXPECT_EQ(target, bare);

    // An edit to a field the stored change left alone survives; a field both changed takes
    // the stored value.
    Theme stored = bare;
    stored.splashVideoPath = "splashvideo_1.mp4";
    stored.welcomeTitle = "Stored";
    Theme edited = bare;
    edited.primary = "#ABCDEF";
    edited.welcomeTitle = "Typed";
    // Between bare and stored, splashVideoPath and welcomeTitle differ, so those two are taken
    // over and "Typed" gives way to "Stored". primary is the same in both, so the edited "#ABCDEF"
    // stays.
    edited.adoptChanges(bare, stored);
    EXPECT_EQ(edited.primary, "#ABCDEF");
    EXPECT_EQ(edited.splashVideoPath, "splashvideo_1.mp4");
    EXPECT_EQ(edited.welcomeTitle, "Stored");
}

TEST(ThemeSubRecordsTest, IdsAreFilledOnlyWhenMissing) {
    const json idless = {{"plu", "BUN"}, {"name", "Bundle"}};
    const auto first = ThemePackageBundle::fromJson(idless);
    const auto second = ThemePackageBundle::fromJson(idless);
    EXPECT_EQ(first.id.size(), 36u);
    EXPECT_TRUE(isUpperUuid(first.id)) << first.id;
    // Each decode makes a new id, so the same JSON without ids gives unequal bundles. Identity
    // lasts only once the filled-in id has been written out and read again.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.components.empty());
    EXPECT_EQ(first.toJson().at("components"), json::array());

    EXPECT_TRUE(isUpperUuid(ThemeBundleComponent::fromJson({{"id", nullptr}}).id));
    EXPECT_TRUE(isUpperUuid(ThemeTemplateOption::fromJson(json::object()).id));
    // An empty id counts as present and is kept. A missing or null one is replaced, as the lines
    // above show.
    EXPECT_EQ(ThemePackageBundle::fromJson({{"id", ""}, {"plu", "B"}, {"name", "N"}}).id, "");
    EXPECT_EQ(ThemeTemplateOption::fromJson({{"id", "keep-me"}}).id, "keep-me");
}

TEST(ThemeSubRecordsTest, DefaultsAndPresenceWhenWritten) {
    const auto option = ThemeTemplateOption::fromJson({{"id", "O1"}, {"path", nullptr}});
    // A null path becomes an empty text and is then written, whereas a null translation of a
    // screen image, further down, stays absent and its key is left out.
    EXPECT_EQ(option.toJson(), json({{"id", "O1"}, {"path", ""}}));

    EXPECT_EQ(ThemeSlotStyle{}.toJson(), json::object());
    EXPECT_EQ(ThemeSlotStyle::fromJson(json::object()), ThemeSlotStyle{});

    const auto image = ThemeScreenImage::fromJson({{"file", "a.png"}, {"es", nullptr}, {"fr", "b.png"}});
    EXPECT_EQ(image.toJson(), json({{"file", "a.png"}, {"fr", "b.png"}}));

    const auto pair = ThemeTemplatePair::fromJson({{"withLogo", "a"}, {"without", "b"}});
    EXPECT_EQ(pair.toJson(), json({{"withLogo", "a"}, {"without", "b"}}));

    // The first initializer is the id, so this depends on the order in which the members are
    // declared. The empty members add no keys.
    EXPECT_EQ((ThemeBundleComponent{"C1", {}, {}, {}}.toJson()), json({{"id", "C1"}}));
}

}  // namespace
}  // namespace mevo
