#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "models/Theme.h"
#include "models/ThemeColors.h"

// What the builder's screen-wide settings show and write: text colour entries, the colour a
// colour row shows, the size rows and the auto-return stepper.
namespace mevo::themebuilder {

// The entry under a text key, as stored (it may be no colour); none when absent.
std::optional<std::string> textColorEntry(const Theme& draft, const std::string& key);
// Replaces the entry; the map is made when there is none.
void setTextColorEntry(Theme& draft, const std::string& key, const std::string& hex);
// Removes the entry; the last one going leaves no map at all, never an empty one.
void resetTextColorEntry(Theme& draft, const std::string& key);

// The colour a row shows: the value while set, else the fallback field; none where that text
// is no colour, for the row's fixed colour. The fallback is never consulted for a set value.
std::optional<RgbColor> shownRowColor(const std::optional<std::string>& value, const std::string& fallback);

// Size rows: a slider over 10...36 points.
inline constexpr int kMinimumTextSize = 10;
inline constexpr int kMaximumTextSize = 36;
// "15pt" for the stored size, or the standard one while none; a stored size outside the
// slider's range reads as stored, one no whole number holds as the nearest bound.
std::string sizeLabel(std::optional<double> stored, double standard);
// Where the slider stands: the shown size rounded and held within its range.
int sizeSliderPosition(std::optional<double> stored, double standard);

// Auto-return: turning it on starts at 30 seconds; the stepper moves by 5 within 5...120,
// from whatever is stored (a theme file may hold 0 or 300).
inline constexpr std::int64_t kAutoReturnStart = 30;
std::int64_t steppedTimeout(std::int64_t stored, int steps);
// "30 seconds", the stored number as is.
std::string secondsLabel(std::int64_t seconds);

// The cart bar note: nothing typed hides it, anything else (spaces too) is kept as typed.
std::optional<std::string> cartBarNoteValue(const std::string& typed);

}  // namespace mevo::themebuilder
