/*
 * Checks the values an editor starts from and how its fields write back to a theme draft. Start
 * values are built from a string map, with defaults for missing keys, and flags count as on only
 * for the exact text "true". Writing goes through pointers to Theme members, so the same functions
 * serve different fields. Text fields and pickers differ in what they treat as empty, and the
 * tests pin both rules.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/DraftBindings.h"
#include "models/themebuilder/EditorStartValues.h"

namespace mevo::themebuilder {
namespace start_values_test {

using Fleet = std::map<std::string, std::string>;

TEST(EditorStartValuesTest, FleetFieldsComeFromTheMapOrTheirDefaults) {
    struct Case {
        const char* what;
        Fleet fleet;
        FleetStartValues expected;
    };
    FleetStartValues stored;
    stored.kioskMode = "";
    stored.emailCaptureMode = true;
    stored.contactCaptureType = "sms-only";
    stored.skipOrderSummary = true;
    stored.heroOnlyMode = true;
    stored.scanOnlyCodeEntry = true;
    stored.keypadLetters = true;
    // Timeouts are carried as raw text: neither the leading space nor a non-number is corrected or
    // replaced by a default.
    stored.idleTimeout = " 30";
    stored.idleCountdown = "abc";
    const std::vector<Case> cases{
        {"no fleet map", {}, FleetStartValues{}},
        {"texts as stored, flags exactly true",
         {{"kioskMode", ""},
          {"emailCaptureMode", "true"},
          {"contactCaptureType", "sms-only"},
          {"skipOrderSummary", "true"},
          {"heroOnlyMode", "true"},
          {"scanOnlyCodeEntry", "true"},
          {"keypadDefaultLetters", "true"},
          {"idleTimeoutSeconds", " 30"},
          {"idleCountdownSeconds", "abc"}},
         stored},
        {"other spellings of true are off",
         {{"emailCaptureMode", "True"}, {"skipOrderSummary", "1"}, {"heroOnlyMode", "yes"},
          {"scanOnlyCodeEntry", "TRUE"}, {"keypadDefaultLetters", "true "}},
         FleetStartValues{}},
    };
    for (const auto& c : cases) EXPECT_EQ(fleetStartValues(c.fleet), c.expected) << c.what;
}

// Spaces, tabs and the wide space U+2003 count as blank, but a newline does not, so "\n" and " \n
// " are stored as typed. Text that is kept is not trimmed either.
TEST(DraftBindingsTest, TextFieldsStoreBlankAsAbsentAndElseTheTextAsTyped) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"\t \u2003", std::nullopt},
        {" word ", " word "},
        {"\n", "\n"},
        {" \n ", " \n "},
    };
    for (const auto& [typed, stored] : cases) {
        Theme draft;
        // Starts with a value so that an absent result proves the write cleared the field.
        draft.skipButtonText = "before";
        writeTextField(draft, &Theme::skipButtonText, typed);
        EXPECT_EQ(draft.skipButtonText, stored) << "[" << typed << "]";
        EXPECT_EQ(shownText(draft, &Theme::skipButtonText), stored.value_or(""));
    }
}

TEST(DraftBindingsTest, PickersStoreTheEmptyChoiceAsAbsentAndAnythingElseUnchanged) {
    Theme draft;
    writePickerValue(draft, &Theme::nudgeMode, "");
    EXPECT_FALSE(draft.nudgeMode.has_value());
    // A single space is kept here, whereas a text field would store it as absent. Only the empty
    // string clears a picker.
    writePickerValue(draft, &Theme::nudgeMode, " ");
    EXPECT_EQ(draft.nudgeMode, " ");
    writePickerValue(draft, &Theme::nudgeMode, "perPackage");
    EXPECT_EQ(draft.nudgeMode, "perPackage");
}

}  // namespace start_values_test
}  // namespace mevo::themebuilder
