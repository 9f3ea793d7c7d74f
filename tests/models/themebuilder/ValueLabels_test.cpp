/*
 * Covers the number handling behind slider labels and positions, including infinities, NaN and
 * values too large for an int. Labels cut the fraction off, while slider positions round it and
 * are then held within their range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "models/themebuilder/ValueLabels.h"

namespace mevo::themebuilder {
namespace value_labels_test {

TEST(ValueLabels, PercentDropsTheFractionAfterSnapping) {
    // 0.29 * 100 is slightly below 29 in binary floating point, so plain truncation would show
    // 28%. Snapping must repair that without rounding up real fractions: 0.425 stays 42% and 0.999
    // stays 99%.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.42, "42%"}, {0.29, "29%"}, {0.57, "57%"}, {0.58, "58%"}, {0.425, "42%"}, {0.35, "35%"},
        {0.13, "13%"}, {0.999, "99%"}, {1.0, "100%"}, {0.0, "0%"},
    };
    for (const auto& [fraction, label] : cases) EXPECT_EQ(percentLabel(fraction), label) << fraction;
}

TEST(ValueLabels, NumbersNoIntHoldsShowTheNearestBound) {
    EXPECT_EQ(pointSizeLabel(24, 10, 48), "24pt");
    // The bounds do not clamp ordinary values: 60 is above 48 yet is shown as is. They only
    // replace numbers an int cannot hold, with NaN taking the lower one.
    EXPECT_EQ(pointSizeLabel(60, 10, 48), "60pt");
    EXPECT_EQ(pointSizeLabel(30.9, 10, 48), "30pt");
    EXPECT_EQ(pointSizeLabel(1e300, 10, 48), "48pt");
    EXPECT_EQ(pointSizeLabel(-1e300, 10, 48), "10pt");
    EXPECT_EQ(pointSizeLabel(std::numeric_limits<double>::infinity(), 10, 48), "48pt");
    EXPECT_EQ(pointSizeLabel(std::nan(""), 10, 48), "10pt");
    EXPECT_EQ(wholeNumberLabel(800, 400, 1400), "800");
}

TEST(ValueLabels, RoundingHalvesAwayFromZero) {
    EXPECT_DOUBLE_EQ(roundedToWhole(29.5), 30);
    EXPECT_DOUBLE_EQ(roundedToTens(805), 810);
    EXPECT_DOUBLE_EQ(roundedToTens(804.9), 800);
}

TEST(ValueLabels, SliderPositionStaysInRange) {
    struct Case {
        double value, scale;
        int minimum, maximum, position;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The value is scaled, rounded, then clamped: 0.995 * 100 gives 99.5, which ends at the
    // maximum of 70, and 30.5 becomes 31.
    const std::vector<Case> cases = {
        {0.42, 100, 10, 70, 42}, {0.05, 100, 10, 70, 10}, {0.995, 100, 10, 70, 70}, {800, 0.1, 40, 140, 80},
        {1e300, 1, 10, 48, 48},  {-1e300, 1, 10, 48, 10}, {std::nan(""), 1, 10, 48, 10}, {30.5, 1, 10, 48, 31},
        {inf, 1, 10, 48, 48},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(sliderPosition(test.value, test.scale, test.minimum, test.maximum), test.position) << test.value;
    }
}

}  // namespace value_labels_test
}  // namespace mevo::themebuilder
