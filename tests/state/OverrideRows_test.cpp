/*
 * Checks the table of settings that a single kiosk can override, and the functions that turn a row
 * and its values into text, numbers or choices. fleetText() gives what the row displays for the
 * fleet and fleetStoredForm() gives what is stored when an override is switched on, both from the
 * same fleet map. Override numbers fall back first to the fleet's value and then to the row's
 * default.
 */
#include <gtest/gtest.h>

#include <set>

#include "state/OverrideRows.h"

namespace mevo {
namespace {

// Returns a reference into the table from overrideRows(), so that table has to outlive its use. An
// unknown key throws, which makes a misspelt key fail the test at once.
const OverrideRow& row(const std::string& key) {
    for (const auto& candidate : overrideRows()) {
        if (candidate.key == key) return candidate;
    }
    throw std::invalid_argument(key);
}

TEST(OverrideRowsTest, TwentyFiveRowsInBoxOrderWithDistinctKeys) {
    std::set<std::string> keys;
    std::vector<OverrideBox> boxes;
    for (const auto& r : overrideRows()) {
        keys.insert(r.key);
        // A box is noted only when it differs from the previous row's, so a box whose rows were
        // split up would appear twice and fail the comparison.
        if (boxes.empty() || boxes.back() != r.box) boxes.push_back(r.box);
    }
    EXPECT_EQ(keys.size(), 25u);
    EXPECT_EQ(boxes, (std::vector<OverrideBox>{OverrideBox::timeouts, OverrideBox::screensAndFlow,
                                               OverrideBox::photoEditor, OverrideBox::contactInfo}));
    EXPECT_EQ(std::string(row("confirmContact").help).size(), 49u);
}

// What each row shows and what ticking Override stores, for a fleet as given.
TEST(OverrideRowsTest, FleetTextsAndStoredForms) {
    struct Case {
        const char* key;
        KioskSettings fleet;
        const char* shown;
        const char* stored;
    };
    // Values that cannot be read fall back to the row's default: "abc" gives 15, and "TRUE" leaves
    // promptPhone off because only lower-case words count. "+45" is read as 45, while "+-5" gives
    // 0. The PIN is displayed as four dots whatever its length, so nine digits do not reveal
    // themselves, but the stored form is the real PIN. Texts keep their outer spaces.
    const std::vector<Case> cases = {
        {"idleTimeoutSeconds", {}, "Fleet: Off", "0"},
        {"idleTimeoutSeconds", {{"idleTimeoutSeconds", "+45"}}, "Fleet: 45s", "45"},
        {"idleTimeoutSeconds", {{"idleTimeoutSeconds", "+-5"}}, "Fleet: Off", "0"},
        {"idleTimeoutSeconds", {{"idleTimeoutSeconds", "7200"}}, "Fleet: 7200s", "7200"},
        {"idleCountdownSeconds", {}, "Fleet: 15s", "15"},
        {"idleCountdownSeconds", {{"idleCountdownSeconds", "abc"}}, "Fleet: 15s", "15"},
        {"idleCountdownSeconds", {{"idleCountdownSeconds", ""}}, "Fleet: 15s", "15"},
        {"allowRotate", {}, "Fleet: On", "true"},
        {"allowRotate", {{"allowRotate", "no"}}, "Fleet: On", "true"},
        {"allowRotate", {{"allowRotate", "false"}}, "Fleet: Off", "false"},
        {"shoppingCartEnabled", {{"shoppingCartEnabled", "TRUE"}}, "Fleet: Off", "false"},
        {"promptPhone", {{"promptPhone", "TRUE"}}, "Fleet: Off", "false"},
        {"promptEmail", {{"promptEmail", "FALSE"}}, "Fleet: On", "true"},
        {"requireEmail", {}, "Fleet: On", "true"},
        {"requirePhone", {}, "Fleet: Off", "false"},
        {"kioskMode", {}, "Fleet: Fleet default (don't manage)", ""},
        {"kioskMode", {{"kioskMode", "themed"}}, "Fleet: Self Service \u2014 Themed Kiosk", "themed"},
        {"kioskMode", {{"kioskMode", "kiosk2"}}, "Fleet: kiosk2", "kiosk2"},
        {"staffReprintPin", {}, "Fleet: No PIN", ""},
        {"staffReprintPin", {{"staffReprintPin", "123456789"}}, "Fleet: \u2022\u2022\u2022\u2022", "123456789"},
        {"kioskTemplateCategory", {{"kioskTemplateCategory", ""}}, "Fleet: All categories", ""},
        {"defaultTemplate", {}, "Fleet: None", ""},
        {"defaultTemplate", {{"defaultTemplate", " Frame A "}}, "Fleet:  Frame A ", " Frame A "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fleetText(row(c.key), c.fleet), c.shown) << c.key;
        EXPECT_EQ(fleetStoredForm(row(c.key), c.fleet), c.stored) << c.key;
    }
}

TEST(OverrideRowsTest, EmptyFleetShowsEachFlagRowsDefault) {
    std::vector<std::string> on;
    for (const auto& r : overrideRows()) {
        // An empty fleet map leaves each row on its default, so this collects the flags that are
        // on by default, in table order.
        if (r.kind == OverrideKind::onOff && fleetText(r, {}) == "Fleet: On") on.push_back(r.key);
    }
    EXPECT_EQ(on, (std::vector<std::string>{"allowRotate", "allowAutoEnhance", "autoEnhanceDefault", "promptEmail",
                                            "requireEmail", "confirmContact", "promptName"}));
}

TEST(OverrideRowsTest, OverrideNumbersFallBackToTheFleetAndStepWithinTheBounds) {
    const auto& idle = row("idleTimeoutSeconds");
    const auto& countdown = row("idleCountdownSeconds");
    EXPECT_EQ(overrideNumber(idle, "90", {}), 90);
    // The override cannot be read, so the fleet's 30 is used. In the next check both are missing
    // and the row's default of 15 remains.
    EXPECT_EQ(overrideNumber(countdown, "abc", {{"idleCountdownSeconds", "30"}}), 30);
    EXPECT_EQ(overrideNumber(countdown, "", {}), 15);
    EXPECT_EQ(numberText(idle, 0), "Off");
    // Zero reads as "Off" just for the idle timeout; the countdown has no off state and shows
    // "0s".
    EXPECT_EQ(numberText(countdown, 0), "0s");
    struct Step {
        const OverrideRow& r;
        std::int64_t from;
        int steps;
        std::int64_t to;
    };
    // The idle timeout runs from 0 to 3600 and the countdown from 5 to 60. A start outside the
    // range lands on the nearest bound in either direction: idle 7200 gives 3600 for a step up or
    // down, and -5 stepped up gives 0, not a value above it.
    const std::vector<Step> steps = {
        {idle, 3600, 1, 3600}, {idle, 0, -1, 0},   {idle, 30, 1, 60},          {idle, 7200, 1, 3600},
        {idle, 7200, -1, 3600}, {idle, -5, 1, 0},  {countdown, 60, 1, 60},     {countdown, 5, -1, 5},
        {countdown, 15, -2, 5}, {countdown, 2, -1, 5},
    };
    for (const auto& s : steps) EXPECT_EQ(steppedNumber(s.r, s.from, s.steps), s.to) << s.r.key << " " << s.from;
}

TEST(OverrideRowsTest, ChoiceOverridesMatchOnlyTheirOptions) {
    const auto& mode = row("kioskMode");
    // An empty text is a real option, the first one. A text that matches no option gives no index,
    // and capitals matter.
    EXPECT_EQ(choiceIndex(mode, ""), 0u);
    EXPECT_EQ(choiceIndex(mode, "standalone"), 3u);
    EXPECT_EQ(choiceIndex(mode, "Themed"), std::nullopt);
}

}  // namespace
}  // namespace mevo
