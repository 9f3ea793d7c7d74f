#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "state/AppStateRecords.h"

namespace mevo {

// A kiosk counts as online while its last session report is younger than this.
inline constexpr std::chrono::seconds kKioskOnlineWindow{120};

// Online: now - updatedAt < 120 s. A report stamped in the future (the kiosk's clock, or
// ours, was set back) counts as online rather than hiding a kiosk that is talking to us.
bool isOnline(const KioskSession& session, Clock::TimePoint now);

// The ids of the online kiosks, in byte order of their ids ("K10" before "K2").
std::vector<std::string> onlineKioskIds(const std::map<std::string, KioskSession>& sessions, Clock::TimePoint now);

}  // namespace mevo
