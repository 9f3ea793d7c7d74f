/*
 * Turns named colours, parsed theme colours and palette roles into QColor values. A theme text is
 * parsed first, and the fallback is used only when parsing gives nothing. The functions keep no
 * state; the system colours are read from the palette passed in, so they follow it on each call.
 */
#include "ui/common/FixedColors.h"

#include <algorithm>

namespace mevo {

QColor fixedColor(FixedColor color) {
    switch (color) {
    case FixedColor::white: return QColor(255, 255, 255);
    case FixedColor::black: return QColor(0, 0, 0);
    // Black with zero alpha, so it paints nothing in normal blending.
    case FixedColor::clear: return QColor(0, 0, 0, 0);
    case FixedColor::green: return QColor(52, 199, 89);
    case FixedColor::red: return QColor(255, 59, 48);
    case FixedColor::yellow: return QColor(255, 204, 0);
    case FixedColor::blue: return QColor(0, 122, 255);
    case FixedColor::orange: return QColor(255, 149, 0);
    case FixedColor::gray: return QColor(142, 142, 147);
    }
    // Reached only by a value outside the enum; the result is an invalid QColor.
    return {};
}

QColor toQColor(const RgbColor& color) {
    // Brings each channel into range: 1.2 becomes 1 and -0.1 becomes 0.
    const auto channel = [](double value) { return std::clamp(value, 0.0, 1.0); };
    return QColor::fromRgbF(static_cast<float>(channel(color.red)), static_cast<float>(channel(color.green)),
                            static_cast<float>(channel(color.blue)));
}

QColor themeColor(std::string_view hexText, FixedColor fallback) {
    return themeColor(colorFromHex(hexText), fixedColor(fallback));
}

QColor themeColor(const std::optional<RgbColor>& parsed, const QColor& fallback) {
    return parsed ? toQColor(*parsed) : fallback;
}

QColor systemAccentColor(const QPalette& palette) { return palette.color(QPalette::Highlight); }
QColor systemPrimaryColor(const QPalette& palette) { return palette.color(QPalette::WindowText); }
QColor systemSecondaryColor(const QPalette& palette) { return palette.color(QPalette::PlaceholderText); }

QColor withOpacity(QColor color, double opacity) {
    // Scales the existing alpha instead of replacing it: 0.5 at opacity 0.5 gives 0.25, and a
    // clear colour stays clear.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

}  // namespace mevo
