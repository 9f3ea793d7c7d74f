/*
 * Checks which kiosks are reported as down, how dismissed ones stay hidden and when an alert
 * counts as new. Most tests keep a map of sessions, move a time point forward by hand and pass
 * both to evaluate(), which asks for the down list and then hands that same list to update().
 * KioskDownAlerts carries the state between such passes: the ids of the last alert and the muted
 * ids. A pass therefore depends on the ones before it, and the order of evaluate() and mute()
 * calls matters.
 */
#include <gtest/gtest.h>

#include "state/KioskDownAlerts.h"

namespace mevo {
namespace kiosk_down_alerts_test {

using std::chrono::hours;
using std::chrono::seconds;
using Sessions = std::map<std::string, KioskSession>;

// A fixed instant, so the silences below are exact and no test depends on the real clock.
const Clock::TimePoint kNow = Clock::TimePoint(seconds(1'800'000'000));

KioskSession heard(const std::string& id, Clock::TimePoint at) {
    KioskSession session;
    session.kioskId = id;
    session.updatedAt = at;
    return session;
}

std::vector<std::string> ids(const std::vector<KioskSession>& sessions) {
    std::vector<std::string> out;
    for (const auto& session : sessions) out.push_back(session.kioskId);
    return out;
}

// One evaluation as the banner runs it: the list, then the bookkeeping with it.
struct Evaluation {
    std::vector<std::string> listed;
    std::vector<std::string> newlyDown;
};
// The list is taken before update() runs, so it reflects the mutes and alerts left by the previous
// pass. What update() returns is the part of the list that was not already alerted.
Evaluation evaluate(KioskDownAlerts& alerts, const Sessions& sessions, Clock::TimePoint now) {
    Evaluation result{ids(alerts.downSessions(sessions, now)), {}};
    result.newlyDown = alerts.update(result.listed, sessions, now);
    return result;
}

TEST(KioskDownAlertsTest, DownMeansSilentMoreThanNinetySecondsAndLessThanTwelveHours) {
    struct Case {
        seconds silent;
        bool down;
    };
    // Both limits are exclusive: 90 s is still fine and 91 s is down, while 12 h less one second
    // is down and 12 h exactly is not. A report 60 s in the future gives a negative silence and
    // also counts as not down.
    for (const auto& c : {Case{seconds(0), false}, Case{seconds(90), false}, Case{seconds(91), true},
                          Case{hours(12) - seconds(1), true}, Case{hours(12), false}, Case{hours(30), false},
                          Case{seconds(-60), false}}) {
        const KioskDownAlerts alerts;
        const Sessions sessions{{"K1", heard("K1", kNow - c.silent)}};
        EXPECT_EQ(alerts.downSessions(sessions, kNow).size(), c.down ? 1u : 0u) << c.silent.count();
    }
}

TEST(KioskDownAlertsTest, ListedInByteOrderOfTheirIdsAndTheMessageFollowsTheCount) {
    const KioskDownAlerts alerts;
    const auto quiet = kNow - seconds(120);
    const Sessions sessions{{"K2", heard("K2", quiet)}, {"K10", heard("K10", quiet)}, {"a1", heard("a1", quiet)}};
    const auto listed = ids(alerts.downSessions(sessions, kNow));
    // Byte order puts K10 before K2, because '1' sorts before '2', and capitals before the
    // lower-case a1.
    EXPECT_EQ(listed, (std::vector<std::string>{"K10", "K2", "a1"}));
    EXPECT_EQ(KioskDownAlerts::message({"K1"}), "Kiosk \"K1\" stopped responding");
    EXPECT_EQ(KioskDownAlerts::message({"K1", "K2"}), "2 kiosks stopped responding: K1, K2");
    EXPECT_EQ(KioskDownAlerts::alertLogText({"K1", "K2"}), "KIOSK DOWN: K1, K2");
}

TEST(KioskDownAlertsTest, OnlyKiosksNewlyListedAlertAndAReturningKioskLeavesSilently) {
    KioskDownAlerts alerts;
    Sessions sessions{{"K1", heard("K1", kNow)}, {"K2", heard("K2", kNow)}, {"K3", heard("K3", kNow)}};
    auto now = kNow + seconds(95);
    sessions["K3"].updatedAt = now;
    EXPECT_EQ(evaluate(alerts, sessions, now).newlyDown, (std::vector<std::string>{"K1", "K2"}));
    // K1 and K2 are still silent, now for 100 s, but they were alerted in the previous pass, so
    // nothing is new.
    EXPECT_TRUE(evaluate(alerts, sessions, now + seconds(5)).newlyDown.empty());

    now += seconds(100);
    sessions["K2"].updatedAt = now;
    // At kNow + 195 s K1 has been silent for 195 s and K3 for 100 s, while K2 has just reported.
    // K1 was alerted before, which leaves K3 as the only new one.
    const auto third = evaluate(alerts, sessions, now);
    EXPECT_EQ(third.listed, (std::vector<std::string>{"K1", "K3"}));
    EXPECT_EQ(third.newlyDown, (std::vector<std::string>{"K3"}));
    EXPECT_EQ(alerts.lastDownAlert(), (std::set<std::string>{"K1", "K3"}));
}

TEST(KioskDownAlertsTest, MutedKiosksStayOffTheListUntilTheyReportAgain) {
    KioskDownAlerts alerts;
    Sessions sessions{{"K1", heard("K1", kNow)}, {"K2", heard("K2", kNow)}};
    auto now = kNow + seconds(100);
    evaluate(alerts, sessions, now);
    alerts.mute({"K1", "K2"});
    const auto muted = evaluate(alerts, sessions, now);
    EXPECT_TRUE(muted.listed.empty());
    EXPECT_TRUE(muted.newlyDown.empty());
    now += hours(1);
    // The silence is now 3700 s, well inside the 12 hours, so it is the mute that keeps both off
    // the list.
    EXPECT_TRUE(evaluate(alerts, sessions, now).listed.empty());
    EXPECT_EQ(alerts.muted(), (std::set<std::string>{"K1", "K2"}));
}

// The bookkeeping runs also while nothing is listed, so a kiosk that came back while no other
// kiosk was down is neither muted for good nor silent when it goes quiet again.
TEST(KioskDownAlertsTest, AKioskBackWhileNothingElseIsListedAlertsWhenItGoesQuietAgain) {
    struct Case {
        const char* name;
        bool dismissed;
    };
    for (const auto& c : {Case{"dismissed", true}, Case{"recovered unseen", false}}) {
        KioskDownAlerts alerts;
        Sessions sessions{{"K1", heard("K1", kNow)}};
        auto now = kNow + seconds(100);
        EXPECT_EQ(evaluate(alerts, sessions, now).newlyDown.size(), 1u) << c.name;
        if (c.dismissed) alerts.mute({"K1"});
        evaluate(alerts, sessions, now);

        sessions["K1"].updatedAt = now + seconds(10);  // reports again; nothing else is listed
        now += seconds(20);
        EXPECT_TRUE(evaluate(alerts, sessions, now).listed.empty()) << c.name;
        // K1 reported 10 s ago, so this pass must drop its mute even though the list is empty.
        EXPECT_TRUE(alerts.muted().empty()) << c.name;

        now += seconds(100);  // quiet again
        // K1 has been silent for 110 s since its second report. It must be new again, which fails
        // if its id is still muted or still held from the first alert.
        const auto again = evaluate(alerts, sessions, now);
        EXPECT_EQ(again.listed, (std::vector<std::string>{"K1"})) << c.name;
        EXPECT_EQ(again.newlyDown, (std::vector<std::string>{"K1"})) << c.name;
    }
}

}  // namespace kiosk_down_alerts_test
}  // namespace mevo
