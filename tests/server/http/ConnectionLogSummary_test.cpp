#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "server/http/ConnectionLogSummary.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using http::ConnectionLogSummary;
using Summary = ConnectionLogSummary::Summary;

std::vector<Summary> sorted(std::vector<Summary> summaries) {
    std::sort(summaries.begin(), summaries.end(), [](const auto& a, const auto& b) { return a.address < b.address; });
    return summaries;
}

// The first lines of each address's window are written, the rest counted once, and a new
// window starts the count again.
TEST(ConnectionLogSummaryTest, AFewLinesPerAddressPerWindowAndOneCountForTheRest) {
    const ConnectionLogSummary::Clock::time_point start{};
    ConnectionLogSummary lines(2, 60s, 16);
    struct Step {
        const char* address;
        std::chrono::seconds at;
        bool written;
    };
    const std::vector<Step> steps = {
        {"10.0.0.1", 0s, true},  {"10.0.0.1", 1s, true},  {"10.0.0.1", 2s, false}, {"10.0.0.2", 3s, true},
        {"10.0.0.1", 59s, false}, {"10.0.0.1", 60s, true},  // a new window: the two counted are an ended one
        {"10.0.0.1", 61s, true},  {"10.0.0.1", 62s, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.address) + " at " + std::to_string(step.at.count()));
        EXPECT_EQ(lines.take(step.address, start + step.at), step.written);
    }
    EXPECT_TRUE(lines.hasCounts());
    // At 70 s 10.0.0.2's window has ended with nothing left out; 10.0.0.1's second is open.
    EXPECT_EQ(lines.takeSummaries(start + 70s), (std::vector<Summary>{{"10.0.0.1", 2}}));
    EXPECT_TRUE(lines.hasCounts());
    EXPECT_EQ(lines.takeSummaries(start + 70s, /*all=*/true), (std::vector<Summary>{{"10.0.0.1", 1}}));
    EXPECT_FALSE(lines.hasCounts());
    EXPECT_TRUE(lines.takeSummaries(start + 200s, true).empty());
}

// However many addresses come, the table stays bounded: past it, newcomers share one entry.
TEST(ConnectionLogSummaryTest, ManyAddressesShareOneEntryPastTheTable) {
    const ConnectionLogSummary::Clock::time_point start{};
    ConnectionLogSummary lines(1, 60s, 3);
    int written = 0;
    for (int i = 0; i < 1000; ++i) written += lines.take("fe80::" + std::to_string(i), start + 1s) ? 1 : 0;
    EXPECT_EQ(written, 4);  // three addresses of their own, then one line for all the others
    EXPECT_EQ(sorted(lines.takeSummaries(start + 2s)), std::vector<Summary>{});
    // Once the windows have ended, a newcomer has an entry of its own again.
    EXPECT_TRUE(lines.take("fe80::5000", start + 120s));
    EXPECT_FALSE(lines.take("fe80::5000", start + 121s));
    EXPECT_EQ(sorted(lines.takeSummaries(start + 122s, true)),
              (std::vector<Summary>{{"fe80::5000", 1}, {ConnectionLogSummary::kOtherAddresses, 996}}));
}

}  // namespace
}  // namespace mevo
