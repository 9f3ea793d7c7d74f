/*
 * Checks that a kiosk is online while its last report is less than 120 seconds old, and that the
 * ids of online kiosks come out in order.
 */
#include <gtest/gtest.h>

#include "state/KioskPresence.h"

namespace mevo {
namespace {

using std::chrono::seconds;

TEST(KioskPresenceTest, OnlineWhileTheLastReportIsYoungerThanTwoMinutes) {
    const Clock::TimePoint now(seconds(1'800'000'000));
    struct Case {
        const char* id;
        Clock::TimePoint updatedAt;
        bool online;
    };
    // The limit is exclusive: 119 s is online and 120 s is not.
    const std::vector<Case> cases = {
        {"K2", now - seconds(10), true},   {"K10", now - seconds(119), true}, {"K3", now - seconds(120), false},
        {"K4", now - seconds(121), false}, {"K1", now + seconds(300), true},  // a clock set back still counts
    };
    std::map<std::string, KioskSession> sessions;
    for (const auto& c : cases) {
        KioskSession session;
        session.kioskId = c.id;
        session.updatedAt = c.updatedAt;
        EXPECT_EQ(isOnline(session, now), c.online) << c.id;
        sessions.emplace(c.id, session);
    }
    // Byte order again, so K10 comes before K2.
    EXPECT_EQ(onlineKioskIds(sessions, now), (std::vector<std::string>{"K1", "K10", "K2"}));
}

}  // namespace
}  // namespace mevo
