/*
 * Turns date-time text into an instant on the clock, or nullopt when the text does not fit. Both
 * parsers read digits at fixed positions, let the calendar judge the date and compare the time
 * fields with their limits. One accepts a single 20-character shape; the other walks on from
 * position 19 through an optional fraction and a zone. Both end in the same range check.
 */
#include "platform/InternetDateTime.h"

#include <chrono>

namespace mevo {
namespace {

// Reads exactly `count` decimal digits, with no sign or space. It checks the end of the text
// itself, so it may be called before the length is known. After false, `value` may hold a partial
// number.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The instant, when the clock can hold it: its nanosecond ticks reach only the years 1677 to
// 2262, and a four-digit year past them would overflow.
std::optional<Clock::TimePoint> instantIfHeld(std::chrono::sys_seconds whole, std::chrono::nanoseconds fraction) {
    using namespace std::chrono;
    // The fraction is added after this check, so a second is kept free at each end: the clock's
    // last whole second plus .9 could overflow.
    constexpr auto earliest = ceil<seconds>(Clock::TimePoint::min().time_since_epoch()) + seconds(1);
    constexpr auto latest = floor<seconds>(Clock::TimePoint::max().time_since_epoch()) - seconds(1);
    if (whole.time_since_epoch() < earliest || whole.time_since_epoch() > latest) return std::nullopt;
    return Clock::TimePoint(duration_cast<Clock::TimePoint::duration>(whole.time_since_epoch()) + fraction);
}

}  // namespace

std::optional<Clock::TimePoint> parseInternetDateTime(std::string_view text) {
    using namespace std::chrono;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The size test must come before text[4]: 19 characters of date and time plus at least one of
    // zone make the fixed indexes below valid.
    if (!digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't') ||
        !digits(text, 11, 2, hour) || text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' ||
        !digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // Second 60 is let through as a leap second and carried by the sum below: 23:59:60 becomes
    // 00:00:00 of the next day.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::size_t at = 19;
    nanoseconds fraction{0};
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t start = at;
        // Nanoseconds per unit of the next digit: ".25" gives 200,000,000 + 50,000,000. After nine
        // digits the scale is 0, so further digits are consumed but add nothing.
        std::int64_t scale = 100'000'000;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            fraction += nanoseconds((text[at] - '0') * scale);
            scale /= 10;
            ++at;
        }
        if (at == start) return std::nullopt;
    }
    if (at >= text.size()) return std::nullopt;
    seconds offset{0};
    if (text[at] == 'Z' || text[at] == 'z') {
        ++at;
    } else if (text[at] == '+' || text[at] == '-') {
        int offsetHours = 0, offsetMinutes = 0;
        if (!digits(text, at + 1, 2, offsetHours) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !digits(text, at + 4, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        offset = hours(offsetHours) + minutes(offsetMinutes);
        if (text[at] == '-') offset = -offset;
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    const sys_seconds local = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
    // Local time is UTC plus the offset, so the offset is subtracted: 14:07:09+02:00 becomes
    // 12:07:09 UTC.
    return instantIfHeld(local - offset, fraction);
}

std::optional<Clock::TimePoint> parseIso8601Utc(std::string_view text) {
    using namespace std::chrono;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.size() != 20 || !digits(text, 0, 4, year) || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day) || text[10] != 'T' || !digits(text, 11, 2, hour) ||
        text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second) ||
        text[19] != 'Z') {
        return std::nullopt;
    }
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                              std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return instantIfHeld(sys_days(date) + hours(hour) + minutes(minute) + seconds(second), nanoseconds(0));
}

}  // namespace mevo
