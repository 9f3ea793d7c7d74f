/*
 * Checks the steps that turn a credentials file into a credential set: cutting values out of the
 * text, taking a set name from the file name, judging locations, and the parse that yields the
 * set. Tags are matched as plain text, so entities stay as written and the root needs no closing
 * tag. The parse is handed the set name and does not see the file name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/credentials/CredentialsFile.h"

namespace mevo {
namespace {

// An opening tag with an attribute or in capitals is not found. The value runs to the first
// closing tag after the opening one, so the nested case keeps the inner opening tag in its value.
// A value that is empty after trimming counts as none.
TEST(CredentialsFileText, ExtractTagTakesTheFirstOpeningAndTheNextClosing) {
    const struct {
        const char* text;
        std::optional<std::string> value;
    } cases[] = {
        {"<a> x </a>", "x"},
        {"<a>\n\t one\r\n</a><a>two</a>", "one"},
        {"<a>one<a>two</a></a>", "one<a>two"},
        {"<a>x &amp; y</a>", "x &amp; y"},
        {"<a><![CDATA[v]]></a>", "<![CDATA[v]]>"},
        {"<a id=\"1\">x</a>", std::nullopt},
        {"<A>x</A>", std::nullopt},
        {"<a>   </a>", std::nullopt},
        {"<a>open only", std::nullopt},
        {"</a>x<a>", std::nullopt},
        {"<a>\xC2\x85x\xE2\x80\xA8</a>", "x"},  // next line and line separator are trimmed
    };
    for (const auto& c : cases) EXPECT_EQ(extractTag("a", c.text), c.value) << c.text;
}

// The prefix goes in any letter case, runs of underscores shrink to one and those at the ends go:
// a__b_ becomes a_b. If nothing would be left, as with credentials_.xml, the name stays whole
// without its extension.
TEST(CredentialsFileText, SetNamesComeFromTheFileName) {
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"credentials.txt", "credentials"},
        {"Credentials_Main_Hall.xml", "Main_Hall"},
        {"credentials__Main.xml", "Main"},
        {"credentials_.xml", "credentials_"},
        {"CREDENTIALS.XML", "CREDENTIALS"},
        {"credentials_a__b_.txt", "a_b"},
    };
    for (const auto& c : cases) EXPECT_EQ(setNameFromFileName(c.file), c.name) << c.file;
    EXPECT_TRUE(isCredentialsFileName("CREDENTIALS_x.TXT"));
    EXPECT_FALSE(isCredentialsFileName("my_credentials.xml"));
    EXPECT_FALSE(isCredentialsFileName("credentials.xml.bak"));
}

TEST(CredentialsFileText, LocationsFromFilesAreLettersDigitsAndHyphensOfEightCharacters) {
    // Eight characters besides hyphens are needed. The last two literals are split after a hex
    // escape because B, C and D are hex digits and would be read as part of it.
    const struct {
        const char* location;
        bool valid;
    } cases[] = {
        {"ABCD-1234", true}, {"--AB--CD12-34--", true}, {"ABCD1234", true},
        {"ABCD 1234", false}, {"ABCD_1234", false}, {"ABC-1234", false}, {"ABCDE-1234", false},
        {"e\xCC\x81" "BCD1234", true},  // e and a combining accent are one character
        {"\xD9\xA1\xD9\xA2" "CD1234", true},  // Arabic-Indic digits
    };
    for (const auto& c : cases) EXPECT_EQ(isValidLocation(c.location), c.valid) << c.location;
}

// A bad location rejects the file even when its pipeline is incomplete: the lone one has no
// account, and the complete rk7-3 pair beside it does not help.
TEST(CredentialsFileText, AFileGivesASetOnlyWhenCompleteWithEveryLocationValid) {
    const struct {
        const char* what;
        std::string text;
        bool gives;
    } cases[] = {
        {"rk7 pair", "<credentials><rk7_account>a</rk7_account><rk7_location>ABCD-1234</rk7_location>", true},
        {"root in capitals", "<CREDENTIALS><rk7_account>a</rk7_account><rk7_location>ABCD-1234</rk7_location>", false},
        {"no root", "<rk7_account>a</rk7_account><rk7_location>ABCD-1234</rk7_location>", false},
        {"no complete pipeline", "<credentials><rk7_account>a</rk7_account><rk7_2_location>ABCD-1234</rk7_2_location>", false},
        {"7-character RK7-2 location rejects the file",
         "<credentials><rk7_account>a</rk7_account><rk7_location>ABCD-1234</rk7_location>"
         "<rk7_2_account>b</rk7_2_account><rk7_2_location>ABC1234</rk7_2_location>",
         false},
        {"lone bad location", "<credentials><rk7_3_account>a</rk7_3_account><rk7_3_location>ABCD1234</rk7_3_location>"
                              "<rk7_location>AB CD1234</rk7_location>", false},
        {"not UTF-8", "<credentials><rk7_account>\xFF</rk7_account><rk7_location>ABCD-1234</rk7_location>", false},
    };
    for (const auto& c : cases) EXPECT_EQ(parseCredentialsText(c.text, "N").has_value(), c.gives) << c.what;
}

TEST(CredentialsFileText, ValuesAreKeptAsWritten) {
    // The empty rk7_2_location reads as absent, so it does not count as a bad location and the
    // file still gives a set.
    const auto set = parseCredentialsText(
        "<?xml version=\"1.0\"?>\n<credentials>\n <store_number> 42 </store_number>\n <date>1/2/2026</date>\n"
        " <rk7_account>Tom &amp; Co</rk7_account>\n <rk7_3_account>c</rk7_3_account>\n"
        " <rk7_3_location>\n  wxyz-9876\n </rk7_3_location>\n <rk7_2_location></rk7_2_location>\n",
        "Main_Hall");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->name, "Main_Hall");
    EXPECT_EQ(set->storeNumber, "42");
    EXPECT_EQ(set->date, "1/2/2026");
    EXPECT_EQ(set->rk7Account, "Tom &amp; Co");
    EXPECT_EQ(set->rk7Location, std::nullopt);
    EXPECT_EQ(set->rk72Location, std::nullopt);
    EXPECT_EQ(set->rk73Location, "wxyz-9876");
    EXPECT_EQ(set->selectedPipeline, "rk7");
    EXPECT_EQ(set->lastReadAt, std::nullopt);
    // rk7 is selected but has no location, so the active account comes from rk7-3.
    EXPECT_EQ(set->activeAccount(), "c");
}

}  // namespace
}  // namespace mevo
