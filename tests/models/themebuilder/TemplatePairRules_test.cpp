/*
 * Checks the rules that tie a package to its template pair in a Theme draft. The kind of canvas
 * step is not stored but worked out from the pair's fields, so setCanvasStepKind fills or clears
 * those fields until the wanted kind reads back. Design options live in optionDetails, with
 * optionTemplates as a flat mirror of their paths; edits must keep both in step. Lists and fields
 * that return to their default are unset. Later steps in a test build on the same draft, so their
 * order matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "models/themebuilder/PackageSectionEdits.h"
#include "models/themebuilder/ScreensFlowEdits.h"
#include "models/themebuilder/TemplatePairRules.h"

namespace mevo::themebuilder {
namespace template_pair_rules_test {

using Pairs = std::vector<ThemeTemplatePair>;
using Paths = std::vector<std::string>;

ThemeTemplatePair pairFor(const std::string& plu) {
    ThemeTemplatePair pair;
    pair.basePlu = plu;
    return pair;
}

Theme withPairs(Pairs pairs) {
    Theme draft;
    draft.templatePairs = std::move(pairs);
    return draft;
}

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. The test therefore
// carries on to front(), so the draft must hold at least one pair. The reference points into the
// draft and must not be kept across an edit that changes the list.
const ThemeTemplatePair& only(const Theme& draft) {
    EXPECT_TRUE(draft.templatePairs && draft.templatePairs->size() == 1u);
    return draft.templatePairs->front();
}

// Checks the length first so that the two indexes are in range. Positions 8 and 23 are the first
// and last hyphens of the usual 8-4-4-4-12 form.
bool looksLikeUuid(const std::string& id) { return id.size() == 36 && id[8] == '-' && id[23] == '-'; }

// Options decide first: S is selectable although its toggle is off. Without options, a toggle that
// is off means fixed, and otherwise the pair is toggleable. Empty lists count as no options. The
// empty package finds no pair, even though one has no basePlu set, and "f" doesn't match "F"
// because case counts.
TEST(TemplatePairRulesTest, KindIsDerivedFromThePairFirstMatchWins) {
    ThemeTemplatePair fixed = pairFor("F");
    fixed.showToggle = false;
    ThemeTemplatePair flat = pairFor("S");
    flat.showToggle = false;
    flat.optionTemplates = Paths{"a.xml"};
    ThemeTemplatePair emptyLists = pairFor("T");
    emptyLists.optionTemplates = Paths{};
    emptyLists.optionDetails = std::vector<ThemeTemplateOption>{};
    ThemeTemplatePair noKey;
    noKey.withLogo = "x.xml";
    ThemeTemplatePair laterFixed = pairFor("T");
    laterFixed.showToggle = false;
    const Theme draft = withPairs({noKey, fixed, flat, emptyLists, laterFixed});
    const std::vector<std::pair<std::string, std::string>> cases{
        {"F", kCanvasFixed}, {"S", kCanvasSelectable}, {"T", kCanvasToggleable}, {"", kCanvasNone}, {"f", kCanvasNone},
    };
    for (const auto& [plu, kind] : cases) EXPECT_EQ(canvasStepKind(draft, plu), kind) << plu;
    // T appears at index 3 and again at 4; the first is used, so the later fixed pair has no
    // effect.
    EXPECT_EQ(templatePairIndex(draft, "T"), 3u);
}

TEST(TemplatePairRulesTest, SettingEachKindStoresWhatItNeedsAndKeepsPrintFields) {
    Theme draft;
    // The pair is created on the way, with nothing but its package set, because toggleable is what
    // a bare pair means.
    setCanvasStepKind(draft, "A", kCanvasToggleable);
    EXPECT_EQ(only(draft), pairFor("A"));
    EXPECT_EQ(canvasStepKind(draft, "A"), kCanvasToggleable);

    setPairText(draft, "A", &ThemeTemplatePair::withLogo, "logo.xml");
    setPairText(draft, "A", &ThemeTemplatePair::without, "plain.xml");
    setPairOptionalText(draft, "A", &ThemeTemplatePair::printWithLogo, "print.xml");
    setPairOptionalText(draft, "A", &ThemeTemplatePair::printWithout, "printPlain.xml");
    setPairOptionalText(draft, "A", &ThemeTemplatePair::printPlu, "8X10");
    setPairOptionalText(draft, "A", &ThemeTemplatePair::logoPlu, "L");
    // Going to fixed clears the two templates and logoPlu but keeps the print templates and
    // printPlu. Comparing the whole pair also catches a field that was left over.
    setCanvasStepKind(draft, "A", kCanvasFixed);
    ThemeTemplatePair fixed = pairFor("A");
    fixed.showToggle = false;
    fixed.printWithLogo = "print.xml";
    fixed.printWithout = "printPlain.xml";
    fixed.printPlu = "8X10";
    EXPECT_EQ(only(draft), fixed);

    setFixedWithLogo(draft, "A", false);
    EXPECT_EQ(only(draft).fixedWithLogo, false);
    EXPECT_FALSE(fixedWithLogo(draft, "A"));
    // True is the default and is stored as nothing, so a package without a pair, like B below,
    // reads as true as well.
    setFixedWithLogo(draft, "A", true);
    EXPECT_FALSE(only(draft).fixedWithLogo.has_value());
    EXPECT_TRUE(fixedWithLogo(draft, "B"));

    // One blank option is added, since an empty list would not count as selectable. Its path is
    // empty, so the flat list stays unset.
    setCanvasStepKind(draft, "A", kCanvasSelectable);
    ASSERT_TRUE(only(draft).optionDetails);
    ASSERT_EQ(only(draft).optionDetails->size(), 1u);
    EXPECT_TRUE(looksLikeUuid(only(draft).optionDetails->front().id));
    EXPECT_EQ(only(draft).optionDetails->front().path, "");
    EXPECT_FALSE(only(draft).optionTemplates.has_value());
    EXPECT_EQ(canvasStepKind(draft, "A"), kCanvasSelectable);
    EXPECT_EQ(only(draft).printPlu, "8X10");

    // Both lists have to go; if either kept an entry, the pair would still read as selectable.
    setCanvasStepKind(draft, "A", kCanvasToggleable);
    EXPECT_FALSE(only(draft).optionDetails.has_value());
    EXPECT_FALSE(only(draft).optionTemplates.has_value());
    EXPECT_EQ(only(draft).withLogo, "");
    EXPECT_EQ(only(draft).without, "");

    // An unknown kind is ignored and the pair keeps the one it had.
    setCanvasStepKind(draft, "A", "sideways");
    EXPECT_EQ(canvasStepKind(draft, "A"), kCanvasToggleable);
}

TEST(TemplatePairRulesTest, SelectableFromTheFlatListStoresOneOptionPerPathWithNewIds) {
    ThemeTemplatePair flat = pairFor("A");
    flat.optionTemplates = Paths{"one.xml", "two.xml"};
    Theme draft = withPairs({flat});
    setCanvasStepKind(draft, "A", kCanvasSelectable);
    // A reference into the draft, which holds because nothing edits the draft after this.
    const auto& options = *only(draft).optionDetails;
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].path, "one.xml");
    EXPECT_EQ(options[1].path, "two.xml");
    EXPECT_TRUE(looksLikeUuid(options[0].id));
    EXPECT_NE(options[0].id, options[1].id);
    EXPECT_EQ(only(draft).optionTemplates, (Paths{"one.xml", "two.xml"}));
}

// Duplicate pairs of one package are removed together, as the next one would otherwise take the
// place of the first. When no pair is left, the list itself is unset.
TEST(TemplatePairRulesTest, NoneRemovesEveryPairOfThePackage) {
    Theme draft = withPairs({pairFor("A"), pairFor("B"), pairFor("A")});
    setCanvasStepKind(draft, "A", kCanvasNone);
    EXPECT_EQ(draft.templatePairs, (Pairs{pairFor("B")}));
    draft = withPairs({pairFor("A"), pairFor("A")});
    setCanvasStepKind(draft, "A", kCanvasNone);
    EXPECT_FALSE(draft.templatePairs.has_value());
}

TEST(TemplatePairRulesTest, PairTextsNeedAPairButTheBackgroundFlagMakesOne) {
    Theme draft;
    // Without a pair these three setters do nothing, and reading a text gives an empty string.
    setPairText(draft, "A", &ThemeTemplatePair::withLogo, "logo.xml");
    setPairOptionalText(draft, "A", &ThemeTemplatePair::printPlu, "8X10");
    setFixedWithLogo(draft, "A", false);
    EXPECT_FALSE(draft.templatePairs.has_value());
    EXPECT_EQ(pairText(draft, "A", &ThemeTemplatePair::withLogo), "");

    setPairFlag(draft, "A", &ThemeTemplatePair::backgroundsEnabled, true);
    EXPECT_EQ(only(draft).backgroundsEnabled, true);
    EXPECT_TRUE(pairFlag(draft, "A", &ThemeTemplatePair::backgroundsEnabled));
    // False is stored as nothing. The pair made for the flag stays and equals a fresh one.
    setPairFlag(draft, "A", &ThemeTemplatePair::backgroundsEnabled, false);
    EXPECT_EQ(only(draft), pairFor("A"));

    setPairOptionalText(draft, "A", &ThemeTemplatePair::printPlu, " 8X10");
    EXPECT_EQ(only(draft).printPlu, " 8X10");  // stored as given
    // An empty text unsets an optional field, while the space in front of 8X10 above was kept.
    setPairOptionalText(draft, "A", &ThemeTemplatePair::printPlu, "");
    EXPECT_FALSE(only(draft).printPlu.has_value());
}

TEST(TemplatePairRulesTest, OptionEditsStoreAFlatOnlyPairWholeAndKeepTheMirror) {
    ThemeTemplatePair flat = pairFor("A");
    flat.optionTemplates = Paths{"one.xml", "two.xml"};
    Theme draft = withPairs({flat});
    // A pair with just the flat list gets options built for it on reading, and the draft stays as
    // it was.
    const auto shown = designOptions(draft, "A");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(only(draft).optionDetails.has_value());  // built for display only

    // The first edit turns the whole flat list into stored options, not just the one at index 1,
    // or "one.xml" would be lost.
    setDesignOptionText(draft, "A", 1, &ThemeTemplateOption::label, "Gold frame");
    // Taken as a copy so that it can be compared with what designOptions returns, and it is
    // refreshed after later edits.
    auto options = *only(draft).optionDetails;
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].path, "one.xml");
    EXPECT_EQ(options[1].label, "Gold frame");
    EXPECT_EQ(designOptions(draft, "A"), options);  // ids last once stored

    // An empty path keeps the option in place but drops it from the mirror, so positions in the
    // two lists need not match: option 1 is now the mirror's first path.
    setDesignOptionPath(draft, "A", 0, "");
    EXPECT_EQ(only(draft).optionDetails->size(), 2u);
    EXPECT_EQ(only(draft).optionTemplates, (Paths{"two.xml"}));
    setDesignOptionPath(draft, "A", 1, "");
    EXPECT_FALSE(only(draft).optionTemplates.has_value());

    // An empty label is unset, and an edit at index 7 of a list of two is ignored.
    setDesignOptionText(draft, "A", 1, &ThemeTemplateOption::label, "");
    setDesignOptionFlag(draft, "A", 0, &ThemeTemplateOption::backgroundsEnabled, true);
    setDesignOptionText(draft, "A", 7, &ThemeTemplateOption::detail, "outside");
    options = *only(draft).optionDetails;
    EXPECT_FALSE(options[1].label.has_value());
    EXPECT_EQ(options[0].backgroundsEnabled, true);
    EXPECT_FALSE(options[0].detail || options[1].detail);
}

TEST(TemplatePairRulesTest, AddingAndRemovingDesignOptions) {
    Theme draft;
    // The first call also creates the pair for the package.
    addDesignOption(draft, "A");
    addDesignOption(draft, "A");
    ASSERT_EQ(only(draft).optionDetails->size(), 2u);
    setDesignOptionPath(draft, "A", 1, "two.xml");
    // Copied before the removal, because the option moves from index 1 to 0. The identifier stays
    // with its option, so it is the thing to track, not the position.
    const std::string keptId = (*only(draft).optionDetails)[1].id;
    removeDesignOption(draft, "A", 0);
    ASSERT_EQ(only(draft).optionDetails->size(), 1u);
    EXPECT_EQ(only(draft).optionDetails->front().id, keptId);
    // An index past the end removes nothing.
    removeDesignOption(draft, "A", 5);
    EXPECT_EQ(only(draft).optionDetails->size(), 1u);

    // The last design goes for good: neither list is left to bring it back.
    removeDesignOption(draft, "A", 0);
    EXPECT_FALSE(only(draft).optionDetails.has_value());
    EXPECT_FALSE(only(draft).optionTemplates.has_value());
    // The pair itself stays, and without options it reads as toggleable again.
    EXPECT_EQ(canvasStepKind(draft, "A"), kCanvasToggleable);
    EXPECT_TRUE(designOptions(draft, "A").empty());
}

TEST(TemplatePairRulesTest, RemovingFromAFlatOnlyPairStoresTheRestFirst) {
    ThemeTemplatePair flat = pairFor("A");
    flat.optionTemplates = Paths{"one.xml", "two.xml"};
    Theme draft = withPairs({flat});
    // The options are stored from the flat list before index 0 is taken out, so "two.xml" survives
    // in both lists.
    removeDesignOption(draft, "A", 0);
    ASSERT_TRUE(only(draft).optionDetails);
    ASSERT_EQ(only(draft).optionDetails->size(), 1u);
    EXPECT_EQ(only(draft).optionDetails->front().path, "two.xml");
    EXPECT_EQ(only(draft).optionTemplates, (Paths{"two.xml"}));
    // Removing the last one must clear the mirror too; a path left there would make the pair
    // selectable again.
    removeDesignOption(draft, "A", 0);
    EXPECT_EQ(canvasStepKind(draft, "A"), kCanvasToggleable);
}

TEST(TemplatePairRulesTest, PackageFlagsEntitlementsAndPromptStyle) {
    Theme draft;
    // A is listed twice, and one call with false removes both. Unlisting the last package unsets
    // the list, and asking an unset list gives false.
    draft.digitalPackagePlus = Theme::Strings{"A", "B", "A"};
    setPackageListed(draft.digitalPackagePlus, "A", false);
    EXPECT_EQ(draft.digitalPackagePlus, (Theme::Strings{"B"}));
    setPackageListed(draft.digitalPackagePlus, "B", true);
    setPackageListed(draft.digitalPackagePlus, "B", false);
    EXPECT_FALSE(draft.digitalPackagePlus.has_value());
    EXPECT_FALSE(packageListed(draft.digitalPackagePlus, "B"));

    // Counts above 99 are held to 99, so 150 becomes 99. Zero and negative counts remove the
    // entry. The cases share one draft, so 0 really clears the 1 stored just before it.
    const std::vector<std::pair<int, std::optional<std::int64_t>>> counts{{3, 3}, {1, 1}, {0, std::nullopt},
                                                                          {-2, std::nullopt}, {150, 99}};
    for (const auto& [count, stored] : counts) {
        setPackageEntitlement(draft, "A", count);
        // A is the sole entry here, so removing it also unsets the map, and at() is reached just
        // when the map exists.
        EXPECT_EQ(draft.packageEntitlements ? std::optional(draft.packageEntitlements->at("A")) : std::nullopt, stored)
            << count;
    }
    setPackageEntitlement(draft, "B", 2);
    setPackageEntitlement(draft, "A", 4);
    // With B still in the map, clearing A takes out that entry alone; a package without an entry
    // then reads as 0.
    setPackageEntitlement(draft, "A", 0);
    EXPECT_EQ(packageEntitlement(draft, "B"), 2);
    EXPECT_EQ(packageEntitlement(draft, "A"), 0);

    EXPECT_EQ(contactPromptStyleShown(draft), "modal");
    setContactPromptStyle(draft, "fullscreen");
    EXPECT_EQ(draft.contactPromptStyle, "fullscreen");
    // As with the other defaults, "modal" is stored as nothing and is still what the shown value
    // reports.
    setContactPromptStyle(draft, "modal");
    EXPECT_FALSE(draft.contactPromptStyle.has_value());
}

}  // namespace template_pair_rules_test
}  // namespace mevo::themebuilder
