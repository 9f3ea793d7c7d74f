/*
 * Pins down which strings doubleFromString and integerFromString accept. Both must use up the
 * whole text, blanks included, or give nullopt. The double reader also takes hexadecimal,
 * exponents, infinities and NaN, while the integer reader takes only decimal digits behind one
 * optional sign. The last test repeats two double checks under a locale that writes a decimal
 * comma.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/NumberText.h"
#include "support/DecimalCommaLocale.h"

namespace mevo {
namespace {

TEST(NumberTextTest, WholeTextNumbers) {
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"0", 0},       {"2100", 2100},   {"-12.5", -12.5}, {"+3", 3},     {".5", 0.5},
        {"1e3", 1000},  {"1.5E-2", 0.015}, {"0x10", 16},    {"100.7", 100.7},
    };
    for (const auto& c : cases) {
        const auto value = doubleFromString(c.text);
        // Has to be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    }
}

TEST(NumberTextTest, InfinityNotANumberAndOverflowAreNumbers) {
    EXPECT_TRUE(std::isinf(doubleFromString("inf").value()));
    EXPECT_TRUE(std::isinf(doubleFromString("-Infinity").value()));
    EXPECT_TRUE(std::isnan(doubleFromString("nan").value()));
    // A double ends near 1.8e308, so 1e400 overflows. It is expected as infinity, not as a failure
    // to parse.
    EXPECT_TRUE(std::isinf(doubleFromString("1e400").value()));
}

TEST(NumberTextTest, AnythingElseIsNotANumber) {
    // The last entry is two bytes, the digit and a NUL. Its length is given because a plain
    // literal would end at the NUL and become a valid 1.
    const std::string rejected[] = {
        "", " 1", "\t1", "\n1", "1 ", "1,5", "abc", "1px", "--1", "{1", std::string("1\0", 2),
    };
    for (const auto& text : rejected) EXPECT_FALSE(doubleFromString(text).has_value()) << text;
}

TEST(NumberTextTest, WholeNumbersTakeOneSignAtMost) {
    // Both ends of the 64-bit range are accepted. 9223372036854775808 is one past the maximum and
    // gives nullopt, neither wrapped round nor cut to the limit.
    const struct {
        std::string text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"5", 5},          {"+5", 5},          {"-5", -5},         {"007", 7},
        {"-0", 0},         {"+-5", std::nullopt}, {"-+5", std::nullopt}, {"++5", std::nullopt},
        {"--5", std::nullopt}, {"+", std::nullopt},  {"-", std::nullopt},  {"", std::nullopt},
        {" 5", std::nullopt},  {"5 ", std::nullopt}, {"2.5", std::nullopt}, {"1e3", std::nullopt},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(integerFromString(c.text), c.value) << c.text;
}

TEST(NumberTextTest, ProcessLocaleWithDecimalCommaDoesNotMatter) {
    const testing::DecimalCommaLocale german;
    // Under an ordinary locale the checks below would pass for a locale-dependent reader too, so a
    // locale that could not be set fails the test.
    ASSERT_TRUE(german.active()) << german.why();
    EXPECT_DOUBLE_EQ(doubleFromString("2.5").value_or(0), 2.5);
    EXPECT_FALSE(doubleFromString("2,5").has_value());
}

}  // namespace
}  // namespace mevo
