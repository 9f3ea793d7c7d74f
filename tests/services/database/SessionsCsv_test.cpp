#include <gtest/gtest.h>

#include <string>

#include "services/database/SessionsCsv.h"
#include "support/DecimalCommaLocale.h"

namespace mevo {
namespace {

TEST(SessionsCsvTest, QuotesOnlyFieldsThatNeedIt) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"kiosk-1", "kiosk-1"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"car\rriage", "\"car\rriage\""},
        {"2024-06-01 12:00:00", "2024-06-01 12:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(sessions_csv::field(c.text), c.expected) << c.text;
}

TEST(SessionsCsvTest, RealsHaveTwoDecimalsAsPrintfRoundsThem) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {{12.25, "12.25"}, {50.0, "50.00"}, {12.345, "12.35"}, {0.005, "0.01"},
                          {-3.456, "-3.46"}, {24.5, "24.50"}, {1e6, "1000000.00"}};
    for (const auto& c : cases) {
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.2f", c.value);
        EXPECT_EQ(sessions_csv::twoDecimals(c.value), printed) << c.value;
        EXPECT_EQ(sessions_csv::twoDecimals(c.value), c.expected) << c.value;
    }
}

TEST(SessionsCsvTest, DecimalPointIgnoresTheProcessLocale) {
    const testing::DecimalCommaLocale german;
    ASSERT_TRUE(german.active()) << german.why();
    EXPECT_EQ(sessions_csv::twoDecimals(24.5), "24.50");
}

}  // namespace
}  // namespace mevo
