/*
 * Follows one announcement through its life: an advertiser publishes it, the discovery lists it
 * with its address, and destroying the advertiser takes it off the list again. The discovery lives
 * on a main loop run by a second thread, so the test reaches it through loop.call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/BonjourAdvertiser.h"
#include "platform/MainLoop.h"
#include "services/registration/RegistrationDiscovery.h"
#include "support/LogCapture.h"
#include "support/LoopbackAvahi.h"

// The discovery against a real Avahi daemon of the test's own, confined to the loopback
// interface (see LoopbackAvahi).
namespace mevo {
namespace {

using Server = RegistrationDiscovery::Server;

TEST(RegistrationDiscoveryBonjourTest, FindsAnAnnouncedServerAtItsAddressAndSeesItGo) {
    testing::LogCapture log;
    testing::LoopbackAvahi avahi;
    if (const auto why = avahi.startBus(); !why.empty()) GTEST_SKIP() << "No loopback Avahi here: " << why;
    // Both skips come before the thread starts, because leaving the test with a thread not yet
    // joined would end the process.
    if (const auto why = avahi.startAvahi(); !why.empty()) GTEST_SKIP() << "No loopback Avahi here: " << why;

    MainLoop loop;
    std::thread thread([&] { loop.run(); });
    auto discovery = loop.call([&] { return std::make_unique<RegistrationDiscovery>(avahiServiceDiscovery(), loop); });
    const auto discovered = [&] { return loop.call([&] { return discovery->discovered(); }); };

    auto announced = std::make_unique<BonjourAdvertiser>(
        BonjourAdvertiser::Service{"reg-1", "_zema-reg._tcp", 8123, {{"name", "Harbour Hall"}}});
    loop.call([&] { discovery->startBrowsing(); });
    EXPECT_TRUE(testing::eventuallySlowly([&] {
        return discovered() == std::vector<Server>{{"reg-1", "Harbour Hall", "http://127.0.0.1:8123"}};
    })) << log.text();
    EXPECT_TRUE(loop.call([&] { return discovery->isBrowsing(); }));

    // Destroying the advertiser withdraws the service while the browse goes on.
    announced.reset();
    EXPECT_TRUE(testing::eventuallySlowly([&] { return discovered().empty(); }));
    EXPECT_EQ(log.count("REG discovery unavailable"), 0);

    // Must precede the stop, since the loop has to be running to carry out the call.
    loop.call([&] { discovery.reset(); });
    loop.stop();
    thread.join();
}

}  // namespace
}  // namespace mevo
