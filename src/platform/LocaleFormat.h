#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Lazy.h"

namespace mevo {

// ICU formatting in the machine's current locale, calendar and time zone (ICU's defaults,
// taken from the environment when first used).

// Formats and parses one date pattern in UTS #35 syntax ("MM-dd-yyyy"). Not thread-safe:
// the owner serialises its calls. Parsing is lenient, as the platform's date formatters
// are by default ("6-1-2025" reads as a date for "MM-dd-yyyy"), but must consume the text.
// ICU's formatter is built at the first format or parse: services make theirs at start and
// a server that formats no date never loads the locale and zone data.
class LocaleDateFormatter {
public:
    explicit LocaleDateFormatter(std::string_view pattern);
    ~LocaleDateFormatter();
    LocaleDateFormatter(const LocaleDateFormatter&) = delete;
    LocaleDateFormatter& operator=(const LocaleDateFormatter&) = delete;

    std::string format(Clock::TimePoint time) const;
    bool parses(std::string_view text) const;

private:
    struct Pattern;  // ICU's SimpleDateFormat
    Lazy<std::unique_ptr<Pattern>> format_;  // null when ICU refused the pattern
};

// "1,234" (en_US), "1.234" (de_DE): the locale's grouping of a whole number.
std::string formatGroupedInteger(std::int64_t value);

// Whether two moments fall on the same day of the locale's calendar in the default zone.
bool isSameLocalDay(Clock::TimePoint a, Clock::TimePoint b);
// The Julian day number of the moment's day in that calendar and zone; nullopt when ICU fails.
std::optional<std::int32_t> localJulianDay(Clock::TimePoint time);

}  // namespace mevo
