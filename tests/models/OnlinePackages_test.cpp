/*
 * Tests which packages of a theme count as online, how that list is edited, and how it survives
 * when the theme text is replaced. The lookup takes a resolved and a requested code and answers
 * with the entry as the theme spells it, going through the template pairs when neither code is
 * listed directly. Carrying over works on raw JSON text and gives the new text back untouched
 * whenever either side is unusable. The last table tests the depth limit of the JSON reader.
 */
#include <gtest/gtest.h>

#include <functional>

#include "models/Theme.h"
#include "models/ThemeJson.h"

namespace mevo {
namespace {

using nlohmann::json;

// Sets none of the package lists and no template pairs, so each case adds only what it is about.
Theme baseTheme() {
    return Theme::fromJson({{"primary", "#000000"}, {"secondary", "#111111"}, {"accent", "#222222"}, {"background", "#333333"},
                            {"textOnPrimary", "#FFFFFF"}, {"textOnBackground", "#FFFFFF"}, {"welcomeTitle", "W"},
                            {"welcomeSubtitle", ""}});
}

// Leaves the logo, print and alias PLUs to the caller; a pair made here is known by its base
// alone.
ThemeTemplatePair pairFor(const std::string& base) {
    ThemeTemplatePair pair;
    pair.withLogo = "logo.psd";
    pair.without = "plain.psd";
    pair.basePlu = base;
    return pair;
}

// Codes are compared without case, hyphens and spaces, so "dig 1" finds "DIG1". A code such as "-"
// shrinks to nothing and must not match an entry such as "--", which shrinks to nothing too.
TEST(OnlinePackagesTest, OnlinePackagePluTable) {
    struct Case {
        const char* name;
        std::function<void(Theme&)> setUp;
        std::string resolved;
        std::string requested;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"no online list", [](Theme&) {}, "DIG-1", "DIG-1", std::nullopt},
        {"an empty online list", [](Theme& t) { t.onlinePackagePlus = Theme::Strings{}; }, "DIG1", "DIG1", std::nullopt},
        {"a hyphen and case do not count; the entry comes back as written",
         [](Theme& t) { t.onlinePackagePlus = Theme::Strings{"X", "Dig-1"}; }, "dig1", "", "Dig-1"},
        {"the requested code matches too", [](Theme& t) { t.onlinePackagePlus = Theme::Strings{"DIG1"}; }, "P4X6", "dig 1", "DIG1"},
        {"empty codes match nothing", [](Theme& t) { t.onlinePackagePlus = Theme::Strings{"--"}; }, "", "-", std::nullopt},
        {"direct beats visible",
         [](Theme& t) {
             // Being visible does not matter here, because the code itself is in the online list.
             t.onlinePackagePlus = Theme::Strings{"DIG1"};
             t.visiblePlus = Theme::Strings{"DIG1"};
         },
         "DIG1", "DIG1", "DIG1"},
        {"a visible package that is a logo variant of an online base is not online",
         [](Theme& t) {
             // LOGO would lead to BASE through the pair, but a visible code counts as a package of
             // its own and is not followed to its base.
             t.onlinePackagePlus = Theme::Strings{"BASE"};
             t.visiblePlus = Theme::Strings{"LOGO"};
             auto pair = pairFor("BASE");
             pair.logoPlu = "LOGO";
             t.templatePairs = std::vector<ThemeTemplatePair>{pair};
         },
         "LOGO", "LOGO", std::nullopt},
        {"the base of any pair is not online",
         [](Theme& t) {
             // P8X10 is the print PLU of the online BASE but also the base of the other pair.
             // Being a base anywhere wins, so the link to BASE is ignored.
             t.onlinePackagePlus = Theme::Strings{"BASE"};
             auto other = pairFor("P8X10");
             auto online = pairFor("BASE");
             online.printPlu = "P8X10";
             t.templatePairs = std::vector<ThemeTemplatePair>{other, online};
         },
         "P8X10", "", std::nullopt},
        {"a design's print PLU is a variant of its online base",
         [](Theme& t) {
             // The match has to get past an unrelated pair and an option without a print PLU. Then
             // "design7" equals "DESIGN-7", its base "DIGBASE" equals "dig-base", and the answer
             // uses the spelling of the online list.
             t.onlinePackagePlus = Theme::Strings{"dig-base"};
             auto pair = pairFor("DIGBASE");
             ThemeTemplateOption plain;
             ThemeTemplateOption design;
             design.printPlu = "DESIGN-7";
             pair.optionDetails = std::vector<ThemeTemplateOption>{plain, design};
             t.templatePairs = std::vector<ThemeTemplatePair>{pairFor("OTHER"), pair};
         },
         "", "design7", "dig-base"},
        {"an alias of an online base", [](Theme& t) {
             t.onlinePackagePlus = Theme::Strings{"BASE"};
             auto pair = pairFor("BASE");
             pair.basePluAlias = "ALIAS";
             t.templatePairs = std::vector<ThemeTemplatePair>{pair};
         },
         "ALIAS", "", "BASE"},
        {"a variant of a base that is not online",
         [](Theme& t) {
             // The variant is recognized, but its base BASE is not in the online list, so the pair
             // alone does not make it online.
             t.onlinePackagePlus = Theme::Strings{"DIG1"};
             auto pair = pairFor("BASE");
             pair.logoPlu = "LOGO";
             t.templatePairs = std::vector<ThemeTemplatePair>{pair};
         },
         "LOGO", "LOGO", std::nullopt},
    };
    for (const auto& c : cases) {
        auto theme = baseTheme();
        c.setUp(theme);
        EXPECT_EQ(theme.onlinePackagePlu(c.resolved, c.requested), c.expected) << c.name;
    }
}

TEST(OnlinePackagesTest, SetOnlinePackage) {
    auto theme = baseTheme();
    theme.setOnlinePackage("DIG1", true);
    // Switching the same code on twice must not add a second entry to either list.
    theme.setOnlinePackage("DIG1", true);
    theme.setOnlinePackage("DIG2", true);
    EXPECT_EQ(theme.onlinePackagePlus, Theme::Strings({"DIG1", "DIG2"}));
    EXPECT_EQ(theme.noJobPackagePlus, Theme::Strings({"DIG1", "DIG2"}));

    // Makes the list DIG1, DIG2, DIG1, so switching off has to remove both copies. The no-job list
    // is left as it was, since switching off does not undo that side.
    theme.onlinePackagePlus->push_back("DIG1");
    theme.setOnlinePackage("DIG1", false);
    EXPECT_EQ(theme.onlinePackagePlus, Theme::Strings({"DIG2"}));
    EXPECT_EQ(theme.noJobPackagePlus, Theme::Strings({"DIG1", "DIG2"}));

    theme.setOnlinePackage("dig2", false);  // exact text only
    EXPECT_EQ(theme.onlinePackagePlus, Theme::Strings({"DIG2"}));
    // Removing the last entry clears the optional itself, so the key disappears from the JSON
    // instead of staying as an empty list.
    theme.setOnlinePackage("DIG2", false);
    EXPECT_FALSE(theme.onlinePackagePlus);
    EXPECT_FALSE(theme.toJson().contains("onlinePackagePlus"));

    // Switching off a code when there is no list must not create an empty one.
    theme.setOnlinePackage("NEVER", false);
    EXPECT_FALSE(theme.onlinePackagePlus);
}

TEST(OnlinePackagesTest, CarryOverTable) {
    // The codes are not in sorted order, so the result below shows that the stored order is kept.
    // The stored primary must not come along.
    const std::string stored = R"({"primary":"#000000","onlinePackagePlus":["DIG-2","DIG-1"]})";
    const std::string fresh = R"({"welcomeTitle":"Hi","accent":"#FFFFFF"})";
    struct Case {
        const char* name;
        std::string newText;
        std::optional<std::string> oldText;
    };
    // Every case here leaves the new text exactly as it came.
    const std::vector<Case> unchanged = {
        {"no stored file", fresh, std::nullopt},
        {"stored list empty", fresh, R"({"onlinePackagePlus":[]})"},
        {"stored list not all texts", fresh, R"({"onlinePackagePlus":["A",1]})"},
        {"stored list not a list", fresh, R"({"onlinePackagePlus":"A"})"},
        {"stored file unreadable", fresh, "{"},
        {"stored file not an object", fresh, R"(["A"])"},
        {"new text has the key", R"({"onlinePackagePlus":["X"]})", stored},
        {"new text has the key as an empty list", R"({"onlinePackagePlus":[]})", stored},
        {"new text has the key as null", R"({"onlinePackagePlus":null})", stored},
        {"new text unreadable", "{\"a\":", stored},
        {"new text not an object", "[1,2]", stored},
        {"new text holds a number too large for a double", R"({"price":1e400})", stored},
    };
    for (const auto& c : unchanged) {
        const auto old = c.oldText ? std::optional<std::string_view>(*c.oldText) : std::nullopt;
        // Compares the exact text, so parsing and writing it again would already fail a row
        // through changed spacing. A key present in the new text wins even when it is empty or
        // null.
        EXPECT_EQ(carryOverOnlinePackagePlus(c.newText, old), c.newText) << c.name;
    }
    // Only this case rewrites the text: it comes out indented by two spaces with its keys sorted,
    // so accent now stands before welcomeTitle.
    const auto carried = carryOverOnlinePackagePlus(fresh, stored);
    EXPECT_EQ(carried, "{\n  \"accent\": \"#FFFFFF\",\n  \"onlinePackagePlus\": [\n    \"DIG-2\",\n    \"DIG-1\"\n  ],\n  "
                       "\"welcomeTitle\": \"Hi\"\n}");
}

// For example, nested(3) gives "[[[]]]", so the argument is the exact depth.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(OnlinePackagesTest, ADeeplyNestedTextIsNeverWalked) {
    const std::string stored = R"({"onlinePackagePlus":["DIG1"]})";
    // A recursive walk over a million levels could exhaust the stack. The depth is tried on the
    // new text here and on the stored text below, where the list itself would be usable; both
    // times the new text comes back unchanged.
    const std::string deepValue = "{\"a\":" + nested(1'000'000) + "}";
    EXPECT_EQ(carryOverOnlinePackagePlus(deepValue, stored), deepValue);
    EXPECT_EQ(carryOverOnlinePackagePlus("{}", "{\"onlinePackagePlus\":[\"A\"],\"deep\":" + nested(1'000'000) + "}"), "{}");
}

TEST(LimitedJsonTest, DepthTable) {
    struct Case {
        const char* name;
        std::string text;
        bool readable;
    };
    // The limit of 64 is inclusive and counts open arrays and objects together, so 33 + 32 = 65 is
    // too deep. Neighbours do not add up: two runs of 63 inside one array reach 64, not 127. After
    // the escaped backslash the text ends, so 1 + 64 = 65 levels are refused.
    const std::vector<Case> cases = {
        {"64 levels", nested(64), true},
        {"65 levels", nested(65), false},
        {"a million levels", nested(1'000'000), false},
        {"objects count like arrays", std::string(33, '[') + std::string(32, '{') + std::string(32, '}') + std::string(33, ']'), false},
        {"brackets inside texts do not count", "[\"" + std::string(100, '[') + "\"]", true},
        {"an escaped quote does not end a text", "[\"\\\"" + std::string(100, '{') + "\"]", true},
        {"an escaped backslash does end it", "[\"\\\\\"," + nested(64) + "]", false},
        {"a closer before its opener", "][", false},
        {"flat but broken", "{\"a\":}", false},
        {"NaN is not JSON", "[NaN]", false},
        {"sequential containers stay shallow", "[" + std::string(1000, ' ') + nested(63) + "," + nested(63) + "]", true},
    };
    for (const auto& c : cases) {
        if (c.readable) {
            EXPECT_NO_THROW(wire::parseBody(c.text)) << c.name;
        } else {
            EXPECT_THROW(wire::parseBody(c.text), wire::ReadError) << c.name;
        }
    }
}

}  // namespace
}  // namespace mevo
