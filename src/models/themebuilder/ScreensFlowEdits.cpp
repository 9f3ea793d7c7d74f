/*
 * Turns choices in the Screens & Flow section into draft fields and fleet entries. In the draft a
 * default is stored as absent, and the matching "Shown" functions put the default back for
 * display. The fleet dictionary works differently: its values are text, and flags are written as
 * "true" or "false" even when off. Numbers are checked on the way in and again on the way out,
 * because a draft may hold values these setters would not write.
 */
#include "models/themebuilder/ScreensFlowEdits.h"

#include <algorithm>

#include "models/themebuilder/DraftBindings.h"
#include "platform/NumberText.h"

namespace mevo::themebuilder {

namespace {
// Both presentation pickers store nothing for the dialog form.
constexpr const char* kModalCodeEntry = "modal";

const char* flagText(bool on) { return on ? "true" : "false"; }
}  // namespace

namespace {
void setPresentationStyle(std::optional<std::string>& stored, const std::string& style) {
    // The default is cleared, not written, so choosing "modal" leaves the field as if no choice
    // had been made.
    if (style == kModalCodeEntry) {
        stored.reset();
    } else {
        stored = style;
    }
}
}  // namespace

std::string codeEntryStyleShown(const Theme& draft) { return draft.codeEntryStyle.value_or(kModalCodeEntry); }
void setCodeEntryStyle(Theme& draft, const std::string& style) { setPresentationStyle(draft.codeEntryStyle, style); }

std::string contactPromptStyleShown(const Theme& draft) { return draft.contactPromptStyle.value_or(kModalCodeEntry); }
void setContactPromptStyle(Theme& draft, const std::string& style) {
    setPresentationStyle(draft.contactPromptStyle, style);
}

void setTemplateSwitching(Theme& draft, bool on) {
    if (on) {
        draft.templateSwitchingEnabled = true;
    } else {
        draft.templateSwitchingEnabled.reset();
    }
}

void chooseTemplateCategory(Theme& draft, const std::string& category) {
    writePickerValue(draft, &Theme::defaultTemplateCategory, category);
    draft.defaultTemplate.reset();
}

void setPackageDeclineDelay(Theme& draft, const std::string& typed) {
    const auto seconds = integerFromString(typed);
    // Text that gives no integer, "0" and negative numbers clear the field; an earlier delay is
    // not kept.
    if (seconds && *seconds > 0) {
        draft.packageDeclineDelay = *seconds;
    } else {
        draft.packageDeclineDelay.reset();
    }
}

std::string packageDeclineDelayShown(const Theme& draft) {
    if (!draft.packageDeclineDelay || *draft.packageDeclineDelay < 1) return {};
    return std::to_string(*draft.packageDeclineDelay);
}

int freePrintLimitShown(const Theme& draft) {
    // Clamped as a 64-bit number before the cast, so a huge stored limit cannot be cut to a wrong
    // int. A stored 0 shows as 1 and 40 shows as 10.
    return static_cast<int>(std::clamp<std::int64_t>(draft.freePrintLimit.value_or(1), 1, kMaxFreePrints));
}

void setFreePrintLimit(Theme& draft, int limit) {
    // 1 is what an absent limit reads as, so 1 and below are stored as absent; 25 is stored as 10.
    if (limit <= 1) {
        draft.freePrintLimit.reset();
    } else {
        draft.freePrintLimit = std::min(limit, kMaxFreePrints);
    }
}

std::vector<ScopeOption> multiPhotoModeOptions() {
    return {{"Single photo (classic)", ""}, {"Package per photo", "packagePerPhoto"},
            {"One package + \u00e0 la carte", kAlaCarte}};
}

void writeScreensFleetValues(std::map<std::string, std::string>& fleet, const FleetStartValues& values) {
    // Erased, not set to empty text, since an empty entry would still be in the dictionary. The
    // keys below are overwritten on each call.
    if (values.kioskMode.empty()) {
        fleet.erase("kioskMode");
    } else {
        fleet["kioskMode"] = values.kioskMode;
    }
    fleet["emailCaptureMode"] = flagText(values.emailCaptureMode);
    fleet["contactCaptureType"] = values.contactCaptureType;
    fleet["skipOrderSummary"] = flagText(values.skipOrderSummary);
    fleet["heroOnlyMode"] = flagText(values.heroOnlyMode);
    fleet["scanOnlyCodeEntry"] = flagText(values.scanOnlyCodeEntry);
    fleet["keypadDefaultLetters"] = flagText(values.keypadLetters);
    fleet["idleTimeoutSeconds"] = values.idleTimeout;
    fleet["idleCountdownSeconds"] = values.idleCountdown;
}

std::string fleetPushedText(std::size_t kiosks) {
    return "Pushed to " + std::to_string(kiosks) + " kiosk" + (kiosks == 1 ? "" : "s");
}

}  // namespace mevo::themebuilder
