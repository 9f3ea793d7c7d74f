/*
 * Turns a point in time into a calendar date with ICU, and names the host's zone. The date depends
 * on the zone: 1 January 2024 11:30 UTC is already 2 January in Pacific/Auckland, 13 hours ahead.
 */
#include "platform/CalendarDay.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

namespace mevo {

std::optional<CalendarDay> calendarDayIn(Clock::TimePoint time, std::string_view zoneId) {
    const auto id = icu::UnicodeString::fromUTF8(icu::StringPiece(zoneId.data(), static_cast<int32_t>(zoneId.size())));
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone object.
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone(id), status);
    if (U_FAILURE(status)) return std::nullopt;
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    calendar.setTime(static_cast<UDate>(millis), status);
    CalendarDay day;
    // ICU calls do nothing once `status` holds a failure, so one check after the last call covers
    // them all.
    day.year = calendar.get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so January arrives as 0 and is stored as 1.
    day.month = calendar.get(UCAL_MONTH, status) + 1;
    day.day = calendar.get(UCAL_DATE, status);
    if (U_FAILURE(status)) return std::nullopt;
    return day;
}

std::string currentTimeZoneId() {
    // Detected afresh: a test or the operator may change TZ while the program runs.
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    zone->getID(id);
    std::string text;
    id.toUTF8String(text);
    return text;
}

}  // namespace mevo
