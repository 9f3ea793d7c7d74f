#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/routes/RouteHandler.h"

// Query parameters of the report routes. Values are used as given: nothing is trimmed and a
// day is not checked for form (a day that matches nothing gives empty results).

namespace mevo::routes {

// The parameter's value when the key is there, also when the value is empty.
std::optional<std::string> queryParameter(const HTTPRequest& request, const std::string& name);

// A row count such as `limit`: a decimal integer with an optional sign, handed to the database
// as a 32-bit count. `fallback` when the parameter is missing, does not read as an integer or
// lies outside 32 bits; a negative count is passed on (the database then returns every row).
std::int64_t countParameter(const HTTPRequest& request, const std::string& name, std::int64_t fallback);

// Local calendar days as "yyyy-MM-dd": today, and the day `days` calendar days earlier
// (counted on the calendar, so a daylight-saving change never skips or repeats a day).
std::string todayDayKey();
std::string dayKeyDaysBeforeToday(int days);

}  // namespace mevo::routes
