/*
 * Builds the short uptime, age, count and version texts of the health views from plain numbers.
 * The duration functions first clamp through wholeSeconds, so their divisions and remainders work
 * on values of zero or more.
 */
#include "models/HealthTexts.h"

#include <algorithm>

namespace mevo::health_texts {

namespace {

std::int64_t wholeSeconds(std::chrono::seconds elapsed) { return std::max<std::int64_t>(elapsed.count(), 0); }

// The noun brings its own leading space. Only exactly 1 is singular, so 0 gives "0 restarts".
std::string counted(std::int64_t count, const char* noun) {
    return std::to_string(count) + noun + (count == 1 ? "" : "s");
}

}  // namespace

std::string popoverUptime(std::chrono::seconds elapsed) {
    const auto t = wholeSeconds(elapsed);
    if (t >= 3600) return std::to_string(t / 3600) + "h " + std::to_string(t % 3600 / 60) + "m";
    // The hour case has already returned, so the remainder by 3600 changes nothing here: 125 gives
    // "2m 5s".
    if (t % 3600 >= 60) return std::to_string(t % 3600 / 60) + "m " + std::to_string(t % 60) + "s";
    return std::to_string(t % 60) + "s";
}

std::string statusUptime(std::chrono::seconds elapsed) {
    const auto t = wholeSeconds(elapsed);
    // Shared by the two longer forms: 3725 leaves "2m 5s" here and becomes "1h 2m 5s" with the
    // hour in front.
    const auto minutesSeconds = std::to_string(t % 3600 / 60) + "m " + std::to_string(t % 60) + "s";
    if (t >= 3600) return std::to_string(t / 3600) + "h " + minutesSeconds;
    if (t >= 60) return minutesSeconds;
    return std::to_string(t) + "s";
}

std::string timeAgo(std::chrono::seconds elapsed) {
    const auto t = wholeSeconds(elapsed);
    if (t < 60) return "just now";
    if (t < 3600) return std::to_string(t / 60) + "m ago";
    // Division drops the rest, so 7199 seconds still read "1h ago".
    return std::to_string(t / 3600) + "h ago";
}

std::string totalRestarts(std::int64_t count) { return counted(count, " total restart"); }

std::string restarts(std::int64_t count) { return counted(count, " restart"); }

std::string servicesUp(int up, int monitored) {
    return std::to_string(up) + "/" + std::to_string(monitored) + " services up";
}

std::string versionText(const std::string& version, const std::string& build) {
    // Each part falls back on its own: "1.2" with an empty build gives "v1.2.0".
    return "v" + (version.empty() ? std::string("0.0") : version) + "." + (build.empty() ? std::string("0") : build);
}

}  // namespace mevo::health_texts
