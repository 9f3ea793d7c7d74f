/*
 * Checks the Unicode helpers on UTF-8 strings and single code points: trimming, casing,
 * validation, conversion, classification, grapheme clusters and NFC. Most tests walk a table of
 * inputs and expected results and print the input when one fails. Non-ASCII text is written as
 * byte escapes, so the expected bytes do not depend on how the source file is encoded.
 */
#include <gtest/gtest.h>

#include "platform/Unicode.h"

namespace mevo {
namespace {

TEST(UnicodeTest, TrimHorizontalWhiteSpaceKeepsLineBreaks) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Literals are split after an escape when a hex digit follows: "\xA0102" would be read as one
    // overlong escape instead of a no-break space and "102".
    const Case cases[] = {
        {"  101\t", "101"},
        {"\xC2\xA0" "102\xE2\x80\x83", "102"},  // no-break space, em space
        {"103\n", "103\n"},
        {"   ", ""},
        {"", ""},
        {"a b", "a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(unicode::trimHorizontalWhiteSpace(c.in), c.out) << c.in;
}

TEST(UnicodeTest, TrimWhiteSpaceAndCasing) {
    EXPECT_EQ(unicode::trimWhiteSpace("\n\t x y \r\n"), "x y");
    // Upper-casing can change the number of characters: the sharp s becomes SS, so six letters
    // turn into seven.
    EXPECT_EQ(unicode::toUpper("stra\xC3\x9F" "e"), "STRASSE");
    EXPECT_EQ(unicode::toLower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
}

TEST(UnicodeTest, ValidUtf8) {
    struct Case {
        // A std::string, not a char pointer, so that a case can hold a NUL in the middle.
        std::string bytes;
        bool valid;
    };
    // The rejected sequences have the right shape but a forbidden value: C0 AF carries the bits of
    // 2F, which fits in one byte, ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000, one
    // past the last code point.
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9t\xC3\xA9", true},
        {"\xEF\xBB\xBF<x/>", true},                // byte-order mark
        {"\xF4\x8F\xBF\xBF", true},                // U+10FFFF
        {std::string("a\0b", 3), true},              // NUL is a character
        {"\xC3", false},                            // cut short
        {"\xC0\xAF", false},                        // overlong "/"
        {"\xED\xA0\x80", false},                    // surrogate
        {"\xF4\x90\x80\x80", false},                // past U+10FFFF
        {"ok\xFF", false},
        {"\x80", false},                            // lone continuation byte
    };
    // The bytes may not be valid text, so they are printed in escaped form.
    for (const auto& c : cases) EXPECT_EQ(unicode::isValidUtf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
}

TEST(UnicodeTest, CodePointsRoundTripAndReplaceBadBytes) {
    EXPECT_EQ(unicode::toCodePoints("a\xC3\xA9\xF0\x9F\x98\x80"), (std::u32string{U'a', U'\u00E9', U'\U0001F600'}));
    EXPECT_EQ(unicode::fromCodePoints(U"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
    // The bad byte becomes a single U+FFFD and decoding goes on with the next byte, so b survives.
    // Converting back would not restore the FF.
    EXPECT_EQ(unicode::toCodePoints("a\xFF" "b"), (std::u32string{U'a', U'\uFFFD', U'b'}));
    EXPECT_TRUE(unicode::isWhiteSpace(U'\u2028'));
    EXPECT_TRUE(unicode::isWhiteSpace(U'\n'));
    EXPECT_FALSE(unicode::isWhiteSpace(U'\u200B'));  // zero width space is not white space
}

TEST(UnicodeTest, LettersAndDigitsOfEveryScript) {
    // U+093F is a Devanagari vowel sign, a combining mark and not a letter by category, yet it has
    // to count as part of a word.
    for (const char32_t c : {U'a', U'Z', U'7', U'\u00DF', U'\u0416', U'\u5199', U'\u0663', U'\u093F'}) {
        EXPECT_TRUE(unicode::isLetterOrDigit(c)) << static_cast<std::uint32_t>(c);
    }
    // One half has a numeric value but is no digit, so it is refused here.
    for (const char32_t c : {U'-', U' ', U'_', U'.', U'\u00BD', U'\U0001F600', U'\uFFFD'}) {
        EXPECT_FALSE(unicode::isLetterOrDigit(c)) << static_cast<std::uint32_t>(c);
    }
}

TEST(UnicodeTest, GraphemeClustersCountAndCutAsReadersSee) {
    struct Case {
        const char* text;
        std::size_t count;
        const char* firstTwo;
    };
    // Counts are in clusters, not bytes or code points. The flag is two code points and eight
    // bytes but counts once. In the conjunct, a break after the virama would give 3 instead of 2.
    const Case cases[] = {
        {"", 0, ""},
        {"abc", 3, "ab"},
        {"e\xCC\x81" "te", 3, "e\xCC\x81" "t"},                        // e + combining acute
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!", 2, "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!"},  // flag, "!"
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7xy", 3, "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7x"},  // ZWJ pair
        {"\r\nz", 2, "\r\nz"},
        {"\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7" "a", 2, "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7" "a"},  // Devanagari conjunct
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicode::graphemeCount(c.text), c.count) << c.text;
        EXPECT_EQ(unicode::graphemePrefix(c.text, 2), c.firstTwo) << c.text;
    }
    // The prefix keeps a base letter and its accent together, so one cluster here is three bytes.
    // A count beyond the end returns the whole text.
    EXPECT_EQ(unicode::graphemePrefix("e\xCC\x81" "x", 1), "e\xCC\x81");
    EXPECT_EQ(unicode::graphemePrefix("abc", 0), "");
    EXPECT_EQ(unicode::graphemePrefix("ab", 9), "ab");
}

TEST(UnicodeTest, NumericTypeOfACharacter) {
    struct Case {
        char32_t c;
        unicode::NumericType type;
    };
    // The types separate digits usable in positional numbers, digits in special forms such as
    // superscripts, and other characters with a numeric value. CJK three belongs to the last group
    // although it means a single digit.
    const Case cases[] = {
        {U'7', unicode::NumericType::decimal},
        {U'\u0663', unicode::NumericType::decimal},  // Arabic-Indic three
        {U'\uFF15', unicode::NumericType::decimal},  // full-width five
        {U'\u00B2', unicode::NumericType::digit},    // superscript two
        {U'\u2460', unicode::NumericType::digit},    // circled one
        {U'\u00BD', unicode::NumericType::numeric},  // one half
        {U'\u216B', unicode::NumericType::numeric},  // Roman numeral twelve
        {U'\u4E09', unicode::NumericType::numeric},  // CJK three
        {U'a', unicode::NumericType::none},
        {U' ', unicode::NumericType::none},
    };
    for (const auto& c : cases) EXPECT_EQ(unicode::numericType(c.c), c.type) << static_cast<std::uint32_t>(c.c);
}

TEST(UnicodeTest, NfcComposes) {
    // Letter and accent, three bytes in all, become one two-byte character.
    EXPECT_EQ(unicode::toNfc("e\xCC\x81"), "\xC3\xA9");
    EXPECT_EQ(unicode::toNfc("A\xCC\x8A" "ngstr\xC3\xB6m"), "\xC3\x85ngstr\xC3\xB6m");
    EXPECT_EQ(unicode::toNfc("\xE2\x84\xAB"), "\xC3\x85");  // the Angstrom sign becomes the letter
    EXPECT_EQ(unicode::toNfc("plain \xC3\xA9"), "plain \xC3\xA9");
    EXPECT_EQ(unicode::toNfc(""), "");
}

}  // namespace
}  // namespace mevo
