/*
 * Follows a code from the saved settings through typing to saving and checking. fromSaved builds
 * the entry, type and setChangingCode alter it, and the resulting state decides the status line,
 * whether saving is needed or blocked, and what checkPlan would send. A saved station code is
 * handled apart from a location code: the entry shows it only as a mask, and the tests enter the
 * changing state before typing a new one. The last tests cover code comparison and the texts shown
 * after a check.
 */
#include "models/StationCodeEntry.h"

#include <gtest/gtest.h>

namespace mevo::station_code_entry_test {

using Kind = StationCodeEntry::Kind;
using Line = StationCodeEntry::Line;

// "QK" followed by 24 characters. The typed form below is the same code in lower case, broken up
// by spaces, a hyphen and an en dash, which do not count.
constexpr const char* kStation = "QK0123456789ABCDEFGHJKMNPQ";
constexpr const char* kTypedStation = "qk 0123-4567\u201389ab cdef ghjk mnpq";
// The last Q has become an O, so the length still fits and the letter alone is wrong.
constexpr const char* kWithO = "QK0123456789ABCDEFGHJKMNPO";

// Passes the stored text in both places, as for a saved location code; the default empty string
// gives an entry with nothing saved. The text goes through type() so that the entry reacts as it
// does to real input.
StationCodeEntry typed(const char* text, std::string storedLocation = "") {
    auto entry = StationCodeEntry::fromSaved(storedLocation, storedLocation);
    entry.type(text);
    return entry;
}

// The prefix alone does not make a station code: with 23 or 25 characters after "QK" the text
// counts as a location code, and so does one with an É in the 24th place. The hint about mixed-up
// letters is for text that has the full length but contains an excluded letter.
TEST(StationCodeEntryTest, TypedTextFallsIntoFourKinds) {
    const struct {
        const char* text;
        Kind kind;
        Line line;
        const char* shown;
    } cases[] = {
        {"", Kind::empty, Line::none, ""},
        {" \n\t", Kind::empty, Line::none, ""},
        {"LOC-42", Kind::locationCode, Line::location, "Location code"},
        {"QK0123456789ABCDEFGHJKMNP", Kind::locationCode, Line::location, "Location code"},     // 23
        {"QK0123456789ABCDEFGHJKMNPQR", Kind::locationCode, Line::location, "Location code"},   // 25
        {"QK0123456789ABCDEFGHJKMNP\u00C9", Kind::locationCode, Line::location, "Location code"},
        {kTypedStation, Kind::stationCode, Line::station,
         "Print station code \u2014 saved securely and hidden after saving"},
        {kWithO, Kind::stationCodeWithExcludedLetters, Line::excludedLetters,
         "This looks like a station code but contains I, L, O or U, which station codes never use. Check for a 1/I "
         "or 0/O mix-up."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StationCodeEntry::kindOf(c.text), c.kind) << c.text;
        const auto entry = typed(c.text);
        EXPECT_EQ(entry.statusLine(), c.line) << c.text;
        EXPECT_EQ(entry.statusText(), c.shown) << c.text;
    }
}

TEST(StationCodeEntryTest, ASavedStationCodeIsHeldOnlyAsItsMask) {
    const auto entry = StationCodeEntry::fromSaved(kStation, "");
    // Five groups of four dots cover the first 20 characters after the prefix, and the last four,
    // MNPQ, stay readable.
    EXPECT_EQ(entry.savedStationMask, "QK-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-"
                                      "\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-MNPQ");
    EXPECT_EQ(entry.codeInput, "");
    EXPECT_TRUE(entry.hasSavedCode);
    EXPECT_FALSE(entry.editing());

    const auto location = StationCodeEntry::fromSaved("LOC-42", "LOC-42");
    EXPECT_FALSE(location.savedStationMask);
    EXPECT_EQ(location.codeInput, "LOC-42");
    EXPECT_FALSE(StationCodeEntry::fromSaved("", "").hasSavedCode);
}

TEST(StationCodeEntryTest, WhatSaveStoresAndWhatItRefuses) {
    auto saved = StationCodeEntry::fromSaved(kStation, "");
    EXPECT_FALSE(saved.codeNeedsSaving());
    saved.setChangingCode(true);
    EXPECT_TRUE(saved.codeNeedsSaving());  // also empty: removes the code
    saved.type(kWithO);
    EXPECT_TRUE(saved.saveBlocked());
    // Leaving the changing state lifts both the block and the need to save, although a refused
    // code was typed just before.
    saved.setChangingCode(false);
    EXPECT_FALSE(saved.saveBlocked());
    EXPECT_FALSE(saved.codeNeedsSaving());

    EXPECT_FALSE(typed("LOC-42", "LOC-42").codeNeedsSaving());
    EXPECT_TRUE(typed("LOC-43", "LOC-42").codeNeedsSaving());
    EXPECT_TRUE(typed(kWithO).saveBlocked());

    auto refused = typed(kWithO);
    // An error outranks the excluded-letters line that this same text would otherwise give. The
    // next typed text clears it, so it never describes a code that has since been edited.
    refused.codeError = "refused";
    EXPECT_EQ(refused.statusLine(), Line::error);
    refused.type("QK");
    EXPECT_FALSE(refused.codeError);
}

TEST(StationCodeEntryTest, CheckCodeIsEnabledByTheFirstRuleThatApplies) {
    auto saved = StationCodeEntry::fromSaved(kStation, "");
    EXPECT_TRUE(saved.canCheckCode());
    // A running check blocks another one even though the saved code could be checked.
    saved.checking = true;
    EXPECT_FALSE(saved.canCheckCode());
    saved.checking = false;
    saved.setChangingCode(true);
    EXPECT_FALSE(saved.canCheckCode());  // empty while changing
    saved.type("LOC-1");
    EXPECT_TRUE(saved.canCheckCode());
    saved.type(kWithO);
    EXPECT_FALSE(saved.canCheckCode());

    EXPECT_FALSE(typed("").canCheckCode());
    auto location = StationCodeEntry::fromSaved("LOC-42", "LOC-42");
    // Outside the changing state an emptied field falls back to the saved code, unlike the emptied
    // station entry above.
    location.type("");
    EXPECT_TRUE(location.canCheckCode());  // empty field, a saved code
}

// The remember flag depends on which code is sent, not on where it came from: "LOC-42" typed over
// a saved "LOC-42" is remembered, "LOC-43" is not. With an empty field and nothing saved there is
// no plan at all.
TEST(StationCodeEntryTest, TheCheckSendsTheTypedOrTheSavedCodeAndRemembersOnlyTheSaved) {
    const auto saved = StationCodeEntry::fromSaved(kStation, "");
    const auto plan = saved.checkPlan();
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->typed);
    EXPECT_TRUE(plan->isStation);
    EXPECT_TRUE(plan->remember);

    const auto other = typed("LOC-43", "LOC-42").checkPlan();
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->typed);
    EXPECT_EQ(other->code, "LOC-43");
    EXPECT_FALSE(other->isStation);
    EXPECT_FALSE(other->remember);

    const auto same = typed("LOC-42", "LOC-42").checkPlan();
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->remember);
    EXPECT_TRUE(typed(kTypedStation).checkPlan()->isStation);
    EXPECT_FALSE(typed("").checkPlan());
}

// Station codes are compared after case and separators are evened out, location codes as written,
// so "loc-42" and "LOC-42" are different codes.
TEST(StationCodeEntryTest, StationCodesCompareInStoredForm) {
    EXPECT_TRUE(StationCodeEntry::sameCode(kTypedStation, kStation));
    EXPECT_FALSE(StationCodeEntry::sameCode("loc-42", "LOC-42"));
    EXPECT_TRUE(StationCodeEntry::sameCode("LOC-42", "LOC-42"));
    EXPECT_FALSE(StationCodeEntry::sameCode("", kStation));
}

// The flag picks the station wording, and an empty name is shown as a dash so that the line does
// not end blank.
TEST(StationCodeEntryTest, CheckTexts) {
    using R = RemotePrintAuthResult;
    EXPECT_EQ(StationCheckTexts::summaryTitle(std::nullopt), "Signed in");
    EXPECT_EQ(StationCheckTexts::summaryTitle(std::string("last checked")), "Signed in (last checked)");
    EXPECT_EQ(StationCheckTexts::accountLine(true, "Acme"), "Account or vendor: Acme");
    EXPECT_EQ(StationCheckTexts::accountLine(false, ""), "Account: \u2014");
    EXPECT_EQ(StationCheckTexts::locationLine(true, ""), "Station: \u2014");
    EXPECT_EQ(StationCheckTexts::locationLine(false, "Pier 3"), "Location: Pier 3");
    // The shown text carries the detail, such as the HTTP status or the connection error, while
    // the announced one leaves it out. A successful sign-in has an empty failure text but is still
    // announced.
    const struct {
        R result;
        const char* shown;
        const char* announced;
    } cases[] = {
        {R{R::SignedIn{"Acme", "Pier 3"}}, "", "Signed in as Acme, Pier 3"},
        {R{R::ServerError{500}}, "The print server answered with an error (HTTP 500). Try again shortly.",
         "The print server answered with an error"},
        {R{R::Unreachable{"Connection refused"}}, "Could not reach the print server: Connection refused",
         "Could not reach the print server"},
        {R{R::InvalidResponse{}}, "The print server sent an answer Kiosk Mevo did not understand.",
         "The print server sent an unexpected answer"},
        {R{R::NotRecognised{}},
         "The print server did not recognise this code. Check it was typed correctly and has not been replaced or "
         "revoked.",
         "The print server did not recognise this code"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StationCheckTexts::failureText(c.result), c.shown);
        EXPECT_EQ(StationCheckTexts::announcement(c.result), c.announced);
    }
}

}  // namespace mevo::station_code_entry_test
