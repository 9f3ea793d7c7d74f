/*
 * Describes the per-kiosk override rows in one constant table and interprets fleet and override
 * texts by it. A row's kind decides which of its fields matter and how its text is read. The
 * display text and the value copied into an override both go through flagValue and fleetNumber, so
 * for flags and numbers they agree on what the fleet says. Nothing here changes settings: the
 * functions take a row and texts and return a result.
 */
#include "state/OverrideRows.h"

#include <algorithm>
#include <array>

#include "platform/NumberText.h"

namespace mevo {
namespace {

using B = OverrideBox;
using K = OverrideKind;
using R = FlagRule;

// The mode row holds a span over this array, so it needs static storage. The empty first value
// matters too: it is what a missing fleet key reads as.
constexpr std::array<OverrideChoice, 4> kModeChoices{{
    {"", "Fleet default (don't manage)"},
    {"classic", "Self Service \u2014 Simple"},
    {"themed", "Self Service \u2014 Themed Kiosk"},
    {"standalone", "Standalone"},
}};

// The rule is a required argument because the struct's own default, offUnlessTrue, would quietly
// make a flag with a missing key read as off.
constexpr OverrideRow flag(B box, const char* key, const char* label, const char* help, R rule) {
    return {.box = box, .key = key, .label = label, .help = help, .kind = K::onOff, .rule = rule};
}
// The placeholder must not be null, since fleetText builds a std::string from it when the fleet
// value is missing or empty.
constexpr OverrideRow text(B box, const char* key, const char* label, const char* help, const char* placeholder,
                           bool masked = false) {
    return {.box = box, .key = key, .label = label, .help = help, .kind = K::text, .placeholder = placeholder,
            .masked = masked};
}

// The size must equal the number of rows: a spare slot would be filled with a row whose key is
// null, and looking that up is undefined. Number rows must also set missingText, which the number
// readers turn into a std::string. Keep the rows of a box together and the boxes in enum order, as
// overrideRows() promises.
const std::array<OverrideRow, 25> kRows{{
    {.box = B::timeouts, .key = "idleTimeoutSeconds", .label = "Idle timeout",
     .help = "Seconds of inactivity before the kiosk resets (0 = off)", .kind = K::number, .lower = 0, .upper = 3600,
     .step = 30, .missingText = "0", .zeroText = "Off"},
    {.box = B::timeouts, .key = "idleCountdownSeconds", .label = "Countdown",
     .help = "Seconds of warning shown before the idle reset fires", .kind = K::number, .lower = 5, .upper = 60,
     .step = 5, .missingText = "15"},

    {.box = B::screensAndFlow, .key = "kioskMode", .label = "Kiosk mode", .help = "Operating mode sent to the kiosk",
     .kind = K::choice, .choices = kModeChoices},
    flag(B::screensAndFlow, "shoppingCartEnabled", "Shopping cart", "Allow adding multiple items before checkout",
         R::offUnlessTrue),
    flag(B::screensAndFlow, "scanOnlyCodeEntry", "Scan-only code entry", "Hide the keyboard; only accept barcode scans",
         R::offUnlessTrue),
    flag(B::screensAndFlow, "emailCaptureMode", "Email capture", "Show the email-capture hero screen before checkout",
         R::offUnlessTrue),
    flag(B::screensAndFlow, "skipOrderSummary", "Skip order summary", "Go straight from checkout form to confirmation",
         R::offUnlessTrue),
    flag(B::screensAndFlow, "allowRotate", "Allow rotate", "Let the customer flip the kiosk display orientation",
         R::onUnlessFalse),
    flag(B::screensAndFlow, "heroOnlyMode", "Hero photo only",
         "Show only the hero photo on the selection screen, not the full gallery", R::offUnlessTrue),
    text(B::screensAndFlow, "staffReprintPin", "Staff reprint PIN",
         "PIN required to trigger a staff reprint (blank = no PIN needed)", "No PIN", true),

    text(B::photoEditor, "kioskTemplateCategory", "Template category", "Restrict the template picker to this folder name",
         "All categories"),
    text(B::photoEditor, "defaultTemplate", "Default template", "Template selected by default when the editor opens",
         "None"),
    flag(B::photoEditor, "hideOtherTemplates", "Hide other templates", "Only show the default template; hide the picker",
         R::offUnlessTrue),
    flag(B::photoEditor, "keypadDefaultLetters", "Keypad letters", "Show letters on the numeric keypad", R::offUnlessTrue),
    flag(B::photoEditor, "kioskAllowShiftZoom", "Shift-zoom", "Allow pinch-to-zoom on the composition canvas",
         R::offUnlessTrue),
    flag(B::photoEditor, "kioskAllowBrowse", "Browse mode", "Allow operators to browse all photo codes", R::offUnlessTrue),
    flag(B::photoEditor, "allowAutoEnhance", "Allow auto-enhance", "Show the auto-enhance button in the photo editor",
         R::onUnlessFalse),
    flag(B::photoEditor, "autoEnhanceDefault", "Auto-enhance on by default",
         "Auto-enhance starts applied for each customer session", R::onUnlessFalse),

    flag(B::contactInfo, "promptEmail", "Prompt email", "Show the email field on the checkout form", R::onUnlessFalse),
    flag(B::contactInfo, "requireEmail", "Require email", "Block checkout unless email is filled in", R::onUnlessFalse),
    flag(B::contactInfo, "promptPhone", "Prompt phone", "Show the phone number field", R::offUnlessTrue),
    flag(B::contactInfo, "requirePhone", "Require phone", "Block checkout unless phone is filled in", R::offUnlessTrue),
    flag(B::contactInfo, "confirmContact", "Confirm contact", "Show an \"Is your info correct?\" confirmation step",
         R::onUnlessFalse),
    flag(B::contactInfo, "promptName", "Prompt name", "Show the name field on the checkout form", R::onUnlessFalse),
    flag(B::contactInfo, "optInDefaultChecked", "Opt-in checked by default", "Pre-check the marketing opt-in checkbox",
         R::offUnlessTrue),
}};

// Returns nullopt only for an absent key; a key stored with an empty text comes back as that empty
// text.
std::optional<std::string> fleetValue(const OverrideRow& row, const KioskSettings& fleet) {
    const auto found = fleet.find(row.key);
    if (found == fleet.end()) return std::nullopt;
    return found->second;
}

std::int64_t defaultNumber(const OverrideRow& row) { return integerFromString(row.missingText).value_or(0); }

}  // namespace

std::span<const OverrideRow> overrideRows() { return kRows; }
std::span<const OverrideChoice> kioskModeChoices() { return kModeChoices; }

// The comparison is exact, so the two rules differ on everything but "true" and "false": "1" or
// "True" is off under offUnlessTrue and on under onUnlessFalse, and so is a missing key.
bool flagValue(FlagRule rule, const std::optional<std::string>& text) {
    if (rule == FlagRule::offUnlessTrue) return text && *text == "true";
    return !text || *text != "false";
}

// The row's bounds are not applied here. With a countdown text of "90" the result is 90 although
// the upper bound is 60; an unreadable "abc" gives the default 15.
std::int64_t fleetNumber(const OverrideRow& row, const KioskSettings& fleet) {
    const std::string text = fleetValue(row, fleet).value_or(row.missingText);
    return integerFromString(text).value_or(defaultNumber(row));
}

// A stored "0" is a readable number and stays the kiosk's own, so an idle timeout can be off on
// one kiosk while the fleet keeps its own.
std::int64_t overrideNumber(const OverrideRow& row, const std::string& stored, const KioskSettings& fleet) {
    if (const auto own = integerFromString(stored)) return *own;
    return fleetNumber(row, fleet);
}

std::string numberText(const OverrideRow& row, std::int64_t value) {
    if (value == 0 && row.zeroText) return row.zeroText;
    return std::to_string(value) + "s";
}

std::int64_t steppedNumber(const OverrideRow& row, std::int64_t value, int steps) {
    // Returning to a bound uses up the whole call, whatever the direction: a countdown of 90
    // stepped by -1 becomes 60, not 55.
    if (value < row.lower) return row.lower;
    if (value > row.upper) return row.upper;
    // Within the bounds a step never exceeds them, so this stays clear of overflow.
    return std::clamp(value + static_cast<std::int64_t>(steps) * row.step, row.lower, row.upper);
}

std::string fleetText(const OverrideRow& row, const KioskSettings& fleet) {
    const auto value = fleetValue(row, fleet);
    switch (row.kind) {
        case OverrideKind::onOff:
            return flagValue(row.rule, value) ? "Fleet: On" : "Fleet: Off";
        case OverrideKind::number:
            return "Fleet: " + numberText(row, fleetNumber(row, fleet));
        case OverrideKind::choice: {
            // A missing key becomes the empty text, which matches the first mode choice.
            const std::string text = value.value_or("");
            for (const auto& choice : row.choices) {
                if (text == choice.value) return std::string("Fleet: ") + choice.title;
            }
            // A value outside the list is shown as stored, so an unknown mode stays visible and is
            // not passed off as the default.
            return "Fleet: " + text;
        }
        case OverrideKind::text:
            // This comes before the masking, so a masked row with no value shows its placeholder,
            // "Fleet: No PIN", and not dots that would suggest a PIN is set.
            if (!value || value->empty()) return std::string("Fleet: ") + row.placeholder;
            // A PIN shows neither its characters nor its length.
            return "Fleet: " + (row.masked ? std::string("\u2022\u2022\u2022\u2022") : *value);
    }
    return {};
}

// Flags and numbers are normalized on the way: a missing "allowRotate" is stored as "true", and an
// unreadable countdown as "15". Choices and texts are copied unchanged. Masking concerns display
// only, so the real PIN is what gets copied.
std::string fleetStoredForm(const OverrideRow& row, const KioskSettings& fleet) {
    switch (row.kind) {
        case OverrideKind::onOff:
            return flagValue(row.rule, fleetValue(row, fleet)) ? "true" : "false";
        case OverrideKind::number:
            return std::to_string(fleetNumber(row, fleet));
        case OverrideKind::choice:
        case OverrideKind::text:
            return fleetValue(row, fleet).value_or("");
    }
    return {};
}

// An empty value selects index 0 of the mode row, because its first choice is empty. Rows of other
// kinds have no choices and always give nullopt.
std::optional<std::size_t> choiceIndex(const OverrideRow& row, const std::string& value) {
    for (std::size_t i = 0; i < row.choices.size(); ++i) {
        if (value == row.choices[i].value) return i;
    }
    return std::nullopt;
}

}  // namespace mevo
