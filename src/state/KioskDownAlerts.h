#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "state/AppStateRecords.h"

namespace mevo {

// Which kiosks have stopped reporting, and which of them staff still need to hear about.
// A kiosk is down while its last report is more than 90 s and less than 12 h old; staff can
// mute the listed kiosks, which then stay off the list until they report again.
//
// The bookkeeping runs at every evaluation, also when nothing is listed: a kiosk that came
// back while no other kiosk was down leaves the alerted set (so it alerts when it goes quiet
// again) and, when muted, is unmuted, instead of staying muted or silent for good.
class KioskDownAlerts {
public:
    static constexpr std::chrono::seconds kDownAfter{90};
    static constexpr std::chrono::seconds kForgottenAfter{43200};
    static constexpr std::chrono::seconds kReportingAgainWithin{30};

    // The kiosks down now, muted ones left out, in byte order of their ids ("K10" before "K2").
    std::vector<KioskSession> downSessions(const std::map<std::string, KioskSession>& sessions,
                                           Clock::TimePoint now) const;

    // The bookkeeping of one evaluation with the ids listed as down: unmutes the muted kiosks
    // that reported less than 30 s ago, and returns the kiosks newly down (listed now, not at
    // the last evaluation), in byte order; the caller alerts once when it is not empty.
    std::vector<std::string> update(const std::vector<std::string>& downIds,
                                    const std::map<std::string, KioskSession>& sessions, Clock::TimePoint now);

    // Staff dismissed the banner listing these kiosks.
    void mute(const std::vector<std::string>& ids);

    const std::set<std::string>& muted() const { return muted_; }
    const std::set<std::string>& lastDownAlert() const { return lastDownAlert_; }

    // What the banner says: `Kiosk "K1" stopped responding`, or
    // "2 kiosks stopped responding: K1, K2".
    static std::string message(const std::vector<std::string>& ids);
    // The error line of one alert: "KIOSK DOWN: K1, K2".
    static std::string alertLogText(const std::vector<std::string>& newlyDown);

private:
    std::set<std::string> muted_;
    std::set<std::string> lastDownAlert_;
};

}  // namespace mevo
