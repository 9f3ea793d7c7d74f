/*
 * Pins the text that doubles get in job documents: the fewest digits that read back as the same
 * value. Whole numbers keep a ".0" and negative zero keeps its sign.
 */
#include <gtest/gtest.h>

#include <limits>

#include "services/jobs/DecimalText.h"

namespace mevo {
namespace {

TEST(DecimalTextTest, ShortestRoundTripDigitsInTheRendererForm) {
    struct Case {
        double value;
        const char* text;
    };
    // The form changes at both ends of the range: 0.0001 is written out but 1e-05 has an exponent,
    // and 9999999999999998.0 is written out but 1e16 has one. An exponent has at least two digits.
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {-3.0, "-3.0"},
        {0.25, "0.25"},
        {1.2, "1.2"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.5 - (2.0 / 3.0 / 2.0) / 2.0, "0.33333333333333337"},
        {0.02380952380952378, "0.02380952380952378"},
        {0.0001, "0.0001"},          // to_chars's own shortest would say "1e-04"
        {-0.0001, "-0.0001"},
        {0.00012, "0.00012"},
        {0.00009999999999999999, "9.999999999999999e-05"},
        {1e-05, "1e-05"},
        {1.5e-07, "1.5e-07"},
        {123456.0, "123456.0"},       // to_chars's own shortest would say "123456"
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {-2.5e20, "-2.5e+20"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortestDecimalText(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace mevo
