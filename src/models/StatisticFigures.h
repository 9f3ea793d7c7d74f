#pragma once

#include <cstdint>
#include <string>

#include "models/AnalyticsRecords.h"

// The figure texts of the statistics views. Like the money texts they never read the locale
// (the desktop app sets the process locale from the environment, and printf would write
// "12,50" on a German desktop): digits are those printf writes in the C locale.
namespace mevo::statistics {

// Stands for a ratio whose denominator is 0, and for a missing table value.
inline constexpr const char* kNoFigure = "\u2014";

// "%.1f": 3.26 -> "3.3", 4 -> "4.0".
std::string oneDecimal(double value);
// "%.0f%%" on a percentage, rounded as printf does (12.5 -> "12%").
std::string roundedPercent(double percent);
// Whole seconds, cut towards zero, then "s" (95.9 -> "95s").
std::string wholeSeconds(double seconds);
// `part` × 100 ÷ `whole` in whole numbers, cut towards zero, then "%" (3 of 8 -> "37%");
// kNoFigure when `whole` is below 1.
std::string wholePercent(std::int64_t part, std::int64_t whole);
// The same percentage as a number; none (-1) when `whole` is below 1.
std::int64_t wholePercentValue(std::int64_t part, std::int64_t whole);

// An offer's take-up: accepted ÷ shown × 100, 0 when never shown.
double acceptancePercent(const MerchStat& stat);
// Taken often enough to show in green: shown at all and accepted ÷ shown, unrounded, at 0.2
// or more.
bool acceptanceIsHealthy(const MerchStat& stat);

}  // namespace mevo::statistics
