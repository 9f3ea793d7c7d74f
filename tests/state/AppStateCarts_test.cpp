/*
 * Checks how AppState gathers print jobs and orders into the last cart, and how it counts prints
 * per local day. Jobs from one kiosk with the same code and short gaps form a burst that grows one
 * cart; recordOrderCart replaces the cart and ends the burst. A session reported earlier by the
 * kiosk can supply the lines, the code or the total. Times come from a manual clock, and the print
 * count tests also fix the time zone because the day rolls over at local midnight.
 */
#include <gtest/gtest.h>

#include "state/AppState.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;
using Items = std::vector<KioskSessionItem>;

// The marker is the last byte, so a test can tell which image was kept by looking at back().
ImageBytes image(std::uint8_t marker) { return makeImageBytes({0xFF, 0xD8, marker}); }

// Builds one item per package id, repeats included. Without a total, orderInfo stays unset, which
// is different from an order whose total is zero.
OrderRequest order(std::string code, const std::vector<std::string>& packageIds, std::optional<double> total) {
    OrderRequest request;
    request.code = std::move(code);
    for (const auto& packageId : packageIds) {
        OrderItem item;
        item.packageId = packageId;
        item.imageId = "img-" + packageId;
        request.items.push_back(item);
    }
    if (total) {
        OrderInfo info;
        info.total = *total;
        info.paymentMethod = "card";
        request.orderInfo = info;
    }
    return request;
}

class AppStateCartsTest : public ::testing::Test {
protected:
    const LastCart& cart() {
        EXPECT_TRUE(state.lastCart().has_value());
        return *state.lastCart();
    }

    // Must stay above state, since members are initialized in declaration order and state is built
    // from this clock.
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    AppState state{clock};
};

// A job continues the burst when its code equals the previous one and the gap is at most 120
// seconds. Two jobs without a code count as equal, but a code after none does not.
TEST_F(AppStateCartsTest, BurstBoundaries) {
    struct Case {
        const char* name;
        std::optional<std::string> firstCode;
        std::chrono::seconds gap;
        std::optional<std::string> secondCode;
        bool sameBurst;
    };
    const Case cases[] = {
        {"120 s apart", "ABC", 120s, "ABC", true},
        {"121 s apart", "ABC", 121s, "ABC", false},
        {"another code", "ABC", 1s, "XYZ", false},
        {"a code after none", std::nullopt, 1s, "ABC", false},
        {"none after none", std::nullopt, 1s, std::nullopt, true},
    };
    for (const auto& c : cases) {
        // A new AppState per row drops the previous row's burst; the clock is shared and simply
        // runs on.
        AppState fresh(clock);
        fresh.recordCartJob("k1", c.firstCode, "p1", "4x6", image(1));
        clock->advance(c.gap);
        fresh.recordCartJob("k1", c.secondCode, "p2", "4x6", image(2));
        const auto& last = *fresh.lastCart();
        // Both jobs use package 4x6 with different photo ids, so a continued burst gives one line
        // of quantity 2 with two photos, and a new burst one line of quantity 1 with one photo.
        const auto expectedQuantity = c.sameBurst ? 2 : 1;
        ASSERT_EQ(last.items.size(), 1u) << c.name;
        EXPECT_EQ(last.items[0].quantity, expectedQuantity) << c.name;
        EXPECT_EQ(last.photos.size(), c.sameBurst ? 2u : 1u) << c.name;
        EXPECT_EQ(last.code, c.secondCode) << c.name;
    }
}

// The job from k2 takes over the last cart but leaves the burst of k1 open. The third job resumes
// it, which gives quantity 2 and not 1.
TEST_F(AppStateCartsTest, BurstsArePerKiosk) {
    state.recordCartJob("k1", "ABC", "p1", "4x6", nullptr);
    state.recordCartJob("k2", "ABC", "p2", "4x6", nullptr);
    state.recordCartJob("k1", "ABC", "p3", "4x6", nullptr);
    EXPECT_EQ(cart().kioskId, "k1");
    EXPECT_EQ(cart().items, (Items{{"4x6", 2, 0}}));
}

TEST_F(AppStateCartsTest, KeepsEveryPhotoIdButOnlySixImages) {
    // The first six images are the ones kept, so markers 0 to 5 match their positions, while the
    // line still counts all eight jobs.
    for (std::uint8_t i = 0; i < 8; ++i) {
        state.recordCartJob("k1", "ABC", "photo" + std::to_string(i), "4x6", image(i));
    }
    ASSERT_EQ(cart().photos.size(), 6u);
    for (std::uint8_t i = 0; i < 6; ++i) EXPECT_EQ(cart().photos[i]->back(), i);
    // The ids of the dropped images still count: reprinting photo7 adds nothing new.
    state.recordCartJob("k1", "ABC", "photo7", "", image(99));
    EXPECT_EQ(cart().photos.size(), 6u);
    EXPECT_EQ(cart().items, (Items{{"4x6", 8, 0}}));
}

// A photo id already seen in the burst brings no image the second time, even when the first job
// had none. The images are therefore tied to the first job with that id.
TEST_F(AppStateCartsTest, RepeatedPhotoKeepsWhatTheFirstJobBrought) {
    state.recordCartJob("k1", "ABC", "p1", "4x6", nullptr);
    state.recordCartJob("k1", "ABC", "p1", "5x7", image(1));
    EXPECT_TRUE(cart().photos.empty());

    state.recordCartJob("k2", "ABC", "p1", "4x6", image(2));
    state.recordCartJob("k2", "ABC", "p1", "4x6", nullptr);
    state.recordCartJob("k2", "ABC", "", "4x6", image(3));  // no photo id: no image either
    ASSERT_EQ(cart().photos.size(), 1u);
    EXPECT_EQ(cart().photos[0]->back(), 2);
}

// Session items, when there are any, replace the lines counted from the jobs; an empty list leaves
// the counted lines in place. The job's own code wins over the session's unless it is absent or
// empty. The total comes from the session, or is 0 without one.
TEST_F(AppStateCartsTest, CartLinesCodeAndTotal) {
    struct Case {
        const char* name;
        std::optional<KioskSessionReport> session;
        std::optional<std::string> jobCode;
        Items items;
        std::optional<std::string> code;
        double total;
    };
    const Items sessionItems{{"Print package", 1, 12.5}};
    const Case cases[] = {
        {"no session", std::nullopt, "ABC", {{"A", 2, 0}, {"B", 1, 0}}, "ABC", 0},
        {"session with items", KioskSessionReport{"k1", "SES", "cart", sessionItems, 12.5}, "ABC", sessionItems, "ABC",
         12.5},
        {"session without items", KioskSessionReport{"k1", "SES", "cart", {}, 7.25}, "ABC", {{"A", 2, 0}, {"B", 1, 0}},
         "ABC", 7.25},
        {"session code when the job has none", KioskSessionReport{"k1", "SES", "cart", {}, 0}, std::nullopt,
         {{"A", 2, 0}, {"B", 1, 0}}, "SES", 0},
        {"session code when the job's is empty", KioskSessionReport{"k1", "SES", "cart", {}, 0}, "",
         {{"A", 2, 0}, {"B", 1, 0}}, "SES", 0},
        {"no session and no code", std::nullopt, std::nullopt, {{"A", 2, 0}, {"B", 1, 0}}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        AppState fresh(clock);
        if (c.session) fresh.updateKioskSession(*c.session);
        // Packages A, B and A fold into A with quantity 2 and B with 1, in the order first seen.
        fresh.recordCartJob("k1", c.jobCode, "p1", "A", nullptr);
        fresh.recordCartJob("k1", c.jobCode, "p2", "B", nullptr);
        fresh.recordCartJob("k1", c.jobCode, "p3", "A", nullptr);
        const auto& last = *fresh.lastCart();
        EXPECT_EQ(last.items, c.items) << c.name;
        EXPECT_EQ(last.code, c.code) << c.name;
        EXPECT_EQ(last.total, c.total) << c.name;
        EXPECT_EQ(last.kioskId, "k1") << c.name;
        EXPECT_EQ(last.capturedAt, clock->now()) << c.name;
    }
}

// An empty kiosk id is accepted as it is, and the photo is kept although the job adds no line.
TEST_F(AppStateCartsTest, EmptyPackageIdMakesNoLine) {
    state.recordCartJob("", std::nullopt, "p1", "", image(1));
    EXPECT_TRUE(cart().items.empty());
    EXPECT_EQ(cart().kioskId, "");
    EXPECT_EQ(cart().photos.size(), 1u);
}

TEST_F(AppStateCartsTest, OrderCartEndsTheBurst) {
    state.recordCartJob("k1", "ABC", "p1", "A", image(1));
    state.recordCartJob("k1", "ABC", "p2", "A", image(2));
    // The order's own packages and images replace what the two jobs had gathered: A, B, A become
    // two lines, and the image marked 7 is the only one left.
    state.recordOrderCart("k1", order("ABC", {"A", "B", "A"}, 20.0), {image(7)});
    EXPECT_EQ(cart().items, (Items{{"A", 2, 0}, {"B", 1, 0}}));
    EXPECT_EQ(cart().total, 20.0);
    EXPECT_EQ(cart().code, "ABC");
    ASSERT_EQ(cart().photos.size(), 1u);
    EXPECT_EQ(cart().photos[0]->back(), 7);

    // The next job of the same code, seconds later, starts afresh.
    clock->advance(5s);
    // Five seconds is well within the 120 second limit and the code is the same, so quantity 1 can
    // only come from the order having closed the burst.
    state.recordCartJob("k1", "ABC", "p1", "A", image(1));
    EXPECT_EQ(cart().items, (Items{{"A", 1, 0}}));
    EXPECT_EQ(cart().photos.size(), 1u);
}

// The total is taken from the order if it has one, then from the session, then 0. An order total
// of 0.0 counts as present and beats the session's 30. Session items win over the order's
// packages, and an empty order code is stored as no code.
TEST_F(AppStateCartsTest, OrderCartLinesAndTotal) {
    struct Case {
        const char* name;
        std::optional<KioskSessionReport> session;
        OrderRequest order;
        Items items;
        std::optional<std::string> code;
        double total;
    };
    const Items sessionItems{{"Package", 1, 30}};
    const Case cases[] = {
        {"order total wins", KioskSessionReport{"k1", "S", "cart", sessionItems, 30}, order("ABC", {"A"}, 25.0), sessionItems,
         "ABC", 25.0},
        {"session total without order total", KioskSessionReport{"k1", "S", "cart", {}, 30}, order("ABC", {"A"}, std::nullopt),
         {{"A", 1, 0}}, "ABC", 30},
        {"nothing known", std::nullopt, order("", {}, std::nullopt), {}, std::nullopt, 0},
        {"order total of zero wins over the session's", KioskSessionReport{"k1", "S", "cart", {}, 30},
         order("ABC", {"A"}, 0.0), {{"A", 1, 0}}, "ABC", 0},
    };
    for (const auto& c : cases) {
        AppState fresh(clock);
        if (c.session) fresh.updateKioskSession(*c.session);
        fresh.recordOrderCart("k1", c.order, {});
        const auto& last = *fresh.lastCart();
        EXPECT_EQ(last.items, c.items) << c.name;
        EXPECT_EQ(last.code, c.code) << c.name;
        EXPECT_EQ(last.total, c.total) << c.name;
    }
}

// The date belongs to the counts and changes when something is counted, not when the clock passes
// midnight. Readers can thus still see yesterday's total under yesterday's date.
TEST_F(AppStateCartsTest, PrintCountsRollOverOnlyWhenCounted) {
    testing::ScopedTimeZone zone("America/New_York");
    clock->set(testing::localTime(2025, 6, 1, 23, 59, 30));
    state.incrementPrintCount("k1");
    state.incrementPrintCount("k1");
    state.incrementPrintCount("k2");
    EXPECT_EQ(state.printCountsDate(), "2025-06-01");

    clock->set(testing::localTime(2025, 6, 2, 0, 0, 5));
    EXPECT_EQ(state.totalPrintCount(), 3);  // reading never rolls over
    EXPECT_EQ(state.printCountsDate(), "2025-06-01");

    // The first count of the new day clears the counts of both kiosks before adding, so k2
    // restarts at 1 and k1 disappears.
    state.incrementPrintCount("k2");
    EXPECT_EQ(state.printCountsDate(), "2025-06-02");
    EXPECT_EQ(state.printCountsByKiosk(), (std::map<std::string, std::int64_t>{{"k2", 1}}));
    EXPECT_EQ(state.totalPrintCount(), 1);
}

// Merging keeps the larger number per kiosk and does not add them: k1 stays at 3 against 2, and k2
// enters with 4. At exactly midnight the merge clears the old day first, leaving k3 alone.
TEST_F(AppStateCartsTest, MergeRaisesCountsAndRollsOver) {
    testing::ScopedTimeZone zone("UTC");
    clock->set(testing::localTime(2025, 6, 1, 12, 0, 0));
    state.incrementPrintCount("k1");
    state.incrementPrintCount("k1");
    state.incrementPrintCount("k1");
    state.mergePrintCounts({{"k1", 2}, {"k2", 4}});
    EXPECT_EQ(state.printCountsByKiosk(), (std::map<std::string, std::int64_t>{{"k1", 3}, {"k2", 4}}));

    clock->set(testing::localTime(2025, 6, 2, 0, 0, 0));
    state.mergePrintCounts({{"k3", 1}});
    EXPECT_EQ(state.printCountsByKiosk(), (std::map<std::string, std::int64_t>{{"k3", 1}}));
    EXPECT_EQ(state.printCountsDate(), "2025-06-02");
}

TEST_F(AppStateCartsTest, PrintCountNotifications) {
    testing::ScopedTimeZone zone("UTC");
    clock->set(testing::localTime(2025, 6, 1, 12, 0, 0));
    state.incrementPrintCount("k1");
    int counts = 0;
    int dates = 0;
    // The observers are registered after the first count, so that change is not in their tallies.
    auto a = state.observe(AppState::Property::printCountsByKiosk, [&] { ++counts; });
    auto b = state.observe(AppState::Property::printCountsDate, [&] { ++dates; });
    state.mergePrintCounts({{"k1", 0}});
    EXPECT_EQ(counts, 0);  // a lower merge changes nothing
    clock->set(testing::localTime(2025, 6, 2, 8, 0, 0));
    state.incrementPrintCount("k1");
    EXPECT_EQ(counts, 2);  // emptied, then counted
    EXPECT_EQ(dates, 1);
}

}  // namespace
}  // namespace mevo
