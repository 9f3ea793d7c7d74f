#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/MainLoop.h"
#include "support/ScriptedNetwork.h"
#include "ui/settings/RegistrationDiscoveryModel.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

TEST(RegistrationDiscoveryModelTest, GoingAwayNeverWaitsOnABusyMainLoopAndTheTeardownStillRuns) {
    testing::TestApplication app;
    MainLoop loop;
    std::thread thread([&] { loop.run(); });
    auto network = std::make_shared<testing::ScriptedNetwork>();
    auto model = std::make_unique<RegistrationDiscoveryModel>(loop, network);
    model->startBrowsing();
    loop.call([] {});  // made, and browsing
    ASSERT_FALSE(network->browses().empty());
    ASSERT_TRUE(loop.call([&] { return network->alive(*network->browses().back()); }));

    // The loop is held by a job that gives up on its own after a bound, so a destructor
    // that waits shows as the job having given up rather than as a hang.
    std::promise<void> release;
    std::promise<void> busy;
    std::atomic<bool> gaveUp = false;
    loop.post([&, released = release.get_future().share()] {
        busy.set_value();
        gaveUp = released.wait_for(std::chrono::seconds(10)) == std::future_status::timeout;
    });
    busy.get_future().wait();
    model.reset();
    release.set_value();
    loop.call([] {});  // the teardown queued behind the held job has run
    EXPECT_FALSE(gaveUp.load());
    EXPECT_FALSE(loop.call([&] { return network->alive(*network->browses().back()); }));
    loop.stop();
    thread.join();
}

}  // namespace
}  // namespace mevo
