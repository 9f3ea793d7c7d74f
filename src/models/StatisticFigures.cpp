/*
 * Turns counts, shares and durations into the texts and numbers the statistics views show.
 * Rounding and digit output are left to the pricing and dashboard helpers, while the percentage of
 * two counts is worked out here in whole numbers.
 */
#include "models/StatisticFigures.h"

#include "models/DashboardFigures.h"
#include "models/PricingRecord.h"

namespace mevo::statistics {

std::string oneDecimal(double value) { return pricing::fixedFigure(value, 1); }

std::string roundedPercent(double percent) { return pricing::fixedFigure(percent, 0) + "%"; }

std::string wholeSeconds(double seconds) { return dashboard::wholeSecondsText(seconds); }

std::int64_t wholePercentValue(std::int64_t part, std::int64_t whole) {
    if (whole < 1) return -1;
    // In 128 bits, so a count near the 64-bit limit cannot overflow the hundredfold.
    return static_cast<std::int64_t>(static_cast<__int128>(part) * 100 / whole);
}

std::string wholePercent(std::int64_t part, std::int64_t whole) {
    // Tested here as well, because the numeric form reports this case as -1, which would otherwise
    // come out as "-1%".
    if (whole < 1) return kNoFigure;
    return std::to_string(wholePercentValue(part, whole)) + "%";
}

double acceptancePercent(const MerchStat& stat) {
    return stat.shown > 0 ? static_cast<double>(stat.accepted) / static_cast<double>(stat.shown) * 100.0 : 0.0;
}

bool acceptanceIsHealthy(const MerchStat& stat) {
    return stat.shown > 0 && static_cast<double>(stat.accepted) / static_cast<double>(stat.shown) >= 0.2;
}

}  // namespace mevo::statistics
