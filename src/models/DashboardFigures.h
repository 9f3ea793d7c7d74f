#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/AnalyticsRecords.h"
#include "models/AnalyticsTallies.h"
#include "models/RemotePrintStatus.h"
#include "models/TextTone.h"

// The texts and rules of the dashboard of the venue's day, apart from how they are drawn.
namespace mevo::dashboard {

// The six figure cards. A summary not loaded yet counts as zeros.
struct CardTexts {
    std::string printsToday;
    std::string revenue;
    std::string orders;
    std::string avgOrder;
    std::string sessions;
    std::string discounts;  // always with "-" before it, "-$0.00" included
    bool operator==(const CardTexts&) const = default;
};
CardTexts cardTexts(std::int64_t totalPrintCount, const std::optional<RevenueSummary>& revenue,
                    const std::optional<SessionSummary>& sessions);

// One labelled figure line of a box.
struct FigureLine {
    std::string label;
    std::string value;
    TextTone tone = TextTone::primary;
    bool operator==(const FigureLine&) const = default;
};
// "Purchased", "Abandoned", "Browsing", "Avg Duration", "Avg Images"; none while the summary
// is absent or counts no session, which the box shows as "No sessions today".
std::vector<FigureLine> sessionLines(const std::optional<SessionSummary>& sessions);

// Whole seconds, the fraction dropped, and "s" (95.9 -> "95s"); "?" past what fits.
std::string wholeSecondsText(double seconds);

// One line of "Packages Printed Today": the package id, else its PLU; the PLU, else "—".
struct PackageLine {
    std::string package;
    std::string plu;
    std::string prints;
    bool operator==(const PackageLine&) const = default;
};
std::vector<PackageLine> packageLines(const std::vector<ProductPrintCount>& products);

// The kiosks by print count, highest first; equal counts in the map's order.
std::vector<std::pair<std::string, std::int64_t>> sortedKioskCounts(const std::map<std::string, std::int64_t>& counts);

// The last `count` entries of a log kept oldest first, newest first.
template <typename Log>
std::vector<typename Log::value_type> newestFirst(const Log& log, std::size_t count) {
    const auto taken = std::min(count, static_cast<std::size_t>(log.size()));
    return {log.rbegin(), log.rbegin() + static_cast<std::ptrdiff_t>(taken)};
}
inline constexpr std::size_t kRecentRequestLines = 10;

// Green up to 399, red above.
TextTone requestStatusTone(int statusCode);

// The colour of the poller's state (its word is its raw value): idle green, error red, the
// steps of a poll orange.
TextTone statusTone(RemotePrintStatus status);

}  // namespace mevo::dashboard
