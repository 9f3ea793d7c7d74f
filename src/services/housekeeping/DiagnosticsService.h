#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "models/DiagnosticsReport.h"
#include "platform/Clock.h"
#include "services/housekeeping/FileProbes.h"
#include "state/SettingsCatalogue.h"

namespace mevo {

class AppSettings;
namespace http {
class HttpClient;
}  // namespace http

inline constexpr const char* kDefaultInternetProbeURL = settings_catalogue::internetProbeURL.fallback;

struct DiagnosticsOptions {
    std::shared_ptr<http::HttpClient> client;
    std::string internetProbeURL = kDefaultInternetProbeURL;
    std::chrono::milliseconds internetProbeTimeout{5000};
    std::filesystem::path procRoot = "/proc";
    std::filesystem::path sysRoot = "/sys";
    FileProber::Open openFile;  // the system's open(2) when empty
    std::shared_ptr<const Clock> clock = systemClock();

    // The setting internetProbeURL (the default when unset or empty) and the rest as above.
    static DiagnosticsOptions fromSettings(const AppSettings& settings, std::shared_ptr<http::HttpClient> client);
};

// One snapshot of what the server depends on but does not control: the network link and
// the internet, the two sibling applications' processes, and five of their files and
// folders. Holds nothing between runs.
class DiagnosticsService {
public:
    explicit DiagnosticsService(DiagnosticsOptions options);

    // Probes everything (the network alongside the processes and files) and returns the
    // report; with `log`, a line at the start and a summary line at the end. Blocks for up to
    // the internet probe's time-out, or as long as a hung share holds a file probe, so it
    // never runs on the main loop or the shared executor: start() gives it a thread.
    diagnostics::Report run(const DiagnosticsRoots& roots, bool log) const;

    // Runs run() on a thread of its own and hands the report to `done` there. Returns at
    // once. The thread is not waited for at shutdown (a probe of a hung share may take
    // minutes); it owns all it uses.
    void start(DiagnosticsRoots roots, bool log, std::function<void(diagnostics::Report)> done) const;

    diagnostics::NetworkStatus networkStatus() const;
    std::vector<diagnostics::ProcessStatus> probeProcesses() const;
    std::vector<diagnostics::FileProbe> probeFiles(const DiagnosticsRoots& roots) const;

private:
    struct Shared;
    std::shared_ptr<const Shared> shared_;
};

// The report as plain text for staff to copy: lines joined by line feeds, none at the end.
std::string reportText(const diagnostics::Report& report);

}  // namespace mevo
