#include "server/routes/AnalyticsParameters.h"

#include <chrono>
#include <ctime>
#include <limits>

#include "platform/DateFormat.h"
#include "platform/NumberText.h"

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
    if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max()) {
        return fallback;
    }
    return *value;
}

std::string todayDayKey() { return dayStampFormatter().format(std::chrono::system_clock::now()); }

std::string dayKeyDaysBeforeToday(int days) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // Noon of the earlier calendar day: mktime normalises the day of the month, and noon
    // stays inside that day whatever a daylight-saving change does to the hours.
    local.tm_mday -= days;
    local.tm_hour = 12;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return dayStampFormatter().format(std::chrono::system_clock::from_time_t(std::mktime(&local)));
}

}  // namespace mevo::routes
