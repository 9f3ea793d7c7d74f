/*
 * Runs the diagnostics service against a machine written into a temporary folder and an HTTP
 * server inside the test, then compares the report, the log lines and the plain text made from it.
 * FakeMachine hands its folders to the service through options() for the proc and sys trees and
 * through roots() for the application paths, so the results don't depend on the host's network or
 * processes. Linked runs need a HEAD reply queued beforehand. Whole reports can be compared
 * because the manual clock, shared by machine and service, stands still. The last two tests need
 * no machine: they read the settings and format a report built by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "platform/http/HttpClient.h"
#include "services/housekeeping/DiagnosticsService.h"
#include "state/AppSettings.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using diagnostics::NetworkInterface;
using testing::FakeHttpServer;
using testing::FakeReply;
using testing::LogCapture;

// One machine written by the test: its /proc and /sys, and the sibling applications'
// folders. Linked over Ethernet, or with no default route at all.
class FakeMachine {
public:
    // The flag changes the routing table and nothing else: eth0 and the process entries are
    // written either way.
    explicit FakeMachine(bool linked) {
        fs::create_directories(proc() / "net");
        std::ofstream routes(proc() / "net" / "route");
        routes << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        // Destination and mask of zero make this the default route. The gateway is hexadecimal
        // with its bytes reversed, as the kernel prints it on little-endian machines: 0102A8C0
        // reads as 192.168.2.1. Flags 0003 mean up and through a gateway.
        if (linked) routes << "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
        const auto eth0 = root() / "sys/class/net/eth0";
        fs::create_directories(eth0 / "device");
        std::ofstream(eth0 / "operstate") << "up\n";
        // Type 1 is the kernel's number for Ethernet hardware.
        std::ofstream(eth0 / "type") << "1\n";
        // Boot time in seconds since the epoch. A process start time in proc is counted in clock
        // ticks from here, so the 300 in the stat line below needs this value to become a date.
        std::ofstream(proc() / "stat") << "btime 1700000000\n";
        // The job-processing application runs; the print-queue one does not.
        fs::create_directories(proc() / "812");
        std::ofstream(proc() / "812" / "comm") << "ZEMA-Rendex\n";
        std::ofstream(proc() / "812" / "stat") << "812 (ZEMA-Rendex) S 1 0 0 0 0 0 0 0 0 0 0 0 0 0 20 0 1 0 300 0 0\n";
        // Three of the five paths can be read.
        fs::create_directories(roots().logsFolder);
        std::ofstream(roots().logsFolder / "ZEMA-Rendex.log") << "started\n";
        fs::create_directories(roots().backlogFolder / "job-1");
        // Of the two queue folders just the printed one is made. The queue still to print and
        // Zema-Spoolwick.log are the two paths that stay unreadable.
        fs::create_directories(roots().shareFolder / "Zema-Spoolwick Folder/Jobs Printed---NEW");
    }

    fs::path root() const { return home_.path(); }
    fs::path proc() const { return root() / "proc"; }
    // Filled by position: logs, backlog, share. Swapping two of them would still compile.
    DiagnosticsRoots roots() const { return {root() / "logs", root() / "pending", root() / "share"}; }

    DiagnosticsOptions options(const std::string& probeURL) const {
        DiagnosticsOptions options;
        options.client = std::make_shared<http::HttpClient>();
        options.internetProbeURL = probeURL;
        // Bounds the wait for a probe that gets no answer, so a failing test ends soon.
        options.internetProbeTimeout = 2s;
        options.procRoot = proc();
        options.sysRoot = root() / "sys";
        options.clock = clock;
        return options;
    }

    // Public so that a test can compare generatedAt with the very clock the service reads.
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();

private:
    testing::TempHome home_;
};

TEST(DiagnosticsServiceTest, ARunProbesEverythingAndSumsItUpInTheLog) {
    FakeMachine machine(true);
    FakeHttpServer fake;
    fake.enqueue("HEAD", "/hotspot-detect.html", FakeReply::text(200, "Success"));
    const DiagnosticsService service(machine.options(fake.url("/hotspot-detect.html")));
    LogCapture log;

    const auto report = service.run(machine.roots(), true);

    // The three values are the interface, the link and whether the internet answered.
    EXPECT_EQ(report.network, (diagnostics::NetworkStatus{NetworkInterface::wired, true, true}));
    ASSERT_EQ(report.processes.size(), 2u);
    // The order is fixed, with the job-processing application first. An application that isn't
    // running keeps its entry, so the size stays 2.
    EXPECT_EQ(report.processes[0].pid, 812);
    EXPECT_FALSE(report.processes[1].isRunning);
    ASSERT_EQ(report.files.size(), 5u);
    EXPECT_EQ(report.generatedAt, machine.clock->now());
    EXPECT_EQ(fake.requests().size(), 1u);
    EXPECT_EQ(log.count("DIAGNOSTICS probe started"), 1);
    EXPECT_EQ(log.count("DIAGNOSTICS probe complete \u2014 network up, 1/2 apps running, 3/5 paths readable"), 1)
        << log.text();

    // Without log lines, the same snapshot.
    fake.enqueue("HEAD", "/hotspot-detect.html", FakeReply::text(200, "Success"));
    // Equality covers generatedAt too, which holds because nobody moves the clock between the
    // runs.
    EXPECT_EQ(service.run(machine.roots(), false), report);
    // The start and completion lines of the first run. A third would mean that the quiet run had
    // logged.
    EXPECT_EQ(log.count("DIAGNOSTICS"), 2);
}

TEST(DiagnosticsServiceTest, WithoutALinkNoRequestIsMade) {
    // eth0 is still present and up here. The missing default route alone makes the interface none
    // and the link down.
    FakeMachine machine(false);
    FakeHttpServer fake;
    const DiagnosticsService service(machine.options(fake.url("/hotspot-detect.html")));
    LogCapture log;

    const auto report = service.run(machine.roots(), true);

    EXPECT_EQ(report.network, (diagnostics::NetworkStatus{NetworkInterface::none, false, false}));
    EXPECT_EQ(fake.requests().size(), 0u);
    // Stricter than counting requests: not even a connection was opened.
    EXPECT_EQ(fake.acceptedConnections(), 0u);
    EXPECT_EQ(log.count("DIAGNOSTICS probe complete \u2014 network down, 1/2 apps running, 3/5 paths readable"), 1)
        << log.text();
    const auto text = reportText(report);
    EXPECT_NE(text.find("  Interface: None\n  Link: down\n  Internet reachable: no\n"), std::string::npos) << text;
}

TEST(DiagnosticsServiceTest, StartRunsOnAThreadOfItsOwn) {
    FakeMachine machine(false);
    // An unusable address does no harm here, because a machine without a link is never probed.
    const DiagnosticsService service(machine.options("not a url"));
    std::promise<std::pair<std::thread::id, diagnostics::Report>> result;
    // The callback runs on the service's thread, so the thread id and the report travel back
    // through the promise.
    service.start(machine.roots(), false, [&](diagnostics::Report report) {
        result.set_value({std::this_thread::get_id(), std::move(report)});
    });
    auto future = result.get_future();
    ASSERT_EQ(future.wait_for(30s), std::future_status::ready);
    const auto [thread, report] = future.get();
    EXPECT_NE(thread, std::this_thread::get_id());
    // The background run and a direct run give the same report for the same roots.
    EXPECT_EQ(report, service.run(machine.roots(), false));
}

TEST(DiagnosticsServiceTest, TheProbeAddressComesFromItsSetting) {
    testing::TempHome home;
    const auto settings = AppSettings::open(home.paths());
    EXPECT_EQ(DiagnosticsOptions::fromSettings(*settings, nullptr).internetProbeURL, kDefaultInternetProbeURL);
    EXPECT_TRUE(std::string(kDefaultInternetProbeURL).starts_with("https://"));
    EXPECT_TRUE(std::string(kDefaultInternetProbeURL).ends_with("/hotspot-detect.html"));
    // The options are built anew from the settings in each call, so a changed value shows in the
    // next one.
    settings->set("internetProbeURL", "http://127.0.0.1:9/check");
    EXPECT_EQ(DiagnosticsOptions::fromSettings(*settings, nullptr).internetProbeURL, "http://127.0.0.1:9/check");
    // An empty setting counts as unset and brings back the default address.
    settings->set("internetProbeURL", "");
    EXPECT_EQ(DiagnosticsOptions::fromSettings(*settings, nullptr).internetProbeURL, kDefaultInternetProbeURL);
}

TEST(DiagnosticsServiceTest, TheReportReadsAsPlainText) {
    // Has to come before the first localTime() call: the times are built and printed in local
    // time, and the expected text holds fixed hours.
    const testing::ScopedTimeZone zone("UTC");
    diagnostics::Report report;
    report.generatedAt = testing::localTime(2026, 3, 5, 14, 7, 9);
    report.network = {NetworkInterface::wifi, true, false};
    // The three forms of the line: running with a start time, not running, and running with an
    // unknown start, where the "since" part is left out. The second field, the identifier, isn't
    // printed.
    report.processes = {
        {"ZEMA-Rendex", "com.corvanta.ZEMA-Rendex64", true, 4242, testing::localTime(2026, 3, 5, 9, 0, 0)},
        {"Zema-Spoolwick", "com.corvanta.ZemaSpoolwick64", false, std::nullopt, std::nullopt},
        {"Helper", "helper", true, 77, std::nullopt},
    };
    report.files = {
        {"Rendex log", "/home/venue/.local/state/Zema/ZEMA-Rendex.log", false, true, "readable \u2014 2 KB", std::nullopt},
        {"Rendex job backlog", "/home/venue/Corvanta/ZEMA/Jobs/Pending", true, false,
         "not found (or access denied \u2014 grant the folder to be sure)", std::nullopt},
    };

    // The marker in brackets follows the accessible flag, not the wording of the detail. Sections
    // are parted by one blank line, and the text ends without a line break.
    EXPECT_EQ(reportText(report),
              "ZEMA Kiosk Mevo \u2014 Service Diagnostics\n"
              "Generated: 2026-03-05 14:07:09\n"
              "\n"
              "NETWORK\n"
              "  Interface: Wi-Fi\n"
              "  Link: connected\n"
              "  Internet reachable: no\n"
              "\n"
              "APPLICATIONS\n"
              "  ZEMA-Rendex: running (pid 4242, since 2026-03-05 09:00:00)\n"
              "  Zema-Spoolwick: not running\n"
              "  Helper: running (pid 77)\n"
              "\n"
              "FILE ACCESS\n"
              "  [OK ] Rendex log\n"
              "        /home/venue/.local/state/Zema/ZEMA-Rendex.log\n"
              "        readable \u2014 2 KB\n"
              "  [XX ] Rendex job backlog\n"
              "        /home/venue/Corvanta/ZEMA/Jobs/Pending\n"
              "        not found (or access denied \u2014 grant the folder to be sure)");
}

}  // namespace
}  // namespace mevo
