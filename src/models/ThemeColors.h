#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/Theme.h"

// Colour texts ("#1B5E20") and the checks the theme editor shows before a save.
namespace mevo {

// sRGB components in 0...1 (a picked colour may lie outside; writing clamps).
struct RgbColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const RgbColor&) const = default;
};

// Tabs and Unicode space separators around the text are ignored (line breaks are not), then
// one optional "#", then exactly six characters read as an unsigned base-16 number with an
// optional sign: "+0A0B0" reads, "-00000" is black, "-0000F" and "0x1234" are nullopt.
std::optional<RgbColor> colorFromHex(std::string_view text);

// "#RRGGBB" in upper case; each component times 255, rounded half away from zero, clamped
// to 0...255. A NaN component writes "00".
std::string hexFromColor(const RgbColor& color);

// WCAG 2.0 relative luminance (linearisation threshold 0.03928), 0...1.
double relativeLuminance(const RgbColor& color);
// 1...21, whatever the order of the two colours.
double contrastRatio(const RgbColor& first, const RgbColor& second);

enum class ThemeValidationSeverity { info = 0, warning = 1, error = 2 };
// 0, 1 and 2 only.
std::optional<ThemeValidationSeverity> themeValidationSeverity(int rawValue);

struct ThemeValidationNote {
    std::string id;  // a new upper-case UUID per note
    ThemeValidationSeverity severity = ThemeValidationSeverity::info;
    std::string message;
};

// At most five notes: errors first, then warnings, then information, each group in the order
// of the checks (display name, welcome title, title contrast, body contrast, split).
std::vector<ThemeValidationNote> validateTheme(const Theme& theme, std::string_view displayName);

}  // namespace mevo
