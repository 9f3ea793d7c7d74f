/*
 * Checks the edits that a form makes to a Theme draft and to the fleet's string map. The setters
 * turn typed text and choices into stored optionals, and a choice that equals the default is
 * stored as nothing. The matching "Shown" functions go the other way and supply the default or a
 * limited value. Fleet values are written as text beside keys that must survive.
 */
#include <gtest/gtest.h>

#include "models/themebuilder/ScreensFlowEdits.h"

namespace mevo::themebuilder {
namespace screens_flow_edits_test {

using Fleet = std::map<std::string, std::string>;

// The whole text must be a number: a leading plus is fine, spaces and decimals are not.
TEST(ScreensFlowEditsTest, DeclineDelayStoresOnlyAWholeNumberAboveZero) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"5", 5}, {"+5", 5}, {" 5", std::nullopt}, {"5 ", std::nullopt}, {"0", std::nullopt},
        {"-3", std::nullopt}, {"+-5", std::nullopt}, {"x", std::nullopt}, {"", std::nullopt}, {"2.5", std::nullopt},
    };
    for (const auto& [typed, stored] : cases) {
        Theme draft;
        // Starts from 9 so that a rejected text is seen to clear the old value instead of leaving
        // it in place.
        draft.packageDeclineDelay = 9;
        setPackageDeclineDelay(draft, typed);
        EXPECT_EQ(draft.packageDeclineDelay, stored) << "'" << typed << "'";
    }
    Theme draft;
    EXPECT_EQ(packageDeclineDelayShown(draft), "");
    // Zero and negative numbers can't be typed in but may already be stored; they show as an empty
    // field.
    for (const std::int64_t stored : {0, -4}) {
        draft.packageDeclineDelay = stored;
        EXPECT_EQ(packageDeclineDelayShown(draft), "") << stored;
    }
    draft.packageDeclineDelay = 12;
    EXPECT_EQ(packageDeclineDelayShown(draft), "12");
}

TEST(ScreensFlowEditsTest, DefaultValuesStoreNothing) {
    Theme draft;
    setCodeEntryStyle(draft, "fullscreen");
    EXPECT_EQ(draft.codeEntryStyle, "fullscreen");
    // Going back to the default after another choice must unset the field, not store "modal".
    setCodeEntryStyle(draft, "modal");
    EXPECT_FALSE(draft.codeEntryStyle.has_value());
    EXPECT_EQ(codeEntryStyleShown(draft), "modal");

    setTemplateSwitching(draft, true);
    EXPECT_EQ(draft.templateSwitchingEnabled, true);
    setTemplateSwitching(draft, false);
    EXPECT_FALSE(draft.templateSwitchingEnabled.has_value());

    EXPECT_EQ(freePrintLimitShown(draft), 1);
    for (int limit : {2, 10}) {
        setFreePrintLimit(draft, limit);
        EXPECT_EQ(draft.freePrintLimit, limit);
        EXPECT_EQ(freePrintLimitShown(draft), limit);
    }
    setFreePrintLimit(draft, 1);
    EXPECT_FALSE(draft.freePrintLimit.has_value());
    // The setter is bypassed to stand for a value that was loaded; 40 is shown as 10, the top of
    // the range.
    draft.freePrintLimit = 40;  // from a file
    EXPECT_EQ(freePrintLimitShown(draft), 10);
}

// The template is dropped whichever category is chosen. An empty category also unsets the category
// itself.
TEST(ScreensFlowEditsTest, ACategoryChoiceClearsTheTemplate) {
    Theme draft;
    draft.defaultTemplateCategory = "Spring";
    draft.defaultTemplate = "A.xml";
    chooseTemplateCategory(draft, "winter");
    EXPECT_EQ(draft.defaultTemplateCategory, "winter");
    EXPECT_FALSE(draft.defaultTemplate.has_value());
    draft.defaultTemplate = "B.xml";
    chooseTemplateCategory(draft, "");
    EXPECT_FALSE(draft.defaultTemplateCategory.has_value());
    EXPECT_FALSE(draft.defaultTemplate.has_value());
}

TEST(ScreensFlowEditsTest, FleetValuesKeepOtherKeysAndAnEmptyModeRemovesTheStoredOne) {
    FleetStartValues values;
    values.kioskMode = "classic";
    values.emailCaptureMode = true;
    values.contactCaptureType = "phone";
    values.keypadLetters = true;
    values.idleTimeout = " 3x";
    values.idleCountdown = "";
    // Seeds one key that this form doesn't own and two that it does. taxConfig has to stay, while
    // heroOnlyMode goes from "true" to "false" because the flag was left off in the values.
    Fleet fleet{{"taxConfig", "{}"}, {"kioskMode", "themed"}, {"heroOnlyMode", "true"}};
    // Flags are written as "true" or "false" even when off. The idle texts go in as typed, so "
    // 3x" and the empty string are both stored without a check.
    writeScreensFleetValues(fleet, values);
    EXPECT_EQ(fleet, (Fleet{{"taxConfig", "{}"},
                            {"kioskMode", "classic"},
                            {"emailCaptureMode", "true"},
                            {"contactCaptureType", "phone"},
                            {"skipOrderSummary", "false"},
                            {"heroOnlyMode", "false"},
                            {"scanOnlyCodeEntry", "false"},
                            {"keypadDefaultLetters", "true"},
                            {"idleTimeoutSeconds", " 3x"},
                            {"idleCountdownSeconds", ""}}));

    // An empty mode erases its key, unlike the empty countdown, which is stored as an empty
    // string.
    values.kioskMode.clear();
    writeScreensFleetValues(fleet, values);
    EXPECT_EQ(fleet.count("kioskMode"), 0u);
    EXPECT_EQ(fleet.at("taxConfig"), "{}");
}

TEST(ScreensFlowEditsTest, PushedTextCountsKiosks) {
    EXPECT_EQ(fleetPushedText(1), "Pushed to 1 kiosk");
    EXPECT_EQ(fleetPushedText(2), "Pushed to 2 kiosks");
}

}  // namespace screens_flow_edits_test
}  // namespace mevo::themebuilder
