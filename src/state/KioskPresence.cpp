#include "state/KioskPresence.h"

namespace mevo {

bool isOnline(const KioskSession& session, Clock::TimePoint now) { return now - session.updatedAt < kKioskOnlineWindow; }

std::vector<std::string> onlineKioskIds(const std::map<std::string, KioskSession>& sessions, Clock::TimePoint now) {
    // std::map orders std::string keys by their bytes already.
    std::vector<std::string> ids;
    for (const auto& [id, session] : sessions) {
        if (isOnline(session, now)) ids.push_back(id);
    }
    return ids;
}

}  // namespace mevo
