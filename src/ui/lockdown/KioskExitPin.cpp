/*
 * Builds the PIN for the local day and compares the entered text with it; if the day cannot be
 * worked out, no PIN is right.
 */
#include "ui/lockdown/KioskExitPin.h"

#include <cstdio>

#include "platform/CalendarDay.h"
#include "platform/Crypto.h"

namespace mevo {

bool isKioskExitPin(const std::string& entered, const std::string& prefix, Clock::TimePoint now) {
    if (prefix.empty()) return false;
    const auto day = calendarDayIn(now, currentTimeZoneId());
    if (!day) return false;
    // Two digits and the closing zero: day 7 gives "07".
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", day->day);
    return constantTimeEquals(entered, prefix + digits);
}

}  // namespace mevo
