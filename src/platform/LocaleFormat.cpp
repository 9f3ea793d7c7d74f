/*
 * Formats dates and whole numbers and compares days through ICU, using its default locale and
 * zone. The date formatter keeps one ICU object, built at first use, while the number and day
 * functions create theirs on every call. ICU failures become plain results: empty text, false,
 * ungrouped digits or nullopt.
 */
#include "platform/LocaleFormat.h"

#include <chrono>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

namespace mevo {
namespace {

UDate toUDate(Clock::TimePoint time) {
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

struct LocaleDateFormatter::Pattern {
    icu::SimpleDateFormat format;
};

LocaleDateFormatter::LocaleDateFormatter(std::string_view pattern)
    : format_([text = std::string(pattern)]() -> std::unique_ptr<Pattern> {
          UErrorCode status = U_ZERO_ERROR;
          auto format =
              std::make_unique<Pattern>(Pattern{icu::SimpleDateFormat(fromUtf8(text), icu::Locale::getDefault(), status)});
          // The null is kept as the made value, so a refused pattern is not tried again: format()
          // then gives empty text and parses() false.
          if (U_FAILURE(status)) return nullptr;
          return format;
      }) {}

LocaleDateFormatter::~LocaleDateFormatter() = default;

std::string LocaleDateFormatter::format(Clock::TimePoint time) const {
    const Pattern* pattern = format_.get().get();
    if (!pattern) return {};
    icu::UnicodeString text;
    pattern->format.format(toUDate(time), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool LocaleDateFormatter::parses(std::string_view text) const {
    if (text.empty()) return false;
    const Pattern* pattern = format_.get().get();
    if (!pattern) return false;
    const icu::UnicodeString string = fromUtf8(text);
    icu::ParsePosition position(0);
    pattern->format.parse(string, position);
    // ICU may stop early and still succeed, so the end position is compared too: "06-01-2025x"
    // stops at 10 of 11 and is refused.
    return position.getErrorIndex() < 0 && position.getIndex() == string.length();
}

std::string formatGroupedInteger(std::int64_t value) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status) || !format) return std::to_string(value);
    format->setGroupingUsed(true);
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(value), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<std::int32_t> localJulianDay(Clock::TimePoint time) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    if (U_FAILURE(status) || !calendar) return std::nullopt;
    // ICU calls do nothing once the status holds a failure, so one check after get() covers both.
    calendar->setTime(toUDate(time), status);
    const int32_t day = calendar->get(UCAL_JULIAN_DAY, status);
    if (U_FAILURE(status)) return std::nullopt;
    return day;
}

bool isSameLocalDay(Clock::TimePoint a, Clock::TimePoint b) {
    const auto dayA = localJulianDay(a);
    // Without testing dayA, two failures would compare equal as nullopt and count as the same day.
    return dayA && dayA == localJulianDay(b);
}

}  // namespace mevo
