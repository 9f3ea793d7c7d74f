#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "services/housekeeping/FolderSyncService.h"

namespace mevo {

class AppSettings;
class AppState;
class BookmarkService;
class MainLoop;

// What the latest pass did, for the folder sync pane.
struct FolderSyncStatus {
    bool isSyncing = false;
    std::optional<Clock::TimePoint> lastRunAt;
    std::optional<SyncResult> lastResult;
    std::optional<std::string> lastError;
    std::optional<std::string> lastReconnectHost;  // kept until the next reconnect
    std::optional<std::string> lastSummary;

    bool operator==(const FolderSyncStatus&) const = default;
};

// How the coordinator reaches the source's share.
struct FolderSyncShares {
    std::function<bool(const std::filesystem::path&)> isMounted;  // unset: canListFolder
    // Asks for the share to be mounted again; the host it used, or none.
    std::function<std::optional<std::string>()> reconnect;
};

struct FolderSyncTiming {
    std::chrono::milliseconds reconnectSettle{3000};  // after asking for a mount, before looking again
    std::chrono::milliseconds disabledPoll{30000};    // between looks at the enable flag while off
};

// Keeps the images folder fed from the capture computer's share: one pass after another
// while folder sync is on, waiting between them by waitAfterPass, remounting the share
// when the source has gone, and publishing each outcome in `status`, the "imageSync" row
// and the log.
//
// The loop and every pass run on threads of their own; start, restart and syncNow return at
// once, so the main loop never waits on a copy or a mount. Row updates are posted to the
// main loop. Safe to use from any thread.
class FolderSyncCoordinator {
public:
    using StatusObserver = std::function<void(const FolderSyncStatus&)>;

    FolderSyncCoordinator(std::shared_ptr<AppSettings> settings, std::shared_ptr<BookmarkService> bookmarks,
                          std::weak_ptr<AppState> appState, MainLoop* mainLoop, FolderSyncShares shares,
                          FolderSyncService engine = FolderSyncService(), FolderSyncTiming timing = {},
                          std::shared_ptr<const Clock> clock = systemClock());
    // Stops every loop and pass and waits for them (a pass ends after its current batch).
    ~FolderSyncCoordinator();
    FolderSyncCoordinator(const FolderSyncCoordinator&) = delete;
    FolderSyncCoordinator& operator=(const FolderSyncCoordinator&) = delete;

    // Starts the loop unless one is there; logs "SYNC coordinator started" when it does.
    void start();
    // Stops the loop (its pass ends after the current batch and still records its result)
    // and starts a new one at once.
    void restart();
    // Stops every loop and pass and waits for them; start() may follow.
    void stop();
    // The service watcher's test: alive while folder sync is off, or while the loop runs.
    bool isAlive() const;

    // One pass now, also while folder sync is off; the future tells whether it succeeded.
    std::future<bool> syncNow();

    FolderSyncStatus status() const;
    // Called after each change of `status`, on the thread that made it.
    void setStatusObserver(StatusObserver observer);

    // Seconds to wait after a pass: `interval` is the stored setting (0 when absent).
    static std::chrono::seconds waitAfterPass(std::int64_t interval, bool succeeded);
    // "12 copied · 3 up to date": copied always, then removed, up to date and failed when
    // above 0.
    static std::string summaryText(const SyncResult& result);

    static constexpr std::int64_t kLongestInterval = 86400;
    static constexpr std::int64_t kErrorRetryCeiling = 15;

private:
    struct Worker {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void runLoop(std::stop_token stop);
    bool runOnce(bool manual, std::stop_token stop);
    void updateStatus(const std::function<void(FolderSyncStatus&)>& change);
    void reportRow(bool failed, const std::string& text);
    Worker launch(std::function<void(std::stop_token)> work);
    void reapFinished();  // with mutex_ held

    const std::shared_ptr<AppSettings> settings_;
    const std::shared_ptr<BookmarkService> bookmarks_;
    const std::weak_ptr<AppState> appState_;
    MainLoop* const mainLoop_;
    FolderSyncShares shares_;
    const FolderSyncService engine_;
    const FolderSyncTiming timing_;
    const std::shared_ptr<const Clock> clock_;

    mutable std::mutex statusMutex_;
    FolderSyncStatus status_;
    StatusObserver observer_;

    mutable std::mutex mutex_;
    std::optional<Worker> loop_;
    std::vector<Worker> others_;  // stopped loops and manual passes, joined when finished
};

}  // namespace mevo
