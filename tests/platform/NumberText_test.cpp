#include <gtest/gtest.h>

#include <cmath>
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
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    }
}

TEST(NumberTextTest, InfinityNotANumberAndOverflowAreNumbers) {
    EXPECT_TRUE(std::isinf(doubleFromString("inf").value()));
    EXPECT_TRUE(std::isinf(doubleFromString("-Infinity").value()));
    EXPECT_TRUE(std::isnan(doubleFromString("nan").value()));
    EXPECT_TRUE(std::isinf(doubleFromString("1e400").value()));
}

TEST(NumberTextTest, AnythingElseIsNotANumber) {
    const std::string rejected[] = {
        "", " 1", "\t1", "\n1", "1 ", "1,5", "abc", "1px", "--1", "{1", std::string("1\0", 2),
    };
    for (const auto& text : rejected) EXPECT_FALSE(doubleFromString(text).has_value()) << text;
}

TEST(NumberTextTest, ProcessLocaleWithDecimalCommaDoesNotMatter) {
    const testing::DecimalCommaLocale german;
    ASSERT_TRUE(german.active()) << german.why();
    EXPECT_DOUBLE_EQ(doubleFromString("2.5").value_or(0), 2.5);
    EXPECT_FALSE(doubleFromString("2,5").has_value());
}

}  // namespace
}  // namespace mevo
