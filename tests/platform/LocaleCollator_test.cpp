#include <gtest/gtest.h>

#include <unicode/locid.h>

#include "platform/LocaleCollator.h"

namespace mevo {
namespace {

void useLocale(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
}

TEST(LocaleCollatorTest, IgnoresCaseButNotLetters) {
    useLocale("en_US");
    const LocaleCollator collator;
    EXPECT_EQ(collator.compare("banner", "Banner"), 0);
    EXPECT_TRUE(collator.less("apple", "Banner"));
    EXPECT_TRUE(collator.less("Apple", "banner"));
    EXPECT_TRUE(collator.less("0042", "Apple"));
    EXPECT_FALSE(collator.less("Zebra", "magnet"));
    EXPECT_NE(collator.compare("resume", "résumé"), 0);  // accents still count
}

TEST(LocaleCollatorTest, FollowsTheCurrentLocalesAlphabet) {
    useLocale("sv_SE");
    const LocaleCollator swedish;
    EXPECT_TRUE(swedish.less("Zebra", "Ärm"));  // Ä follows Z in Swedish
    useLocale("en_US");
    const LocaleCollator english;
    EXPECT_TRUE(english.less("Ärm", "Zebra"));
}

}  // namespace
}  // namespace mevo
