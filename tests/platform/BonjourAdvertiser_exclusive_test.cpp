#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/BonjourAdvertiser.h"
#include "server/http/HTTPServer.h"
#include "support/LogCapture.h"
#include "support/LoopbackAvahi.h"
#include "support/TempHome.h"

// Runs a D-Bus system bus and an Avahi daemon of its own, confined to the loopback interface,
// and checks what the advertisement looks like to a browser. Only one such daemon can run on
// a machine at a time, so these tests hold a CTest resource lock. The D-Bus library reads the
// bus address once per process: one test, one bus.

namespace mevo {
namespace {

using namespace mevo::http;
using testing::LoopbackAvahi;
using testing::eventuallySlowly;
using testing::runProgram;

using namespace std::chrono_literals;

// "=;lo;IPv4;ZEMA\032Kiosk\032Mevo;_zema-kiosk._tcp;local;host.local;127.0.0.1;8484;"zemaVersion=1.6.5" ..."
std::vector<std::string> resolvedLines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        auto end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        if (output.compare(start, 2, "=;") == 0) lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string browse() { return runProgram({"avahi-browse", "-rtp", "_zema-kiosk._tcp"}).output; }

TEST(BonjourAdvertiserTest, TheServerIsFoundByNameWithItsTxtAndItsRealPort) {
    testing::LogCapture log;
    LoopbackAvahi avahi;
    if (const auto why = avahi.startBus(); !why.empty()) GTEST_SKIP() << "No loopback Avahi here: " << why;

    // The server starts before the daemon: one unavailable line, then the daemon that appears
    // later gets the advertisement.
    HTTPServerOptions options;
    options.bonjour = BonjourServiceInfo{"ZEMA Kiosk Mevo", "_zema-kiosk._tcp",
                                         {{"version", "1.0.0"}, {"name", ""}, {"zemaVersion", "1.6.5"}}};
    HTTPServer server(options);
    server.start(0);
    ASSERT_TRUE(eventuallySlowly([&] { return server.port().has_value(); }));
    const auto port = std::to_string(*server.port());

    if (const auto why = avahi.startAvahi(); !why.empty()) GTEST_SKIP() << "No loopback Avahi here: " << why;
    EXPECT_EQ(log.count("ERROR BONJOUR advertisement unavailable: "), 1);

    std::string found;
    ASSERT_TRUE(eventuallySlowly([&] {
        for (const auto& line : resolvedLines(browse())) {
            if (line.find(";ZEMA\\032Kiosk\\032Mevo;_zema-kiosk._tcp;") != std::string::npos) found = line;
        }
        return !found.empty();
    })) << log.text();
    EXPECT_NE(found.find(";127.0.0.1;" + port + ";"), std::string::npos) << found;
    EXPECT_NE(found.find("\"zemaVersion=1.6.5\""), std::string::npos) << found;
    EXPECT_NE(found.find("\"name=\""), std::string::npos) << found;
    EXPECT_NE(found.find("\"version=1.0.0\""), std::string::npos) << found;

    // A second service under the same name takes the alternative name.
    BonjourAdvertiser twin({"ZEMA Kiosk Mevo", "_zema-kiosk._tcp", 9, {}});
    ASSERT_TRUE(eventuallySlowly([&] { return twin.establishedName().has_value(); }));
    EXPECT_EQ(twin.establishedName(), "ZEMA Kiosk Mevo #2");
    EXPECT_TRUE(log.waitFor("BONJOUR name \"ZEMA Kiosk Mevo\" is taken, advertising as \"ZEMA Kiosk Mevo #2\""));

    // An empty stored name advertises under the host name.
    BonjourAdvertiser unnamed({"", "_zema-kiosk._tcp", 10, {}});
    ASSERT_TRUE(eventuallySlowly([&] { return unnamed.establishedName().has_value(); }));
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string hostName(host);
    EXPECT_EQ(unnamed.establishedName(), hostName.substr(0, hostName.find('.')));

    // Stopping the server withdraws its advertisement.
    server.stop();
    EXPECT_TRUE(eventuallySlowly([&] {
        for (const auto& line : resolvedLines(browse())) {
            if (line.find(";ZEMA\\032Kiosk\\032Mevo;") != std::string::npos) return false;
        }
        return true;
    }));
}

}  // namespace
}  // namespace mevo
