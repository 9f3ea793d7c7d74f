/*
 * Covers the matching of codes and names that people write differently. normalizeCodeKey reduces a
 * text to upper-case letters and digits, and the count lookup and PLU resolution compare texts in
 * that form. Base PLUs are the exception, as they must match exactly.
 */
#include <gtest/gtest.h>

#include "models/EntitlementKeys.h"

namespace mevo {
namespace {

// Upper-casing can lengthen a text: "straße" becomes "STRASSE". Letters and digits outside Latin
// script are kept, and a text made only of punctuation ends up empty.
TEST(EntitlementKeysTest, NormalizeCodeKeyKeepsUpperCaseLettersAndDigitsOfAnyScript) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ab-12 c", "AB12C"},
        {"AB12 C", "AB12C"},
        {"  x_y.z/9!  ", "XYZ9"},
        {"straße", "STRASSE"},
        {"фото-5", "ФОТО5"},
        {"写真 01", "写真01"},
        {"٣-a", "٣A"},
        {"-- ++", ""},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(normalizeCodeKey(input), expected) << input;
}

// Both sides are normalised, so the stored "pkg-a1" answers to "PKGA1". The whole key has to
// match: "PKGA" is only its beginning and gives 0.
TEST(EntitlementKeysTest, EntitlementCountMatchesKeysAfterNormalising) {
    const std::map<std::string, std::int64_t> entitlements = {{"pkg-a1", 3}, {"B 2", 5}};
    EXPECT_EQ(entitlementCountForPLU("PKGA1", entitlements), 3);
    EXPECT_EQ(entitlementCountForPLU("b2", entitlements), 5);
    EXPECT_EQ(entitlementCountForPLU("PKGA", entitlements), 0);
    EXPECT_EQ(entitlementCountForPLU("PKGA1", {}), 0);
}

// A PLU found among the base PLUs is returned at once. Otherwise it is matched against the package
// names, and if none fits it comes back unchanged.
TEST(EntitlementKeysTest, ResolveEntitlementPLU) {
    // The first two names both normalise to DIGITALBUNDLE, so getting P100 proves that the earlier
    // package wins.
    const std::vector<PackageNameAndPLU> packages = {{"Digital Bundle", "P100"}, {"digital-bundle", "P200"}, {"Print 4x6", "P300"}};
    struct Case {
        std::string name;
        std::string plu;
        std::optional<std::vector<std::string>> basePlus;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a pair's base PLU stays though a package bears its name", "DIGITALBUNDLE", std::vector<std::string>{"DIGITALBUNDLE"}, "DIGITALBUNDLE"},
        {"base PLUs compare exactly", "digitalbundle", std::vector<std::string>{"DIGITALBUNDLE"}, "P100"},
        {"first package by normalised name", "digital bundle", std::nullopt, "P100"},
        {"no package of that name", "X9", std::vector<std::string>{}, "X9"},
        {"name with punctuation", "PRINT4X6", std::nullopt, "P300"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveEntitlementPLU(c.plu, c.basePlus, packages), c.expected) << c.name;
}

}  // namespace
}  // namespace mevo
