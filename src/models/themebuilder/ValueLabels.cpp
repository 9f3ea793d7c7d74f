/*
 * Turns slider values into label texts and slider positions. Labels drop the fraction while
 * positions round it, so 0.426 reads "42%" but rests at 43 on a scale of 100.
 */
#include "models/themebuilder/ValueLabels.h"

#include <cmath>
#include <limits>

namespace mevo::themebuilder {
namespace {

constexpr double kSnap = 1e9;

// The limits serve only NaN and values at or beyond the int range: 150 within 0 to 100 stays 150.
// These cases go first because casting them could be undefined.
long long truncatedWithin(double value, int minimum, int maximum) {
    if (std::isnan(value)) return minimum;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return maximum;
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return minimum;
    return static_cast<long long>(std::trunc(value));
}

}  // namespace

std::string percentLabel(double fraction) {
    const double percent = std::round(fraction * 100.0 * kSnap) / kSnap;
    return std::to_string(truncatedWithin(percent, 0, 100)) + "%";
}

std::string wholeNumberLabel(double value, int minimum, int maximum) {
    return std::to_string(truncatedWithin(value, minimum, maximum));
}

std::string pointSizeLabel(double points, int minimum, int maximum) {
    return wholeNumberLabel(points, minimum, maximum) + "pt";
}

int sliderPosition(double value, double scale, int minimum, int maximum) {
    const double scaled = std::round(value * scale);
    if (std::isnan(scaled) || scaled <= minimum) return minimum;
    if (scaled >= maximum) return maximum;
    return static_cast<int>(scaled);
}

double roundedToWhole(double value) { return std::round(value); }

// 25 becomes 2.5, then 3, then 30.
double roundedToTens(double value) { return std::round(value / 10.0) * 10.0; }

}  // namespace mevo::themebuilder
