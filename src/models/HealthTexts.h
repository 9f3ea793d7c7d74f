#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace mevo {

// The texts of the health footer, the service popover and the status page that are made
// from numbers. A negative duration (a start time ahead of the clock, after the clock was
// set back) reads as zero.
namespace health_texts {

// The popover's uptime: "45s", "1m 0s", "59m 59s", "1h 0m", "25h 0m" (no seconds past an hour).
std::string popoverUptime(std::chrono::seconds elapsed);
// The status page's uptime: "45s", "2m 5s", "1h 2m 5s", "25h 1m 1s" (no day unit).
std::string statusUptime(std::chrono::seconds elapsed);
// How long ago: "just now" below a minute (a time ahead of the clock too), "1m ago", "48h ago".
std::string timeAgo(std::chrono::seconds elapsed);
// "1 total restart", "2 total restarts".
std::string totalRestarts(std::int64_t count);
// "1 restart", "3 restarts".
std::string restarts(std::int64_t count);
// "6/7 services up".
std::string servicesUp(int up, int monitored);
// "v" + version + "." + build number; an empty version reads "0.0" and an empty build "0".
std::string versionText(const std::string& version, const std::string& build);

}  // namespace health_texts
}  // namespace mevo
