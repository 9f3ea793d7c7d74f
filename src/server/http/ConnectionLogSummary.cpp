/*
 * Rations log lines by address: an address's first event opens a window, the first linesPerWindow_
 * events are granted a line and the rest are counted. When take clears or restarts an ended
 * window, it parks the count in ended_. takeSummaries then returns the parked counts with those of
 * ended windows still in the table.
 */
#include "server/http/ConnectionLogSummary.h"

namespace mevo::http {

ConnectionLogSummary::ConnectionLogSummary(std::size_t linesPerWindow, Clock::duration window,
                                           std::size_t maxAddresses)
    : linesPerWindow_(linesPerWindow), window_(window), maxAddresses_(maxAddresses) {}

bool ConnectionLogSummary::take(const std::string& address, Clock::time_point now) {
    auto found = windows_.find(address);
    if (found == windows_.end() && windows_.size() >= maxAddresses_) {
        // The table stays bounded whatever the number of addresses: ended windows go first,
        // then the newcomers share one entry.
        for (auto it = windows_.begin(); it != windows_.end();) {
            if (it->second.end > now) {
                ++it;
                continue;
            }
            if (it->second.leftOut > 0) ended_.push_back({it->first, it->second.leftOut});
            it = windows_.erase(it);
        }
        // try_emplace keeps a shared entry that already exists, so its count goes on. This entry
        // may take the table one past the limit: 257 for 256.
        if (windows_.size() >= maxAddresses_) found = windows_.try_emplace(kOtherAddresses, Window{now + window_}).first;
    }
    if (found == windows_.end()) found = windows_.emplace(address, Window{now + window_}).first;
    auto& window = found->second;
    if (window.end <= now) {
        if (window.leftOut > 0) ended_.push_back({found->first, window.leftOut});
        // The new window starts at this event, not at the old end: with 60 s windows, one opened
        // at 0 and next hit at 75 s runs to 135 s.
        window = Window{now + window_};
    }
    if (window.written < linesPerWindow_) {
        ++window.written;
        return true;
    }
    ++window.leftOut;
    return false;
}

std::vector<ConnectionLogSummary::Summary> ConnectionLogSummary::takeSummaries(Clock::time_point now, bool all) {
    auto summaries = std::move(ended_);
    // A moved-from vector has unspecified contents, so it is cleared explicitly.
    ended_.clear();
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (!all && it->second.end > now) {
            ++it;
            continue;
        }
        if (it->second.leftOut > 0) summaries.push_back({it->first, it->second.leftOut});
        // With all set, open windows go too, so an address's next event starts with a full
        // allowance.
        it = windows_.erase(it);
    }
    return summaries;
}

bool ConnectionLogSummary::hasCounts() const {
    if (!ended_.empty()) return true;
    for (const auto& [address, window] : windows_) {
        if (window.leftOut > 0) return true;
    }
    return false;
}

}  // namespace mevo::http
