#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "state/AppSettings.h"

namespace mevo {

// The per-kiosk override rows of the devices pane: one row per kiosk-facing fleet key, with
// how its fleet value is read, shown and copied into an override. No widgets here.
enum class OverrideBox { timeouts, screensAndFlow, photoEditor, contactInfo };
enum class OverrideKind { onOff, number, choice, text };
// How a flag reads its fleet text: exactly "true" turns on, or anything but exactly "false".
enum class FlagRule { offUnlessTrue, onUnlessFalse };

struct OverrideChoice {
    const char* value;
    const char* title;
};

struct OverrideRow {
    OverrideBox box;
    const char* key;
    const char* label;
    const char* help;
    OverrideKind kind;
    FlagRule rule = FlagRule::offUnlessTrue;  // on/off rows
    // Number rows: bounds, step, the text a missing key reads as, and the word shown for 0
    // (none: "0s").
    std::int64_t lower = 0;
    std::int64_t upper = 0;
    std::int64_t step = 1;
    const char* missingText = nullptr;
    const char* zeroText = nullptr;
    // Text rows: the placeholder word, also the fleet text of an empty fleet value; a masked
    // row never shows its fleet value.
    const char* placeholder = nullptr;
    bool masked = false;
    // Choice rows.
    std::span<const OverrideChoice> choices = {};
};

// The rows of every box, in box and row order.
std::span<const OverrideRow> overrideRows();
std::span<const OverrideChoice> kioskModeChoices();

// A flag as a row of this rule reads `text` (none: the key is missing).
bool flagValue(FlagRule rule, const std::optional<std::string>& text);
// The fleet's number for a number row: a missing key reads as the row's missing text, and an
// empty or unreadable text as that default.
std::int64_t fleetNumber(const OverrideRow& row, const KioskSettings& fleet);
// The number an override shows: its own when readable, else the fleet's.
std::int64_t overrideNumber(const OverrideRow& row, const std::string& stored, const KioskSettings& fleet);
// "90s", or the row's word for 0 ("Off").
std::string numberText(const OverrideRow& row, std::int64_t value);
// A stepper's next value: a value outside the bounds comes to the nearest bound first;
// otherwise `steps` steps, held within the bounds.
std::int64_t steppedNumber(const OverrideRow& row, std::int64_t value, int steps);

// What the row shows while the kiosk follows the fleet ("Fleet: On", "Fleet: 15s"...).
std::string fleetText(const OverrideRow& row, const KioskSettings& fleet);
// What ticking Override stores: the fleet value in its stored form.
std::string fleetStoredForm(const OverrideRow& row, const KioskSettings& fleet);
// The index of the choice an override selects; none when it matches no option.
std::optional<std::size_t> choiceIndex(const OverrideRow& row, const std::string& value);

}  // namespace mevo
