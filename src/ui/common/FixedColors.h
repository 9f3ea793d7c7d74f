#pragma once

#include <QColor>
#include <QPalette>
#include <optional>
#include <string_view>

#include "models/ThemeColors.h"

// The fixed colours the theme builder's previews fall back to when a theme colour text does
// not parse, and the desktop's own interface colours they draw their outlines in.
namespace mevo {

enum class FixedColor { white, black, clear, green, red, yellow, blue, orange, gray };

QColor fixedColor(FixedColor color);

QColor toQColor(const RgbColor& color);
// The colour a theme colour text names, else the fallback.
QColor themeColor(std::string_view hexText, FixedColor fallback);
QColor themeColor(const std::optional<RgbColor>& parsed, const QColor& fallback);

// The desktop's adaptive colours: selection accent, primary text, secondary (placeholder) text.
QColor systemAccentColor(const QPalette& palette);
QColor systemPrimaryColor(const QPalette& palette);
QColor systemSecondaryColor(const QPalette& palette);

// The colour at the given opacity (multiplied into its own).
QColor withOpacity(QColor color, double opacity);

}  // namespace mevo
