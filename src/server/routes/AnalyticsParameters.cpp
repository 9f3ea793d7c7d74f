/*
 * Turns optional query values into the text, counts and day keys that the report handlers pass to
 * their queries.
 */
#include "server/routes/AnalyticsParameters.h"

#include <limits>

#include "platform/NumberText.h"
#include "services/database/DayKey.h"

namespace mevo::routes {

std::optional<std::string> queryParameter(const HTTPRequest& request, const std::string& name) {
    const auto found = request.queryParameters.find(name);
    if (found == request.queryParameters.end()) return std::nullopt;
    return found->second;
}

std::int64_t countParameter(const HTTPRequest& request, const std::string& name, std::int64_t fallback) {
    const auto text = queryParameter(request, name);
    if (!text) return fallback;
    const auto value = integerFromString(*text);
    // Checked before the count reaches the database: limit=2147483648 gives the fallback instead
    // of a wrapped number, while limit=-1 is inside the range and passes.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max()) {
        return fallback;
    }
    return *value;
}

std::string todayDayKey() { return todayKey(*systemClock()); }

std::string dayKeyDaysBeforeToday(int days) { return dayKeyDaysBefore(*systemClock(), days); }

}  // namespace mevo::routes
