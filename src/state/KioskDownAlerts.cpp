/*
 * Picks out silent kiosks by the age of their last report and tells which of them are new since
 * the previous evaluation. downSessions only reads, while update lifts mutes and remembers the
 * list it was given. Each call to update replaces that memory, so its answer depends on the call
 * before it.
 */
#include "state/KioskDownAlerts.h"

#include <algorithm>

namespace mevo {

namespace {

std::string joined(const std::vector<std::string>& ids) {
    std::string text;
    for (const auto& id : ids) {
        if (!text.empty()) text += ", ";
        text += id;
    }
    return text;
}

}  // namespace

std::vector<KioskSession> KioskDownAlerts::downSessions(const std::map<std::string, KioskSession>& sessions,
                                                        Clock::TimePoint now) const {
    std::vector<KioskSession> down;
    for (const auto& [id, session] : sessions) {
        const auto silent = now - session.updatedAt;
        if (silent > kDownAfter && silent < kForgottenAfter && !muted_.contains(session.kioskId)) down.push_back(session);
    }
    // The map is keyed by id already; sorting by the session's own id keeps the rule exact.
    std::sort(down.begin(), down.end(), [](const KioskSession& a, const KioskSession& b) { return a.kioskId < b.kioskId; });
    return down;
}

std::vector<std::string> KioskDownAlerts::update(const std::vector<std::string>& downIds,
                                                 const std::map<std::string, KioskSession>& sessions,
                                                 Clock::TimePoint now) {
    // set_difference needs sorted ranges, which the set provides along with dropping repeated ids.
    const std::set<std::string> down(downIds.begin(), downIds.end());
    for (const auto& [id, session] : sessions) {
        if (now - session.updatedAt < kReportingAgainWithin) muted_.erase(session.kioskId);
    }
    std::vector<std::string> newlyDown;
    std::set_difference(down.begin(), down.end(), lastDownAlert_.begin(), lastDownAlert_.end(),
                        std::back_inserter(newlyDown));
    // Replaced only after the comparison, or nothing would ever be new. With K1 and K2 remembered
    // and K2 and K3 down now, K3 is returned and K1 is forgotten, so K1 alerts again at its next
    // silence.
    lastDownAlert_ = down;
    return newlyDown;
}

void KioskDownAlerts::mute(const std::vector<std::string>& ids) { muted_.insert(ids.begin(), ids.end()); }

// An empty list would read as "0 kiosks stopped responding: ", so the text suits only one id or
// more.
std::string KioskDownAlerts::message(const std::vector<std::string>& ids) {
    if (ids.size() == 1) return "Kiosk \"" + ids.front() + "\" stopped responding";
    return std::to_string(ids.size()) + " kiosks stopped responding: " + joined(ids);
}

std::string KioskDownAlerts::alertLogText(const std::vector<std::string>& newlyDown) {
    return "KIOSK DOWN: " + joined(newlyDown);
}

}  // namespace mevo
