/*
 * Sends a command through a background task to a real command center and checks that it waits
 * there for the kiosk it was addressed to and for no other.
 */
#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include "server/KioskCommandCenter.h"
#include "support/Eventually.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/KioskCommands.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

TEST(KioskCommandsTest, ACommandForAKioskThatIsNotWaitingIsQueuedForItsNextPoll) {
    testing::TestApplication app;
    asio::io_context timers;
    ServiceSet services;
    // The io_context only supplies an executor and is never run, so no timer handler fires during
    // the test.
    services.commandCenter = KioskCommandCenter::create(timers.get_executor());
    BackgroundTask tasks(1);

    sendKioskCommand(tasks, services, KioskCommand{"relaunch", std::nullopt, std::nullopt}, "K1");
    std::optional<KioskCommand> taken;
    // The command is sent from a worker thread and may not have arrived yet, so the test keeps
    // asking and holds on to the value that ends the wait.
    ASSERT_TRUE(testing::eventually([&] {
        taken = services.commandCenter->takePending("K1");
        return taken.has_value();
    }));
    EXPECT_EQ(taken->type, "relaunch");
    EXPECT_FALSE(services.commandCenter->takePending("K2"));
}

}  // namespace
}  // namespace mevo
