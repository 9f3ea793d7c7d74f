/*
 * Reads and writes the values behind the screen-wide settings. Text colour edits copy the draft's
 * map, change the copy and put it back, or drop the map once it is empty. The size functions share
 * shownSize, so label and slider start from the same number. The timeout stepper clamps before and
 * after its step.
 */
#include "models/themebuilder/ScreenSettingsValues.h"

#include <algorithm>
#include <cmath>

#include "models/themebuilder/ValueLabels.h"

namespace mevo::themebuilder {
namespace {

constexpr std::int64_t kTimeoutStep = 5;
constexpr std::int64_t kTimeoutMinimum = 5;
constexpr std::int64_t kTimeoutMaximum = 120;

double shownSize(std::optional<double> stored, double standard) { return stored.value_or(standard); }

}  // namespace

std::optional<std::string> textColorEntry(const Theme& draft, const std::string& key) {
    if (!draft.textColors) return std::nullopt;
    const auto found = draft.textColors->find(key);
    if (found == draft.textColors->end()) return std::nullopt;
    return found->second;
}

void setTextColorEntry(Theme& draft, const std::string& key, const std::string& hex) {
    auto entries = draft.textColors.value_or(Theme::StringMap{});
    entries[key] = hex;
    draft.textColors = std::move(entries);
}

void resetTextColorEntry(Theme& draft, const std::string& key) {
    auto entries = draft.textColors.value_or(Theme::StringMap{});
    entries.erase(key);
    // Also reached when the draft had no map, since the copy then starts empty; the reset changes
    // nothing in that case.
    if (entries.empty()) {
        draft.textColors.reset();
    } else {
        draft.textColors = std::move(entries);
    }
}

std::optional<RgbColor> shownRowColor(const std::optional<std::string>& value, const std::string& fallback) {
    return colorFromHex(value ? *value : fallback);
}

std::string sizeLabel(std::optional<double> stored, double standard) {
    return pointSizeLabel(shownSize(stored, standard), kMinimumTextSize, kMaximumTextSize);
}

int sizeSliderPosition(std::optional<double> stored, double standard) {
    const double shown = shownSize(stored, standard);
    // std::clamp passes NaN through, and casting NaN to int is undefined, so it is caught here.
    if (std::isnan(shown)) return kMinimumTextSize;
    return static_cast<int>(std::clamp(roundedToWhole(shown), static_cast<double>(kMinimumTextSize),
                                       static_cast<double>(kMaximumTextSize)));
}

std::int64_t steppedTimeout(std::int64_t stored, int steps) {
    // Held within the range first, so no stored number can overflow the step.
    const std::int64_t from = std::clamp(stored, kTimeoutMinimum - kTimeoutStep, kTimeoutMaximum + kTimeoutStep);
    // The wider first range lets one step land on a bound: 300 is held at 125 and a step down
    // gives 120, while 0 stays 0 and a step up gives 5. A stored 7 steps to 12, not to a multiple
    // of 5.
    return std::clamp(from + steps * kTimeoutStep, kTimeoutMinimum, kTimeoutMaximum);
}

std::string secondsLabel(std::int64_t seconds) { return std::to_string(seconds) + " seconds"; }

std::optional<std::string> cartBarNoteValue(const std::string& typed) {
    if (typed.empty()) return std::nullopt;
    return typed;
}

}  // namespace mevo::themebuilder
