/*
 * Converts colours between hex text and fractions of 0 to 1, computes the contrast between two
 * colours and checks a theme for display problems. validateTheme collects the notes: it tests the
 * texts itself and leaves each colour pair to checkContrast, which parses both colours and grades
 * their ratio. The notes are sorted by severity at the end.
 */
#include "models/ThemeColors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/Crypto.h"
#include "platform/Unicode.h"

namespace mevo {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int channel(double component) {
    if (std::isnan(component)) return 0;
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // A component of 1.2 gives 306 and is cut to 255. NaN is dealt with first, since clamp would
    // let it through.
    return static_cast<int>(std::clamp(std::round(component * 255.0), 0.0, 255.0));
}

double linearised(double component) {
    return component <= 0.03928 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

// One decimal, whatever the machine's locale.
std::string oneDecimal(double value) {
    char text[32];
    // to_chars writes no terminating zero, so the end of the text comes from the returned pointer.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

void checkContrast(std::vector<ThemeValidationNote>& notes, const std::string& background, const std::string& text,
                   const std::string& subject) {
    const auto back = colorFromHex(background);
    const auto fore = colorFromHex(text);
    // Without two readable colours there is no ratio to grade, so no note is added.
    if (!back || !fore) return;
    const double ratio = contrastRatio(*back, *fore);
    if (ratio < 3.0) {
        notes.push_back({randomUuid(), ThemeValidationSeverity::error, subject + "is very low (" + oneDecimal(ratio) + ":1)."});
    } else if (ratio < 4.5) {
        notes.push_back({randomUuid(), ThemeValidationSeverity::warning,
                         subject + "is borderline (" + oneDecimal(ratio) + ":1; aim for 4.5+)."});
    }
}

}  // namespace

std::optional<RgbColor> colorFromHex(std::string_view text) {
    const auto trimmed = unicode::trimHorizontalWhiteSpace(text);
    std::string_view digits = trimmed;
    if (digits.starts_with('#')) digits.remove_prefix(1);
    // Measured before a sign is removed, so a signed text has five digits left: "+0000F" is read
    // as 0000F, a blue of 15.
    if (digits.size() != 6) return std::nullopt;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // An unsigned number may carry a minus sign only when it is zero.
    if (negative && value != 0) return std::nullopt;
    // For "#3366CC" the bytes are 51, 102 and 204, which gives 0.2, 0.4 and 0.8.
    return RgbColor{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

std::string hexFromColor(const RgbColor& color) {
    // Holds "#", six digits and the terminating zero; channel() keeps each number within two
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(color.red), channel(color.green), channel(color.blue));
    return text;
}

double relativeLuminance(const RgbColor& color) {
    return 0.2126 * linearised(color.red) + 0.7152 * linearised(color.green) + 0.0722 * linearised(color.blue);
}

double contrastRatio(const RgbColor& first, const RgbColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // Putting the lighter colour on top makes the order of the arguments irrelevant and the result
    // at least 1 for components from 0 to 1. The added 0.05 avoids a division by zero for black:
    // white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::optional<ThemeValidationSeverity> themeValidationSeverity(int rawValue) {
    if (rawValue < 0 || rawValue > 2) return std::nullopt;
    return static_cast<ThemeValidationSeverity>(rawValue);
}

std::vector<ThemeValidationNote> validateTheme(const Theme& theme, std::string_view displayName) {
    std::vector<ThemeValidationNote> notes;
    if (unicode::trimHorizontalWhiteSpace(displayName).empty()) {
        notes.push_back({randomUuid(), ThemeValidationSeverity::warning, "Display name is empty."});
    }
    if (unicode::trimHorizontalWhiteSpace(theme.welcomeTitle).empty()) {
        notes.push_back({randomUuid(), ThemeValidationSeverity::warning, "Welcome title is empty."});
    }
    checkContrast(notes, theme.primary, theme.textOnPrimary, "Welcome title contrast against primary ");
    checkContrast(notes, theme.background, theme.textOnBackground, "Body text contrast against background ");
    // Compared as text without regard to case, so "#abcdef" and "#ABCDEF" count as the same.
    if (unicode::toLower(theme.primary) == unicode::toLower(theme.secondary)) {
        notes.push_back({randomUuid(), ThemeValidationSeverity::info,
                         "Primary and secondary are the same \u2014 the landing screen split won't be visible."});
    }
    // Puts the highest severity value first. The sort is stable, so notes of equal severity keep
    // the order of the checks above.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const auto& a, const auto& b) { return static_cast<int>(a.severity) > static_cast<int>(b.severity); });
    return notes;
}

}  // namespace mevo
