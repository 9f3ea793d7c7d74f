/*
 * Drives DnsSdShareDiscovery with a scripted network in place of a real DNS-SD daemon. The
 * script's fields choose the events, which fire inside browse() and resolve(), before the caller
 * holds the returned handle, so the discovery must cope with answers that early. Runs without a
 * final answer last until their timeout and therefore get 50 ms. Those that should end on an event
 * get 10 s, long enough to notice if they waited.
 */
#include <gtest/gtest.h>

#include "services/housekeeping/ShareDiscovery.h"

namespace mevo {
namespace {

using namespace std::chrono_literals;

// Answers at once from a script, as a daemon on the calling thread would.
class ScriptedShareNetwork final : public ServiceDiscovery {
public:
    std::vector<std::string> announced;
    bool daemonRunning = true;
    std::optional<ResolvedService> answer;  // none: the resolution never answers
    bool resolutionFails = false;
    BrowsedService lastResolved;

    std::unique_ptr<ServiceBrowser> browse(const std::string&, ServiceBrowserEvents events) override {
        if (!daemonRunning) {
            events.failed("no daemon");
            // A handle is returned even after the failure event, so the caller never receives
            // null.
            return std::make_unique<ServiceBrowser>();
        }
        // Repeated names give repeated events.
        for (const auto& name : announced) events.added(BrowsedService{2, 0, name, "_smb._tcp", "local"});
        return std::make_unique<ServiceBrowser>();
    }

    std::unique_ptr<ServiceResolver> resolve(const BrowsedService& service, ServiceResolverEvents events) override {
        // Kept so that a test can see what the discovery asked for.
        lastResolved = service;
        if (resolutionFails) {
            events.failed();
        } else if (answer) {
            events.resolved(*answer);
        }
        return std::make_unique<ServiceResolver>();
    }
};

TEST(DnsSdShareDiscoveryTest, BrowsingCollectsUntilTheTimeOutAndEndsAtOnceWithoutADaemon) {
    auto network = std::make_shared<ScriptedShareNetwork>();
    network->announced = {"Capture", "Capture", "Office"};
    DnsSdShareDiscovery discovery(network);
    // Duplicates and order are kept: "Capture" stays in the list twice.
    EXPECT_EQ(discovery.browse("_smb._tcp", 50ms), (std::vector<std::string>{"Capture", "Capture", "Office"}));

    network->daemonRunning = false;
    EXPECT_TRUE(discovery.browse("_smb._tcp", 10s).empty());  // returns at the failure, not after 10 s
}

TEST(DnsSdShareDiscoveryTest, ResolvingAnswersTheFirstAddressOrNothing) {
    auto network = std::make_shared<ScriptedShareNetwork>();
    ResolvedService capture;
    capture.hostName = "capture.local";
    capture.addresses = {"192.168.1.20"};
    network->answer = capture;
    DnsSdShareDiscovery discovery(network);

    const auto found = discovery.resolve("Capture", "_smb._tcp", "local", 10s);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->hostName, "capture.local");
    EXPECT_EQ(found->addresses, std::vector<std::string>{"192.168.1.20"});
    EXPECT_EQ(network->lastResolved.name, "Capture");
    EXPECT_EQ(network->lastResolved.domain, "local");
    EXPECT_EQ(network->lastResolved.interfaceIndex, -1);  // any interface

    // The answer is still set, but the script checks for failure first.
    network->resolutionFails = true;
    EXPECT_FALSE(discovery.resolve("Capture", "_smb._tcp", "local", 10s));
    network->resolutionFails = false;
    // With neither a failure nor an answer no event fires, so this call ends through its timeout.
    network->answer.reset();
    EXPECT_FALSE(discovery.resolve("Gone", "_smb._tcp", "local", 50ms));
}

}  // namespace
}  // namespace mevo
