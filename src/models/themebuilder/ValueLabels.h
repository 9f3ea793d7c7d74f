#pragma once

#include <string>

// The value labels beside the builder's sliders, and the roundings the sliders write.
namespace mevo::themebuilder {

// A fraction as whole percent, the fraction of a percent dropped: 0.425 -> "42%". A stored
// 0.29 reads "29%", not "28%": the product is snapped to a billionth before truncating.
std::string percentLabel(double fraction);
// A number with its fraction dropped ("800"); a value that no int holds shows the nearest of
// `minimum` and `maximum` (NaN the minimum).
std::string wholeNumberLabel(double value, int minimum, int maximum);
// A text size as "24pt", by the same rule.
std::string pointSizeLabel(double points, int minimum, int maximum);

// Where an integer slider of minimum...maximum rests for `value` times `scale`: rounded,
// held within the range (NaN at the minimum), so a stored value far outside never overflows.
int sliderPosition(double value, double scale, int minimum, int maximum);

// Halves away from zero.
double roundedToWhole(double value);
double roundedToTens(double value);

}  // namespace mevo::themebuilder
