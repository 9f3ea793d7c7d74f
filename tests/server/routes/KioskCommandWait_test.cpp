/*
 * Checks how the wait parameter of a poll becomes a number of seconds. An absent or malformed
 * value gives the default of 25, and larger numbers are cut to 30.
 */
#include <gtest/gtest.h>

#include "server/routes/KioskCommandWait.h"

namespace mevo {
namespace {

TEST(KioskCommandWaitTest, ReadsWholeDecimalNumbersCappedAtThirty) {
    struct Case {
        std::optional<std::string> wait;
        std::int64_t expected;
    };
    // Only the upper end is capped: 31 becomes 30, but -5 stays -5 down to the smallest 64-bit
    // value, so callers must cope with negative waits. A number too long for 64 bits counts as
    // malformed and gives 25, not 30.
    const Case cases[] = {
        {std::nullopt, 25},
        {"", 25},
        {"abc", 25},
        {" 5", 25},
        {"5 ", 25},
        {"1e3", 25},
        {"2.5", 25},
        {"0x10", 25},
        {"+", 25},
        {"-", 25},
        {"+-5", 25},
        {"--5", 25},
        {"12345678901234567890", 25},   // 20 digits: beyond 64 bits
        {"-12345678901234567890", 25},
        {"5", 5},
        {"+7", 7},
        {"007", 7},
        {"30", 30},
        {"31", 30},
        {"45", 30},
        {"9223372036854775807", 30},
        {"0", 0},
        {"-0", 0},
        {"-5", -5},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait.value_or("<absent>"));
        EXPECT_EQ(kioskCommandWaitSeconds(c.wait), c.expected);
    }
}

}  // namespace
}  // namespace mevo
