/*
 * Compares the text from byteCountText with a table of byte counts running from zero to the
 * largest 64-bit value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "services/housekeeping/ByteCountText.h"

namespace mevo {
namespace {

TEST(ByteCountTextTest, WritesSizesInThousands) {
    struct Case {
        std::uint64_t bytes;
        std::string text;
    };
    // Units step by 1000. KB shows whole numbers, MB at most one decimal and GB upwards at most
    // two, without trailing zeros: 1250000 becomes 1.3 MB, 2000000 just 2 MB.
    const Case cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999499, "999 KB"},
        {999500, "1 MB"},  // rounds to 1000 KB: the next unit
        {1250000, "1.3 MB"},
        {1500000, "1.5 MB"},
        {2000000, "2 MB"},
        {999949999, "999.9 MB"},
        {999950000, "1 GB"},
        {1234567890, "1.23 GB"},
        {1005000000, "1.01 GB"},
        {1000000000000, "1 TB"},
        {18446744073709551615ull, "18.45 EB"},
    };
    for (const auto& c : cases) EXPECT_EQ(byteCountText(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace mevo
