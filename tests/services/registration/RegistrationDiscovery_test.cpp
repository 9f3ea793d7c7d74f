/*
 * Drives RegistrationDiscovery with a scripted network, so that the tests choose when a service is
 * added, resolved, removed or fails. An added service leads to a resolution, and an answer with an
 * address makes it a listed server. The discovery is created, called and destroyed on a main loop
 * with its own thread, while the events are raised from the test's thread and delivered through
 * that loop. A test therefore has to settle before it looks at what an event led to. The last test
 * uses the machine's own DNS-SD, with its bus out of reach.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unicode/locid.h>

#include "platform/MainLoop.h"
#include "services/registration/RegistrationDiscovery.h"
#include "support/LogCapture.h"
#include "support/ScriptedNetwork.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using Server = RegistrationDiscovery::Server;

using testing::ScriptedNetwork;

// Interface and protocol tell apart several announcements of one name. The defaults keep them
// equal between calls, so a later removed(announced("reg")) withdraws what added(announced("reg"))
// brought.
BrowsedService announced(const std::string& name, int interfaceIndex = 2, int protocol = 0) {
    return {interfaceIndex, protocol, name, RegistrationDiscovery::kServiceType, "local"};
}

// The port is the same throughout, which is why the expected URLs end in 8080. The list of
// addresses may be empty.
ResolvedService at(std::vector<std::string> addresses, std::vector<std::pair<std::string, std::string>> txt = {}) {
    return {"reg.local", std::move(addresses), 8080, std::move(txt)};
}

class RegistrationDiscoveryTest : public ::testing::Test {
protected:
    RegistrationDiscoveryTest() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        // The loop's thread is already running here, as members are built before this body, so the
        // call gets answered.
        discovery = loop.call([&] { return std::make_unique<RegistrationDiscovery>(network, loop); });
    }
    // The order matters: the discovery goes on its own loop while that still runs, then the loop
    // stops, and only then can the thread be joined.
    ~RegistrationDiscoveryTest() override {
        loop.call([&] { discovery.reset(); });
        loop.stop();
        thread.join();
    }

    // Waits until what the network raised so far has reached the discovery.
    void settle() {
        // An empty call queues behind the events already posted and returns once it has had its
        // turn.
        loop.call([] {});
    }
    std::vector<Server> discovered() {
        settle();
        return loop.call([&] { return discovery->discovered(); });
    }
    bool isBrowsing() {
        settle();
        return loop.call([&] { return discovery->isBrowsing(); });
    }
    void start() {
        loop.call([&] { discovery->startBrowsing(); });
    }
    void stop() {
        loop.call([&] { discovery->stopBrowsing(); });
    }
    // The newest browse, which needs an earlier start(). Ended browses stay in the list, so after
    // a restart the front one is the old one.
    ServiceBrowserEvents& browser() { return network->browses().back()->events; }
    // Announces `name` and answers its resolution.
    void appear(const std::string& name, const ResolvedService& where) {
        browser().added(announced(name));
        // The resolution is begun on the loop's thread, so without this wait at(0) could find none
        // and throw.
        settle();
        network->resolving(name).at(0)->events.resolved(where);
    }

    // Declared before the thread that runs it, because members are built in this order and the
    // thread uses the loop at once.
    MainLoop loop;
    std::thread thread{[this] { loop.run(); }};
    std::shared_ptr<ScriptedNetwork> network = std::make_shared<ScriptedNetwork>();
    std::unique_ptr<RegistrationDiscovery> discovery;
};

TEST(RegistrationServerUrlTest, PrefersIpv4AndKeepsALinkLocalZone) {
    struct Case {
        std::vector<std::string> addresses;
        std::optional<std::string> url;
    };
    // IPv4 wins even when it comes second. An IPv6 address goes into brackets, and the percent
    // sign before its zone is written as %25, as a bare one would begin an escape in a URL.
    // Without any address there is no URL.
    const std::vector<Case> cases{
        {{"192.0.2.5"}, "http://192.0.2.5:8080"},
        {{"fe80::1%eth0"}, "http://[fe80::1%25eth0]:8080"},
        {{"fe80::1%eth0", "192.0.2.5"}, "http://192.0.2.5:8080"},
        {{"2001:db8::5"}, "http://[2001:db8::5]:8080"},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registrationServerURL(at(c.addresses)), c.url);
    }
}

TEST_F(RegistrationDiscoveryTest, ListsEachServerUnderItsTxtNameOrElseItsInstanceName) {
    start();
    ASSERT_EQ(network->browses().size(), 1u);
    EXPECT_EQ(network->browses().front()->type, "_zema-reg._tcp");
    EXPECT_TRUE(isBrowsing());

    appear("reg-b", at({"192.0.2.5"}, {{"name", "Harbour Hall"}}));
    appear("reg-a", at({"fe80::1%eth0"}));
    // An empty name in the TXT record counts as none, so the instance name is shown; the other
    // entry plays no part.
    appear("Ballroom", at({"192.0.2.7"}, {{"name", ""}, {"version", "2"}}));
    // Sorted by the name shown, not by instance name or arrival: "Harbour Hall" puts reg-b before
    // reg-a.
    EXPECT_EQ(discovered(), (std::vector<Server>{{"Ballroom", "Ballroom", "http://192.0.2.7:8080"},
                                                 {"reg-b", "Harbour Hall", "http://192.0.2.5:8080"},
                                                 {"reg-a", "reg-a", "http://[fe80::1%25eth0]:8080"}}));
}

TEST_F(RegistrationDiscoveryTest, ATxtChangeRenamesInPlace) {
    int changes = 0;
    // The counter is changed on the loop's thread and is therefore read through loop.call as well.
    // The subscription is kept in a variable so that it lasts for the whole test.
    const auto subscription = loop.call(
        [&] { return discovery->observe(RegistrationDiscovery::Property::discovered, [&] { ++changes; }); });
    start();
    appear("one", at({"192.0.2.1"}, {{"name", "Alpha"}}));
    appear("two", at({"192.0.2.2"}, {{"name", "Beta"}}));
    // The same resolution answers again with the new record: no second resolution.
    network->resolving("one").at(0)->events.resolved(at({"192.0.2.1"}, {{"name", "Zulu"}}));
    // "Zulu" would sort after "Beta", but a renamed server keeps its place, so the list doesn't
    // jump.
    EXPECT_EQ(discovered(), (std::vector<Server>{{"one", "Zulu", "http://192.0.2.1:8080"},
                                                 {"two", "Beta", "http://192.0.2.2:8080"}}));
    EXPECT_EQ(network->resolutions().size(), 2u);
    // Two servers appearing and one rename make three changes; starting the browse adds none.
    EXPECT_EQ(loop.call([&] { return changes; }), 3);
}

TEST_F(RegistrationDiscoveryTest, AServerLeavesWithItsLastAnnouncementAndIsResolvedAgainWhenBack) {
    start();
    // One name announced twice, as by a server seen on two interfaces. Both have to be withdrawn
    // before the server counts as gone.
    browser().added(announced("reg", 2, 0));
    browser().added(announced("reg", 3, 1));
    settle();
    ASSERT_EQ(network->resolving("reg").size(), 1u);  // one resolution per name
    network->resolving("reg").at(0)->events.resolved(at({"192.0.2.5"}));
    ASSERT_EQ(discovered().size(), 1u);

    browser().removed(announced("reg", 2, 0));
    // The announcement on interface 3 still stands, so the server stays listed.
    EXPECT_EQ(discovered().size(), 1u);
    browser().removed(announced("reg", 3, 1));
    EXPECT_TRUE(discovered().empty());
    // The resolution ends with the last announcement; otherwise a late answer could bring the
    // server back.
    EXPECT_TRUE(network->resolving("reg").empty());

    browser().added(announced("reg", 2, 0));
    settle();
    ASSERT_EQ(network->resolving("reg").size(), 1u);
    // The total includes the ended resolution, while resolving() above gives only the one still
    // running.
    EXPECT_EQ(network->resolutions().size(), 2u);
    network->resolving("reg").at(0)->events.resolved(at({"192.0.2.6"}));
    EXPECT_EQ(discovered(), (std::vector<Server>{{"reg", "reg", "http://192.0.2.6:8080"}}));
}

TEST_F(RegistrationDiscoveryTest, AFailedResolutionLeavesNothing) {
    start();
    browser().added(announced("reg"));
    settle();
    // Held by the test, so that it can still be asked about after the discovery has let go of it.
    const auto first = network->resolving("reg").at(0);
    first->events.failed();
    EXPECT_TRUE(discovered().empty());
    EXPECT_FALSE(network->alive(*first));

    // An answer without any address is not listed either; the resolution stays for a later one.
    browser().added(announced("reg", 3, 1));
    settle();
    // The failed name gets a new resolution with this second announcement, although the first one
    // was never withdrawn.
    const auto second = network->resolving("reg").at(0);
    second->events.resolved(at({}));
    EXPECT_TRUE(discovered().empty());
    second->events.resolved(at({"192.0.2.9"}));
    EXPECT_EQ(discovered().size(), 1u);
}

TEST_F(RegistrationDiscoveryTest, OneBrowsePerStartAndTheListOutlivesAStop) {
    start();
    // A second start while browsing changes nothing, so callers need not ask isBrowsing() first.
    start();
    EXPECT_EQ(network->browses().size(), 1u);
    appear("reg", at({"192.0.2.5"}));
    const auto resolution = network->resolving("reg").at(0);
    stop();
    EXPECT_FALSE(isBrowsing());
    EXPECT_FALSE(network->alive(*network->browses().front()));
    // A stop ends the resolutions under way together with the browse; only the servers found so
    // far remain.
    EXPECT_FALSE(network->alive(*resolution));
    EXPECT_EQ(discovered().size(), 1u);

    // What the ended browse had raised but not yet delivered is dropped.
    network->browses().front()->events.removed(announced("reg"));
    start();
    EXPECT_EQ(network->browses().size(), 2u);
    EXPECT_TRUE(isBrowsing());
    // In a running browse this removal would have emptied the list. Its coming from the ended one
    // is what keeps the server there.
    EXPECT_EQ(discovered().size(), 1u);
}

TEST_F(RegistrationDiscoveryTest, AFailedBrowseHoldsUntilAStop) {
    testing::LogCapture log;
    start();
    browser().failed("Daemon not running");
    EXPECT_FALSE(isBrowsing());
    EXPECT_TRUE(log.waitFor("ERROR REG discovery unavailable: Daemon not running"));
    // After a failure a start is ignored, so repeated starts neither open new browses nor repeat
    // the log line. The stop below clears that state.
    start();
    EXPECT_EQ(network->browses().size(), 1u);
    EXPECT_FALSE(isBrowsing());
    stop();
    start();
    EXPECT_EQ(network->browses().size(), 2u);
    EXPECT_TRUE(isBrowsing());
    EXPECT_EQ(log.count("REG discovery unavailable"), 1);
}

TEST_F(RegistrationDiscoveryTest, EventsQueuedAtDestructionAreDropped) {
    start();
    browser().added(announced("reg"));
    settle();
    const auto browse = network->browses().front();
    const auto resolution = network->resolving("reg").at(0);
    // Held up so that the events below are queued behind it while the discovery goes.
    loop.post([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    resolution->events.resolved(at({"192.0.2.5"}));
    browse->events.removed(announced("reg"));
    loop.call([&] { discovery.reset(); });
    // Destroying the discovery ends its browse and its resolution without a stop first.
    EXPECT_FALSE(network->alive(*browse));
    EXPECT_FALSE(network->alive(*resolution));
    // Gives anything still queued its turn now, so that a touch of the destroyed discovery would
    // show up within this test.
    settle();
}

// The network may still call a browse or a resolution it was told to end (its own thread
// raising an event at that moment): nothing reaches the gone discovery, under the sanitizer too.
TEST_F(RegistrationDiscoveryTest, EventsRaisedAfterTheDiscoveryIsGoneAreDropped) {
    testing::LogCapture log;
    start();
    browser().added(announced("reg"));
    settle();
    // These handles outlive the discovery, which is what allows events to be raised through them
    // after the reset.
    const auto browse = network->browses().front();
    const auto resolution = network->resolving("reg").at(0);
    loop.call([&] { discovery.reset(); });
    ASSERT_FALSE(network->alive(*browse));

    browse->events.added(announced("late"));
    browse->events.removed(announced("reg"));
    browse->events.failed("Daemon went away");
    resolution->events.resolved(at({"192.0.2.5"}));
    resolution->events.failed();
    settle();
    // The one resolution is that of "reg" from before the reset.
    EXPECT_EQ(network->resolutions().size(), 1u) << "a late announcement started a resolution";
    EXPECT_EQ(log.count("REG discovery unavailable"), 0);
}

TEST_F(RegistrationDiscoveryTest, TheConfiguredServersStateIsOnlyWhatThePaneSets) {
    int changes = 0;
    const auto subscription = loop.call(
        [&] { return discovery->observe(RegistrationDiscovery::Property::configuredOnline, [&] { ++changes; }); });
    start();
    appear("reg", at({"192.0.2.5"}));
    // Three states: unset, online and offline. Finding and resolving a server leaves it unset.
    EXPECT_EQ(loop.call([&] { return discovery->configuredOnline(); }), std::nullopt);
    loop.call([&] { discovery->setConfiguredOnline(true); });
    loop.call([&] { discovery->setConfiguredOnline(true); });
    EXPECT_EQ(loop.call([&] { return discovery->configuredOnline(); }), true);
    // Setting the same value again tells observers nothing, so two calls make one change.
    EXPECT_EQ(loop.call([&] { return changes; }), 1);
}

// The machine's own DNS-SD, with no daemon to be reached: one line, nothing found.
TEST(RegistrationDiscoveryWithoutDaemonTest, ReportsOnceAndFindsNothing) {
    // The bus address below names a socket path in this empty home, so connecting fails whether or
    // not the machine has a daemon.
    testing::TempHome home;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (home.path() / "no-bus").string()).c_str(), 1);
    testing::LogCapture log;
    MainLoop loop;
    std::thread thread([&] { loop.run(); });
    auto discovery = loop.call([&] { return std::make_unique<RegistrationDiscovery>(avahiServiceDiscovery(), loop); });
    loop.call([&] { discovery->startBrowsing(); });
    EXPECT_TRUE(log.waitFor("ERROR REG discovery unavailable: "));
    EXPECT_FALSE(loop.call([&] { return discovery->isBrowsing(); }));
    // A second start after the failure must not report again; the count at the end confirms it.
    loop.call([&] { discovery->startBrowsing(); });
    EXPECT_TRUE(loop.call([&] { return discovery->discovered().empty(); }));
    loop.call([&] { discovery.reset(); });
    loop.stop();
    // Joined before the variable is unset, because the environment must not change while another
    // thread may be reading it.
    thread.join();
    EXPECT_EQ(log.count("REG discovery unavailable"), 1);
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace
}  // namespace mevo
