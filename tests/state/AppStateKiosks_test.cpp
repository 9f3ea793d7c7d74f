/*
 * Checks the live picture AppState keeps of the kiosks: sessions, screenshots, which kiosks run on
 * this machine, and how often each should mirror its screen. A connecting session is a placeholder
 * until a report replaces it, and screenshots are stored apart from sessions. Both are bounded,
 * sessions by number and screenshots by bytes, and lose the oldest entry first. Ages are measured
 * on the manual clock, so the tests advance it between steps to give entries a clear order.
 */
#include <gtest/gtest.h>

#include "state/AppState.h"
#include "support/ManualClock.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;

class AppStateKiosksTest : public ::testing::Test {
protected:
    // Declared before state, which receives it during construction.
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    AppState state{clock};
};

TEST_F(AppStateKiosksTest, PlaceholderStaysUntilAReportReplacesIt) {
    const auto first = clock->now();
    state.addConnectingSession("k1");
    clock->advance(30s);
    // Adding the session again changes nothing, not even updatedAt, which still holds the time
    // from before the 30 second step.
    state.addConnectingSession("k1");
    const auto& placeholder = state.kioskSessions().at("k1");
    EXPECT_EQ(placeholder.screen, "connecting");
    EXPECT_FALSE(placeholder.code.has_value());
    EXPECT_TRUE(placeholder.items.empty());
    EXPECT_EQ(placeholder.total, 0);
    EXPECT_EQ(placeholder.updatedAt, first);

    // The report overwrites the placeholder as a whole and stamps it with the current time.
    state.updateKioskSession(KioskSessionReport{"k1", "ABC", "packages", {{"4x6", 2, 4.5}}, 9.0});
    const auto& session = state.kioskSessions().at("k1");
    EXPECT_EQ(session, (KioskSession{"k1", "ABC", "packages", {{"4x6", 2, 4.5}}, 9.0, clock->now()}));
}

TEST_F(AppStateKiosksTest, EmptyKioskIdIsAnOrdinaryKey) {
    state.addConnectingSession("");
    state.setScreenshot("", makeImageBytes({1, 2, 3}));
    EXPECT_EQ(state.kioskSessions().count(""), 1u);
    EXPECT_EQ(state.kioskScreenshots().at("").data->size(), 3u);
}

// The stored pointer is the one passed in, so copying the map for a snapshot does not copy the
// image's 1 MiB.
TEST_F(AppStateKiosksTest, ScreenshotIsStoredWithoutSessionAndSharedNotCopied) {
    const auto bytes = makeImageBytes(std::vector<std::uint8_t>(1 << 20, 7));
    state.setScreenshot("k9", bytes);
    EXPECT_TRUE(state.kioskSessions().empty());
    const auto snapshot = state.kioskScreenshots();
    EXPECT_EQ(snapshot.at("k9").data.get(), bytes.get());
    EXPECT_EQ(snapshot.at("k9").updatedAt, clock->now());
}

// The whole 127 range counts as local, as does ::1 with or without a zone suffix such as %lo0. An
// IPv4 address mapped into IPv6 does not, and a missing address leaves the kiosk unlisted.
TEST_F(AppStateKiosksTest, NoteLocalKiosk) {
    struct Case {
        std::optional<std::string> address;
        bool local;
    };
    const Case cases[] = {
        {"127.0.0.5", true}, {"::1", true}, {"::1%lo0", true}, {"fe80::1%en0", false}, {std::nullopt, false},
        {"::ffff:127.0.0.1", false}, {"10.0.0.127", false},
    };
    for (const auto& c : cases) {
        AppState fresh(clock);
        fresh.noteLocalKiosk("k1", c.address);
        EXPECT_EQ(fresh.localKioskIds().count("k1"), c.local ? 1u : 0u) << c.address.value_or("(none)");
    }
}

// A kiosk watched less than 4000 ms ago gets the 300 ms interval. At exactly 4000 ms it is back to
// 3000 ms, the same as one never watched.
TEST_F(AppStateKiosksTest, MirrorInterval) {
    struct Case {
        const char* name;
        std::optional<std::chrono::milliseconds> watchedAgo;
        int expected;
    };
    const Case cases[] = {
        {"watched 3.9 s ago", 3900ms, 300},
        {"watched just now", 0ms, 300},
        {"watched 4.0 s ago", 4000ms, 3000},
        {"watched a minute ago", 60000ms, 3000},
        {"never watched", std::nullopt, 3000},
    };
    for (const auto& c : cases) {
        AppState fresh(clock);
        if (c.watchedAgo) fresh.setWatchedKiosk("k1", clock->now() - *c.watchedAgo);
        EXPECT_EQ(fresh.mirrorIntervalMs("k1"), c.expected) << c.name;
    }
}

TEST_F(AppStateKiosksTest, ClearingWatchedKiosksReturnsThemToTheSlowInterval) {
    state.setWatchedKiosk("k1", clock->now());
    EXPECT_EQ(state.mirrorIntervalMs("k1"), 300);
    state.clearWatchedKiosks();
    EXPECT_TRUE(state.watchedKiosks().empty());
    EXPECT_EQ(state.mirrorIntervalMs("k1"), 3000);
}

// Kiosk ids come from outside: the live picture keeps the kiosks heard from most recently.
TEST_F(AppStateKiosksTest, SessionsAndCartsAreKeptForTheNewestKiosks) {
    const auto cap = AppState::kMaxKiosks;
    // This session is older than the others by a second, so it is the one dropped when the loop
    // brings the number to cap + 1.
    state.updateKioskSession(KioskSessionReport{"early", std::nullopt, "home", {}, 0});
    clock->advance(1s);
    for (std::size_t i = 0; i < cap; ++i) {
        state.addConnectingSession("k" + std::to_string(i));
        state.recordCartJob("k" + std::to_string(i), "ABC", "photo", "4x6", nullptr);
        clock->advance(1ms);
    }
    EXPECT_EQ(state.kioskSessions().size(), cap);
    EXPECT_FALSE(state.kioskSessions().count("early"));
    EXPECT_TRUE(state.kioskSessions().count("k0"));

    // A kiosk heard from again is newest; the one longest silent goes next.
    state.updateKioskSession(KioskSessionReport{"k0", std::nullopt, "home", {}, 0});
    clock->advance(1ms);
    state.addConnectingSession("late");
    state.recordCartJob("late", "ABC", "photo", "4x6", nullptr);
    EXPECT_EQ(state.kioskSessions().size(), cap);
    EXPECT_TRUE(state.kioskSessions().count("k0"));
    EXPECT_FALSE(state.kioskSessions().count("k1"));
    EXPECT_TRUE(state.kioskSessions().count("late"));
    ASSERT_TRUE(state.lastCart());
    EXPECT_EQ(state.lastCart()->kioskId, "late");
}

TEST_F(AppStateKiosksTest, ScreenshotsStayWithinTheirBudgetOldestDroppedFirst) {
    // Two images of 400 bytes fit in 1000, but a third makes 1200, so the image of a is dropped
    // and 800 remain.
    state.setScreenshotBudgetBytes(1000);
    state.addConnectingSession("a");
    for (const char* id : {"a", "b", "c"}) {
        state.setScreenshot(id, makeImageBytes(std::vector<std::uint8_t>(400, 1)));
        clock->advance(1s);
    }
    EXPECT_FALSE(state.kioskScreenshots().count("a"));
    EXPECT_TRUE(state.kioskScreenshots().count("b"));
    EXPECT_TRUE(state.kioskScreenshots().count("c"));
    EXPECT_TRUE(state.kioskSessions().count("a"));  // the session stays

    // Updating b makes c the oldest.
    state.setScreenshot("b", makeImageBytes(std::vector<std::uint8_t>(400, 2)));
    clock->advance(1s);
    state.setScreenshot("d", makeImageBytes(std::vector<std::uint8_t>(400, 3)));
    EXPECT_FALSE(state.kioskScreenshots().count("c"));
    EXPECT_EQ(state.kioskScreenshots().size(), 2u);

    // Lowering the budget trims at once: 800 bytes exceed 500, so b, older than d, goes without
    // waiting for the next screenshot.
    state.setScreenshotBudgetBytes(500);
    EXPECT_EQ(state.kioskScreenshots().size(), 1u);
    EXPECT_TRUE(state.kioskScreenshots().count("d"));
}

}  // namespace
}  // namespace mevo
