/*
 * Works out the rows of the devices list, and the age texts shown with them, from sessions,
 * last-seen marks and overrides. deviceListIds gathers and sorts the ids, deviceRows decides for
 * each one whether it is online, and deviceSubtitle picks the second line from that answer. The
 * input holds references and a single `now`, so the maps must outlive the call and the ages within
 * one list are measured from the same moment.
 */
#include "state/DeviceList.h"

#include <cmath>
#include <set>

#include "state/KioskPresence.h"

namespace mevo {
namespace {

bool recentlySeen(double seconds, Clock::TimePoint now) {
    // Both sides count seconds from the same reference date. A mark later than now is also above
    // the cutoff and counts as recent.
    return seconds > secondsSinceReferenceDate(now) - AppSettings::kSeenKioskRetentionSeconds;
}

std::string wholeUnits(long long ageMs, long long unitMs, const char* suffix) {
    // Integer division cuts down: 119,000 ms in units of 60,000 gives 1, not 2.
    return std::to_string(ageMs / unitMs) + suffix;
}

}  // namespace

std::vector<std::string> deviceListIds(const DeviceListInput& input) {
    // std::set orders std::string by its bytes, which is the order the list wants.
    std::set<std::string> ids;
    for (const auto& [id, session] : input.sessions) {
        if (isOnline(session, input.now)) ids.insert(id);
    }
    for (const auto& [id, seconds] : input.seen) {
        if (recentlySeen(seconds, input.now)) ids.insert(id);
    }
    for (const auto& entry : input.overrides) ids.insert(entry.first);
    return {ids.begin(), ids.end()};
}

std::vector<DeviceRow> deviceRows(const DeviceListInput& input) {
    std::vector<DeviceRow> rows;
    for (auto& id : deviceListIds(input)) {
        const auto session = input.sessions.find(id);
        // An id may be listed for its mark or overrides alone, so having no session is normal and
        // is tested before the iterator is used.
        const bool online = session != input.sessions.end() && isOnline(session->second, input.now);
        // Has to run before the push_back, which moves `id` away.
        auto subtitle = deviceSubtitle(id, online, input);
        rows.push_back({std::move(id), online, std::move(subtitle)});
    }
    return rows;
}

std::string deviceSubtitle(const std::string& id, bool online, const DeviceListInput& input) {
    if (!online) {
        if (const auto mark = input.seen.find(id); mark != input.seen.end()) {
            return ageText(fromSecondsSinceReferenceDate(mark->second), input.now);
        }
    }
    const auto entry = input.overrides.find(id);
    const std::size_t count = entry == input.overrides.end() ? 0 : entry->second.size();
    // An override entry that exists but holds nothing reads the same as no entry.
    if (count == 0) return {};
    return std::to_string(count) + (count == 1 ? " override" : " overrides");
}

std::string ageText(Clock::TimePoint time, Clock::TimePoint now) {
    // Whole milliseconds: a mark stored as seconds in a double comes back a hair early, and
    // exactly two days must not read as one.
    const long long ageMs = std::llround(std::chrono::duration<double>(now - time).count() * 1000.0);
    // A time ahead of now gives a negative age, which also ends here.
    if (ageMs < 60'000) return "just now";
    if (ageMs < 3'600'000) return wholeUnits(ageMs, 60'000, "m ago");
    if (ageMs < 86'400'000) return wholeUnits(ageMs, 3'600'000, "h ago");
    return wholeUnits(ageMs, 86'400'000, "d ago");
}

std::string lastSeenText(const std::string& id, const std::map<std::string, double>& seen, Clock::TimePoint now) {
    const auto mark = seen.find(id);
    if (mark == seen.end()) return "Last seen offline";
    return "Last seen " + ageText(fromSecondsSinceReferenceDate(mark->second), now);
}

std::string kioskModeName(const std::string& mode) {
    if (mode == "classic") return "Self Service \u2014 Simple";
    if (mode == "themed") return "Self Service \u2014 Themed";
    if (mode == "standalone") return "Standalone";
    return mode;
}

}  // namespace mevo
