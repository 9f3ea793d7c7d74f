#include <gtest/gtest.h>

#include "platform/DateFormat.h"
#include "support/ManualClock.h"
#include "ui/common/AppStateModel.h"
#include "ui/support/StateLoop.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

using Property = AppState::Property;

class AppStateModelTest : public ::testing::Test {
protected:
    testing::TestApplication app;
    std::shared_ptr<testing::ManualClock> clock =
        std::make_shared<testing::ManualClock>(testing::localTime(2026, 3, 5, 14, 0, 0));
    testing::StateLoop loop{clock};
};

TEST_F(AppStateModelTest, ABurstOfChangesIsDeliveredOnceOrTwiceAndEndsOnTheLastValue) {
    AppStateModel model(loop.loop(), loop.state(), clock);
    int deliveries = 0;
    QObject::connect(&model, &AppStateModel::changed, [&](Property property) {
        if (property == Property::connectedClients) ++deliveries;
    });
    ASSERT_TRUE(testing::processEventsUntil([&] { return deliveries == 1; }));  // the current value

    deliveries = 0;
    // While the UI thread is busy, the main loop changes the property 1,000 times.
    loop.change([](AppState& state) {
        for (int i = 1; i <= 1000; ++i) state.setConnectedClients(i);
    });
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.state().connectedClients == 1000; }));
    // One delivery on its way at a time: the first change, then one fresh copy of the rest.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_LE(deliveries, 2);
    EXPECT_EQ(model.state().connectedClients, 1000);
}

TEST_F(AppStateModelTest, PrintsTodayCountsOnlyTheCountsOfToday) {
    AppStateModel model(loop.loop(), loop.state(), clock);
    loop.change([](AppState& state) {
        state.incrementPrintCount("K1");
        state.incrementPrintCount("K2");
    });
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.totalPrintCount() == 2; }));
    EXPECT_EQ(model.printCountsByKiosk().size(), 2u);

    // Counts dated yesterday (no print yet today to roll them over) are not today's.
    const auto yesterday = dayStampFormatter().format(clock->now() - std::chrono::hours(24));
    loop.change([&](AppState& state) {
        state.setPrintCountsDate(yesterday);
        state.setPrintCountsByKiosk({{"K1", 5}});
    });
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.state().printCountsByKiosk.size() == 1; }));
    EXPECT_EQ(model.totalPrintCount(), 0);
    EXPECT_TRUE(model.printCountsByKiosk().empty());
}

TEST_F(AppStateModelTest, WritesGoToTheMainLoopAndComeBackAsDeliveries) {
    AppStateModel model(loop.loop(), loop.state(), clock);
    model.post([](AppState& state) { state.registerServices(); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return model.serviceStatus("httpServer") != nullptr; }));
    EXPECT_EQ(model.serviceStatus("httpServer")->icon, "server.rack");
    EXPECT_EQ(model.serviceStatus("nothing"), nullptr);
}

TEST_F(AppStateModelTest, AModelThatHasGoneHearsNothingMore) {
    auto model = std::make_unique<AppStateModel>(loop.loop(), loop.state(), clock);
    int deliveries = 0;
    QObject::connect(model.get(), &AppStateModel::changed, [&] { ++deliveries; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return deliveries > 0; }));
    loop.change([](AppState& state) { state.setPort(1); });  // a delivery on its way...
    model.reset();                                           // ...when the model goes
    // Changes after the model went, and deliveries already queued, touch nothing.
    loop.change([](AppState& state) { state.setPort(8484); });
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    loop.change([](AppState& state) { state.setPort(3); });  // the subscriptions are gone
}

TEST(AppStateModelLifetime, ADeliveryQueuedWhenTheModelAndItsLoopWentTouchesNeither) {
    testing::TestApplication app;
    auto loop = std::make_unique<testing::StateLoop>();
    auto model = std::make_unique<AppStateModel>(loop->loop(), loop->state(), systemClock());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    loop->change([](AppState& state) { state.setPort(1); });  // a delivery queued for the UI thread...
    model.reset();
    loop.reset();  // ...outlives the loop it would answer on
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace
}  // namespace mevo
