/*
 * Checks the handling of station codes: cleaning typed input, judging it, storing and displaying
 * it, and keeping it out of text meant to be read by others. normalize removes white space and
 * dashes, and the other functions accept input with such separators still in it. redact works in
 * two ways, by searching for the configured code in its various spellings and by looking for
 * locationcode fields and code-shaped text whatever is configured.
 */
#include <gtest/gtest.h>

#include <random>

#include "models/RemotePrintCode.h"

namespace mevo {
namespace {

using Validity = RemotePrintCode::Validity;

// 24 characters of the code alphabet after "QK".
constexpr const char* kValid = "QK0123456789ABCDEFGHJKMNPQ";

// Case is left alone here; upper-casing belongs to storedForm. Underscores, plus signs and
// accented letters stay, so validate can still refuse them.
TEST(RemotePrintCodeTest, NormalizeDropsWhiteSpaceAndDashesOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"qk-12 34", "qk1234"},
        {"\tA\nB\r\nC\u00A0D\u2003E\u2028F", "ABCDEF"},              // tabs, line breaks, no-break and em spaces
        {"1\u20102\u20113\u20124\u20135\u20146\u20157\u22128", "12345678"},  // every dash and the minus sign
        {"a_b+c\u2016d", "a_b+c\u2016d"},                               // U+2016 is no dash
        {"\u00E9t\u00E9", "\u00E9t\u00E9"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemotePrintCode::normalize(c.in), c.out) << c.in;
}

TEST(RemotePrintCodeTest, ValidateTellsTheFourResults) {
    const std::string valid = kValid;
    // Replaces the one character at the given index after the "QK" prefix. For index 5 it keeps
    // "QK01234", drops the "5" and appends the rest from "6" on, so an ASCII replacement leaves
    // the length at 26.
    auto withBody = [&](std::size_t index, const std::string& replacement) {
        return valid.substr(0, 2 + index) + replacement + valid.substr(3 + index);
    };
    struct Case {
        std::string in;
        Validity expected;
    };
    // Input made only of white space counts as empty, not as a wrong code. Of the letters, I, L, O
    // and U get a result of their own, in either case, so a user can be told about the mistyped
    // letter; other foreign characters, a wrong length or a wrong prefix give notStationCode.
    const Case cases[] = {
        {"", Validity::empty},
        {" \t\n\r\n ", Validity::empty},
        {valid, Validity::valid},
        {valid.substr(0, 25), Validity::notStationCode},  // 23 characters after "QK"
        {valid + "0", Validity::notStationCode},
        {"XK" + valid.substr(2), Validity::notStationCode},
        {"K" + valid.substr(2) + "Q", Validity::notStationCode},
        {withBody(5, "\u00C9"), Validity::notStationCode},  // non-ASCII letter
        {withBody(5, "_"), Validity::notStationCode},
        {withBody(0, "I"), Validity::excludedLetter},
        {withBody(7, "O"), Validity::excludedLetter},
        {withBody(12, "L"), Validity::excludedLetter},
        {withBody(23, "U"), Validity::excludedLetter},
        {withBody(23, "u"), Validity::excludedLetter},  // upper-cased first
        {"qk01-2345 6789\u2013abcdefgh\u2212jkmnpq", Validity::valid},
        {"  QK 0123 4567 89AB CDEF GHJK MNPQ \n", Validity::valid},
        {"Q-K0123456789ABCDEFGHJKMNPQ", Validity::valid},  // dashes go before the prefix is read
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toString(RemotePrintCode::validate(c.in)), toString(c.expected)) << "\"" << c.in << "\"";
    }
}

TEST(RemotePrintCodeTest, StoredFormIsUpperCaseNormalForm) {
    EXPECT_EQ(RemotePrintCode::storedForm("qk01-2345 6789\u2013abcdefgh\u2212jkmnpq"), kValid);
}

TEST(RemotePrintCodeTest, FormatGroupsTheCodeInFours) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Formatting does not need a complete code. After the prefix, "012345" splits into "0123" and
    // "45", and "QK" alone gets no trailing dash. Text that does not begin with the prefix is left
    // ungrouped.
    const Case cases[] = {
        {"qk0123456789abcdefghjkmnpq", "QK-0123-4567-89AB-CDEF-GHJK-MNPQ"},
        {"QK 0123-4567", "QK-0123-4567"},
        {"qk012345", "QK-0123-45"},  // the last group is shorter
        {"QK", "QK"},
        {"venue one-a", "VENUEONEA"},  // no prefix: stored form only
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RemotePrintCode::format(c.in), c.out) << c.in;
}

TEST(RemotePrintCodeTest, MaskedShowsOnlyTheLastFourCharacters) {
    const std::string bullets = "\u2022\u2022\u2022\u2022";
    // The mask has five groups of bullets however long the code is, so even "ab" or an empty code
    // gives the full pattern.
    const std::string groups = "QK-" + bullets + "-" + bullets + "-" + bullets + "-" + bullets + "-" + bullets + "-";
    EXPECT_EQ(RemotePrintCode::masked(kValid), groups + "MNPQ");
    EXPECT_EQ(RemotePrintCode::masked("qk01-2345 6789abcdefghjkmn-pq"), groups + "MNPQ");
    EXPECT_EQ(RemotePrintCode::masked("ab"), groups + "AB");
    EXPECT_EQ(RemotePrintCode::masked(""), groups);
}

TEST(RemotePrintCodeTest, RedactMasksEverySpellingOfTheConfiguredStationCode) {
    const std::string mask = RemotePrintCode::masked(kValid);
    struct Case {
        std::string code;  // as the caller holds it
        std::string text;
        std::string expected;
    };
    // The code is found whether the text has it plain, in lower case, grouped with dashes, as
    // typed, or percent-encoded with upper or lower case hex digits. It is also masked inside a
    // longer word, where the general shape search of the next test would leave it.
    const Case cases[] = {
        {kValid, "code QK0123456789ABCDEFGHJKMNPQ!", "code " + mask + "!"},
        {kValid, "lower qk0123456789abcdefghjkmnpq.", "lower " + mask + "."},
        {kValid, "shown QK-0123-4567-89AB-CDEF-GHJK-MNPQ", "shown " + mask},
        {kValid, "in a word xQK0123456789ABCDEFGHJKMNPQx", "in a word x" + mask + "x"},
        {"qk01 2345-6789 abcd efgh jkmn pq", "typed qk01 2345-6789 abcd efgh jkmn pq", "typed " + mask},
        {"qk01 2345-6789 abcd efgh jkmn pq", "sent qk01%202345%2D6789%20abcd%20efgh%20jkmn%20pq end",
         "sent " + mask + " end"},
        {"qk01 2345-6789 abcd efgh jkmn pq", "sent qk01%202345%2d6789%20abcd%20efgh%20jkmn%20pq end",
         "sent " + mask + " end"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemotePrintCode::redact(c.text, c.code), c.expected) << c.text;
}

TEST(RemotePrintCodeTest, RedactRemovesFieldValuesAndCodeShapedTextWhateverIsConfigured) {
    const std::string bullets = "\u2022\u2022\u2022\u2022";
    const std::string groups = "QK-" + bullets + "-" + bullets + "-" + bullets + "-" + bullets + "-" + bullets + "-";
    struct Case {
        std::string code;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"", "locationcode=Venue%20One&rndm=123456", "locationcode=[redacted]&rndm=123456"},
        {"Venue One", "LocationCode=abc def", "locationcode=[redacted] def"},
        {"", "a locationcode=x\"y", "a locationcode=[redacted]\"y"},
        {"", "<locationcode=x<y>", "<locationcode=[redacted]<y>"},
        {"", "locationcode='x'", "locationcode=[redacted]'x'"},
        {"", "locationcode=", "locationcode=[redacted]"},
        // The location code itself stays readable in free text.
        {"Venue One", "signed in at Venue One", "signed in at Venue One"},
        // Anything shaped like a station code, valid or not, is masked.
        {"Venue One", "other QK\u2013ABCD EFGH IJKL MNOP QRST UVWX", "other " + groups + "UVWX"},
        {"", "q k-1111111111111111111111ab", groups + "11AB"},
        // Glued to a longer word there is no boundary, so it stays.
        {"", "xQK0123456789ABCDEFGHJKMNPQ", "xQK0123456789ABCDEFGHJKMNPQ"},
        {"", "QK0123456789ABCDEFGHJKMNPQR", "QK0123456789ABCDEFGHJKMNPQR"},
        // A location code that merely looks odd.
        {"QK-still-typing", "QK-still-typing", "QK-still-typing"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemotePrintCode::redact(c.text, c.code), c.expected) << c.text;
}

TEST(RemotePrintCodeTest, RedactNeverFailsOnArbitraryBytes) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string bytes(1024 * 1024, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    // Both planted strings replace exactly as many bytes as they hold, 26 and 20, so the buffer
    // keeps its size. They prove that invalid bytes around a secret do not stop the search.
    bytes.replace(5000, 26, kValid);
    bytes.replace(9000, 20, "locationcode=secret1");
    std::string out;
    ASSERT_NO_THROW(out = RemotePrintCode::redact(bytes, kValid));
    EXPECT_EQ(out.find(kValid), std::string::npos);
    EXPECT_EQ(out.find("secret1"), std::string::npos);
    // These bytes are not valid UTF-8, and here they stand both before the key and as its value.
    EXPECT_NO_THROW(RemotePrintCode::redact(std::string("\xFF\xFE locationcode=\xC0\x80"), ""));
}

}  // namespace
}  // namespace mevo
