/*
 * Gathers a snapshot of the network, processes and file access, and renders such a snapshot as
 * plain text. A run sends the network check to a second thread, does the local checks on the
 * calling thread, then joins the two halves into one report. The options and file prober sit in
 * one immutable shared block, so copies of the service are cheap and can be used from several
 * threads without a lock of their own.
 */
#include "services/housekeeping/DiagnosticsService.h"

#include <algorithm>
#include <future>
#include <thread>

#include "platform/DateFormat.h"
#include "platform/Log.h"
#include "platform/Version.h"
#include "services/housekeeping/NetworkProbe.h"
#include "services/housekeeping/ProcessProbe.h"
#include "state/AppSettings.h"

namespace mevo {

// Const once built and held by shared_ptr, so a copy of the service points to the same block and
// keeps it alive.
struct DiagnosticsService::Shared {
    DiagnosticsOptions options;
    FileProber prober;
};

DiagnosticsOptions DiagnosticsOptions::fromSettings(const AppSettings& settings, std::shared_ptr<http::HttpClient> client) {
    DiagnosticsOptions options;
    options.client = std::move(client);
    options.internetProbeURL = settings.internetProbeURL();
    return options;
}

DiagnosticsService::DiagnosticsService(DiagnosticsOptions options) {
    // The prober copies openFile before the next line moves the options away; swapping the two
    // lines would build it from a moved-from function.
    auto prober = FileProber(options.openFile);
    shared_ = std::make_shared<const Shared>(Shared{std::move(options), std::move(prober)});
}

diagnostics::NetworkStatus DiagnosticsService::networkStatus() const {
    const auto& options = shared_->options;
    const auto link = readLinkState(options.procRoot, options.sysRoot);
    // Without a link the default status is returned and no request is sent, so an unplugged
    // machine doesn't wait for the probe's time-out.
    if (!link.connected) return {};
    const bool reachable =
        options.client && internetReachable(*options.client, options.internetProbeURL, options.internetProbeTimeout);
    return {link.interface, true, reachable};
}

std::vector<diagnostics::ProcessStatus> DiagnosticsService::probeProcesses() const {
    // The qualifier picks the free function; without it the name would find this member instead.
    return mevo::probeProcesses(shared_->options.procRoot);
}

std::vector<diagnostics::FileProbe> DiagnosticsService::probeFiles(const DiagnosticsRoots& roots) const {
    return shared_->prober.probeFiles(roots);
}

diagnostics::Report DiagnosticsService::run(const DiagnosticsRoots& roots, bool log) const {
    if (log) logInfo("DIAGNOSTICS probe started");
    // The internet probe may take its whole time-out; the local probes go on meanwhile.
    auto network = std::async(std::launch::async, [this] { return networkStatus(); });
    diagnostics::Report report;
    report.processes = probeProcesses();
    report.files = probeFiles(roots);
    // Waits for the network half and rethrows anything it threw. If a local probe throws first,
    // the future's destructor still waits for the task, so the captured `this` stays valid until
    // it ends.
    report.network = network.get();
    // Stamped after the last probe, so the report carries the time it was completed. The clock
    // must not be null.
    report.generatedAt = shared_->options.clock->now();
    if (log) {
        const auto running = std::count_if(report.processes.begin(), report.processes.end(),
                                           [](const diagnostics::ProcessStatus& p) { return p.isRunning; });
        const auto readable = std::count_if(report.files.begin(), report.files.end(),
                                            [](const diagnostics::FileProbe& f) { return f.accessible; });
        logInfo(std::string("DIAGNOSTICS probe complete \u2014 network ") + (report.network.isConnected ? "up" : "down") +
                ", " + std::to_string(running) + "/" + std::to_string(report.processes.size()) + " apps running, " +
                std::to_string(readable) + "/" + std::to_string(report.files.size()) + " paths readable");
    }
    return report;
}

// `done` runs on the detached thread, so a caller that needs another thread must hand the report
// over itself. An empty `done` is allowed: the run and its log lines still happen.
void DiagnosticsService::start(DiagnosticsRoots roots, bool log, std::function<void(diagnostics::Report)> done) const {
    // A copy of the service rides with the thread, so nothing it touches goes before it ends.
    std::thread([service = *this, roots = std::move(roots), log, done = std::move(done)] {
        auto report = service.run(roots, log);
        if (done) done(std::move(report));
    }).detach();
}

std::string reportText(const diagnostics::Report& report) {
    const auto& dates = logTimestampFormatter();
    std::string text = std::string(kProductName) + " \u2014 Service Diagnostics\n";
    text += "Generated: " + dates.format(report.generatedAt) + "\n\n";
    text += "NETWORK\n";
    text += "  Interface: " + std::string(diagnostics::networkInterfaceName(report.network.interface)) + "\n";
    text += std::string("  Link: ") + (report.network.isConnected ? "connected" : "down") + "\n";
    text += std::string("  Internet reachable: ") + (report.network.internetReachable ? "yes" : "no") + "\n\n";
    text += "APPLICATIONS\n";
    for (const auto& process : report.processes) {
        text += "  " + process.displayName + ": " + (process.isRunning ? "running" : "not running");
        // The launch date is shown only inside the pid's brackets, so a process with a date but no
        // pid shows neither.
        if (process.pid) {
            text += " (pid " + std::to_string(*process.pid);
            if (process.launchDate) text += ", since " + dates.format(*process.launchDate);
            text += ")";
        }
        text += "\n";
    }
    text += "\nFILE ACCESS";
    for (const auto& probe : report.files) {
        // Both marks are padded to three characters so the labels line up. Each entry begins with
        // its line feed, which leaves none after the last one.
        text += std::string("\n  [") + (probe.accessible ? "OK " : "XX ") + "] " + probe.label;
        text += "\n        " + probe.path;
        text += "\n        " + probe.detail;
    }
    return text;
}

}  // namespace mevo
