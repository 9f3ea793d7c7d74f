/*
 * Turns the day's counts and summaries into the texts, colours and orderings that the dashboard
 * shows. The functions keep no state and work only from their arguments, so they can be called in
 * any order. A summary that is absent is dealt with here and not by the caller: it becomes zeros
 * on the cards and an empty list in the session box.
 */
#include "models/DashboardFigures.h"

#include <cmath>

#include "models/PricingRecord.h"

namespace mevo::dashboard {

CardTexts cardTexts(std::int64_t totalPrintCount, const std::optional<RevenueSummary>& revenue,
                    const std::optional<SessionSummary>& sessions) {
    // One default summary stands in for a missing one, so the money fields below need no check of
    // their own.
    const RevenueSummary money = revenue.value_or(RevenueSummary{});
    return {std::to_string(totalPrintCount),
            pricing::moneyText(money.revenue),
            std::to_string(money.orderCount),
            pricing::moneyText(money.avgOrderValue),
            std::to_string(sessions ? sessions->totalSessions : 0),
            "-" + pricing::moneyText(money.totalDiscount)};
}

std::string wholeSecondsText(double seconds) {
    const double whole = std::trunc(seconds);
    // Converting a double outside the 64-bit range is undefined; 2^63 is already outside.
    constexpr double kLimit = 9223372036854775808.0;
    // The limits are tested before the cast: NaN and infinities are refused first, 2^63 is
    // refused, and -2^63 still fits. A value of -0.5 truncates to zero and reads "0s".
    if (!std::isfinite(whole) || whole >= kLimit || whole < -kLimit) return "?";
    return std::to_string(static_cast<std::int64_t>(whole)) + "s";
}

std::vector<FigureLine> sessionLines(const std::optional<SessionSummary>& sessions) {
    if (!sessions || sessions->totalSessions <= 0) return {};
    return {{"Purchased", std::to_string(sessions->purchased), TextTone::green},
            {"Abandoned", std::to_string(sessions->abandoned), TextTone::orange},
            {"Browsing", std::to_string(sessions->browsing), TextTone::secondary},
            {"Avg Duration", wholeSecondsText(sessions->avgDuration), TextTone::primary},
            {"Avg Images", pricing::fixedFigure(sessions->avgImagesViewed, 1), TextTone::primary}};
}

std::vector<PackageLine> packageLines(const std::vector<ProductPrintCount>& products) {
    std::vector<PackageLine> lines;
    lines.reserve(products.size());
    for (const auto& product : products) {
        // With both the package id and the PLU empty, the first column stays empty while the
        // second shows the dash.
        lines.push_back({product.packageId.empty() ? product.plu : product.packageId,
                         product.plu.empty() ? "\u2014" : product.plu, std::to_string(product.count)});
    }
    return lines;
}

std::vector<std::pair<std::string, std::int64_t>> sortedKioskCounts(const std::map<std::string, std::int64_t>& counts) {
    std::vector<std::pair<std::string, std::int64_t>> sorted(counts.begin(), counts.end());
    // The sort must be stable to keep the map's key order among ties: a=2, b=5, c=2 comes out as
    // b, a, c.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

TextTone requestStatusTone(int statusCode) { return statusCode > 399 ? TextTone::red : TextTone::green; }

TextTone statusTone(RemotePrintStatus status) {
    switch (status) {
    case RemotePrintStatus::idle: return TextTone::green;
    case RemotePrintStatus::error: return TextTone::red;
    case RemotePrintStatus::polling:
    case RemotePrintStatus::downloading:
    case RemotePrintStatus::processing: return TextTone::orange;
    }
    // Reached only by a value outside the enumerators; with no default label the compiler can warn
    // about a status added later.
    return TextTone::orange;
}

}  // namespace mevo::dashboard
