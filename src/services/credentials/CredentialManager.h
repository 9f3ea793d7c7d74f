#pragma once

#include <asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/CalendarDay.h"
#include "platform/Clock.h"
#include "platform/Lazy.h"
#include "services/credentials/CredentialScan.h"
#include "services/credentials/CredentialSchedule.h"
#include "services/credentials/CredentialSet.h"
#include "services/credentials/CredentialStoreWriter.h"
#include "services/credentials/GalleryConnectionTest.h"
#include "state/PropertyObservers.h"

namespace mevo {

class AppSettings;
class BackgroundExecutor;
class BookmarkService;
class MainLoop;
struct AppPaths;
namespace http {
class HttpClient;
}

// The one owner of the venue's credential sets and season schedules while the program runs:
// loads them at creation, changes them for staff and from credentials files, stores every
// change, rescans on a timer and names the active set. It belongs to the main loop: every
// operation and observer call runs there. The file work of a scan runs on a thread of the
// manager's own, and the connection test on the caller's worker. The cloud links never hold
// the manager: they read the active set with storedActiveSet (StoredCredentials.h).
class CredentialManager : public std::enable_shared_from_this<CredentialManager> {
public:
    using LogSink = std::function<void(const std::string& level, const std::string& message)>;
    using AuditSink = std::function<void(const std::string& event, const std::string& message)>;
    using DesktopProvider = std::function<std::optional<std::filesystem::path>()>;
    using DesktopCleanup = std::function<void(const std::filesystem::path&)>;

    enum Property { currentSetsProperty, schedulesProperty, selectedPipelineProperty };

    static constexpr std::chrono::seconds kRescanInterval{3600};
    static constexpr std::chrono::seconds kRescanIntervalWithoutSets{30};

    static std::shared_ptr<CredentialManager> create(std::shared_ptr<AppSettings> settings, MainLoop& mainLoop,
                                                     GalleryFetcher fetcher,
                                                     std::shared_ptr<const Clock> clock = systemClock());
    ~CredentialManager();
    CredentialManager(const CredentialManager&) = delete;
    CredentialManager& operator=(const CredentialManager&) = delete;

    // Sends through the program's one HTTP client.
    static GalleryFetcher defaultFetcher(std::shared_ptr<http::HttpClient> client);
    // Documents, Documents/Credentials and the shared Corvanta tree below the home folder.
    static std::vector<CredentialScanLocation> defaultScanLocations(const AppPaths& paths);
    // The Desktop a scan lists when no provider is installed.
    static std::filesystem::path defaultDesktopURL(const AppPaths& paths);
    // The program's provider: the folder staff granted as the Desktop when it resolved at
    // start-up, else the XDG Desktop folder when it exists, else none.
    static DesktopProvider desktopFolderProvider(std::shared_ptr<BookmarkService> bookmarks, AppPaths paths);

    // State. Assigning the sets stores nothing; assigning the schedules or the selected
    // pipeline stores them at once.
    const std::vector<CredentialSet>& currentSets() const { return currentSets_; }
    void setCurrentSets(std::vector<CredentialSet> sets);
    const std::vector<CredentialSchedule>& schedules() const { return schedules_; }
    void setSchedules(std::vector<CredentialSchedule> schedules);
    const std::string& selectedPipeline() const { return selectedPipeline_; }
    void setSelectedPipeline(std::string pipeline);
    const std::map<std::string, std::string>& pipelineSelections() const { return pipelineSelections_; }
    const std::map<std::string, double>& importTimestamps() const { return importTimestamps_; }
    [[nodiscard]] Subscription observe(Property property, std::function<void()> observer);

    // Staff's edits.
    void saveSet(CredentialSet set);
    void deleteSet(const std::string& name);
    void setPipeline(const std::string& pipelineId, const std::string& setName);
    void addSchedule(CredentialSchedule schedule);
    void deleteSchedule(const std::string& scheduleId);

    // The active set: the top-ranked schedule's set, else the first set.
    std::optional<CredentialSet> activeSet(Clock::TimePoint time) const;
    std::optional<std::pair<std::string, std::string>> activeCredentials(Clock::TimePoint time) const;
    std::optional<std::string> scheduledSetName(Clock::TimePoint time) const;

    // Scans the folders for credentials files and merges what they give; `force` parses
    // every file whatever its time. One scan runs at a time: one asked for meanwhile runs
    // after it. `done` hears on the main loop how many files were parsed into sets.
    void scan(bool force, std::function<void(int parsed)> done = {});
    // Scans and arms the one-shot rescan timer (30 s while there is no set, else an hour);
    // calling it again keeps one timer.
    void start();
    void stop();
    bool isRunning() const { return running_; }
    // The timer's action: an unforced scan, then the timer armed again.
    void rescanTick();
    // How long the armed timer was set for; none while it is not armed.
    std::optional<std::chrono::seconds> armedInterval() const { return armedInterval_; }

    // Blocks on the network: call it from a worker, never the main loop.
    GalleryTestResult testConnection(const std::string& account, const std::string& location) const;

    // To the installed log sink, else "[LEVEL] message" on standard output.
    void log(const std::string& level, const std::string& message) const;

    // Hooks, installed after creation on the main loop. `auditLogger` may also be called
    // by a connection test on its worker.
    LogSink logger;
    AuditSink auditLogger;
    DesktopProvider desktopURLProvider;
    DesktopCleanup desktopURLCleanup;
    std::vector<CredentialScanLocation> additionalScanLocations;
    // Where activeSet judges schedule windows: detected at the first judgement, so a venue
    // without schedules never loads the zone data.
    Lazy<std::string> locationTimezone{currentTimeZoneId};
    std::chrono::milliseconds connectionTestTimeout = std::chrono::seconds(15);
    // Waits until every change so far is in the settings file (tests, benchmarks): changes
    // are written off the main loop, all of one operation or one scan in one write.
    void waitForWrites();
    // Files opened by the scans so far (benchmarks read it).
    std::size_t filesOpened() const { return filesOpened_; }

private:
    CredentialManager(std::shared_ptr<AppSettings> settings, MainLoop& mainLoop, GalleryFetcher fetcher,
                      std::shared_ptr<const Clock> clock);
    void load();
    const std::string& scheduleZone() const;
    void beginScan(bool force, std::vector<std::function<void(int)>> done);
    void applyScan(CredentialScanResult result, std::optional<std::filesystem::path> providedDesktop,
                   std::vector<std::function<void(int)>> done);
    void armRescanTimer();
    void saveSets();
    void saveSchedules();
    void saveImportTimestamps();
    void savePipelineSelections();
    void audit(const std::string& event, const std::string& message) const;

    const std::shared_ptr<AppSettings> settings_;
    MainLoop& mainLoop_;
    const GalleryFetcher fetcher_;
    const std::shared_ptr<const Clock> clock_;

    std::vector<CredentialSet> currentSets_;
    std::vector<CredentialSchedule> schedules_;
    std::string selectedPipeline_ = kPipelineRK7;
    std::map<std::string, std::string> pipelineSelections_;
    std::map<std::string, double> importTimestamps_;
    PropertyObservers observers_;

    asio::steady_timer timer_;
    bool running_ = false;
    std::optional<std::chrono::seconds> armedInterval_;

    bool scanning_ = false;
    std::optional<bool> pendingScan_;  // its force flag
    std::vector<std::function<void(int)>> pendingDone_;
    std::size_t filesOpened_ = 0;
    const std::shared_ptr<std::atomic<bool>> stopScanning_ = std::make_shared<std::atomic<bool>>(false);
    // Writes what was staged before it goes, after the scans have stopped.
    std::unique_ptr<CredentialStoreWriter> writer_;
    // Last: stopped first, so no file work outlives what it reports to.
    std::unique_ptr<BackgroundExecutor> scanThread_;
};

}  // namespace mevo
