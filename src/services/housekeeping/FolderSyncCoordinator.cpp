/*
 * Keeps a destination folder in step with a source by running sync passes on background threads:
 * one repeating loop, plus a separate thread for each manual request. A pass finds its folders,
 * checks that the source can be reached, tries one reconnect if not, runs the engine and publishes
 * the outcome. Outcomes go two ways: to a status copy with an observer, and to the app state
 * through the main loop. `mutex_` guards the set of threads and `statusMutex_` the status and
 * observer. The threads use this object directly, so they must be joined before it goes.
 */
#include "services/housekeeping/FolderSyncCoordinator.h"

#include <algorithm>
#include <condition_variable>

#include "platform/Log.h"
#include "services/housekeeping/FolderSyncListing.h"
#include "platform/MainLoop.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/BookmarkService.h"
#include "state/WorkFolders.h"

namespace mevo {
namespace {

constexpr const char* kRowId = "imageSync";

// Sleeps on the steady clock; a stop request ends the wait early.
void waitFor(std::chrono::milliseconds duration, std::stop_token stop) {
    // The mutex and condition are local and nobody else signals them; they exist only because the
    // stop-aware wait needs them.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate is always false, so a spurious wake-up goes back to sleep and only the
    // time-out or a stop request ends the wait.
    wake.wait_for(lock, stop, duration, [] { return false; });
}

}  // namespace

FolderSyncCoordinator::FolderSyncCoordinator(std::shared_ptr<AppSettings> settings,
                                             std::shared_ptr<BookmarkService> bookmarks, std::weak_ptr<AppState> appState,
                                             MainLoop* mainLoop, FolderSyncShares shares, FolderSyncService engine,
                                             FolderSyncTiming timing, std::shared_ptr<const Clock> clock)
    : settings_(std::move(settings)),
      bookmarks_(std::move(bookmarks)),
      appState_(std::move(appState)),
      mainLoop_(mainLoop),
      shares_(std::move(shares)),
      engine_(std::move(engine)),
      timing_(timing),
      clock_(std::move(clock)) {
    if (!shares_.isMounted) shares_.isMounted = canListFolder;
}

// Joins the threads before any member they use is destroyed.
FolderSyncCoordinator::~FolderSyncCoordinator() { stop(); }

// Turns the configured interval into the pause before the next pass. Zero or less means no usable
// setting: 60 seconds after a success, the retry ceiling after a failure. From 1 to 10 the pause
// is 10 either way, so a setting of 3 cannot make the loop spin. Above that, a failure shortens a
// long interval to the ceiling but never lengthens a short one.
std::chrono::seconds FolderSyncCoordinator::waitAfterPass(std::int64_t interval, bool succeeded) {
    const std::int64_t n = std::min(interval, kLongestInterval);
    if (n <= 0) return std::chrono::seconds(succeeded ? 60 : kErrorRetryCeiling);
    if (n <= 10) return std::chrono::seconds(10);
    if (succeeded) return std::chrono::seconds(n);
    return std::chrono::seconds(std::min(n, kErrorRetryCeiling));
}

// Copied is shown even at zero, the other counts only when positive: 3 copied, 0 deleted, 12
// skipped and 1 failed give "3 copied · 12 up to date · 1 failed".
std::string FolderSyncCoordinator::summaryText(const SyncResult& result) {
    std::string text = std::to_string(result.copied) + " copied";
    const auto add = [&text](int count, const char* what) {
        if (count > 0) text += " \u00B7 " + std::to_string(count) + what;
    };
    add(result.deleted, " removed");
    add(result.skipped, " up to date");
    add(result.failed, " failed");
    return text;
}

FolderSyncCoordinator::Worker FolderSyncCoordinator::launch(std::function<void(std::stop_token)> work) {
    // Shared between the thread and its Worker, so the flag keeps its address when the Worker is
    // moved between containers.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([work = std::move(work), finished](std::stop_token stop) {
        work(stop);
        finished->store(true);
    });
    return {std::move(thread), std::move(finished)};
}

// Call with `mutex_` held. Erasing a Worker joins its thread, but the flag is set as the thread's
// last step, so the join hardly waits. Without this, finished manual syncs would pile up until
// stop().
void FolderSyncCoordinator::reapFinished() {
    std::erase_if(others_, [](const Worker& worker) { return worker.finished->load(); });
}

void FolderSyncCoordinator::start() {
    {
        std::lock_guard lock(mutex_);
        reapFinished();
        // A loop already held makes a second start() do nothing, so two calls never give two
        // loops.
        if (loop_) return;
        loop_ = launch([this](std::stop_token stop) { runLoop(stop); });
    }
    logInfo("SYNC coordinator started");
}

void FolderSyncCoordinator::restart() {
    {
        std::lock_guard lock(mutex_);
        if (loop_) {
            loop_->thread.request_stop();
            // The old loop is parked rather than joined, so restart() doesn't wait for a pass in
            // progress; that pass may still be winding down when the new loop begins. stop() or a
            // later reap joins it.
            others_.push_back(std::move(*loop_));
            loop_.reset();
        }
    }
    // Called after the lock is released, because start() takes `mutex_` itself.
    start();
}

// Takes the threads out under the lock but joins them outside it, so other callers of `mutex_`
// aren't held up by a long pass. Calling it again finds nothing to join.
void FolderSyncCoordinator::stop() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        if (loop_) workers.push_back(std::move(*loop_));
        loop_.reset();
        for (auto& worker : others_) workers.push_back(std::move(worker));
        others_.clear();
    }
    // Every thread is told to stop before the first join, so they wind down together instead of
    // one after another.
    for (auto& worker : workers) worker.thread.request_stop();
    workers.clear();  // joins
}

bool FolderSyncCoordinator::isAlive() const {
    // With syncing switched off an absent loop is no fault, so this reports alive.
    if (!settings_->folderSyncEnabled()) return true;
    std::lock_guard lock(mutex_);
    return loop_ && !loop_->thread.get_stop_token().stop_requested() && !loop_->finished->load();
}

// Starts a pass at once, whether or not the loop is running. The future gets the pass's result or
// its exception, and dropping it doesn't block, since the thread is owned by `others_`.
std::future<bool> FolderSyncCoordinator::syncNow() {
    // Held by shared_ptr because std::function needs a copyable callable and a promise can only be
    // moved.
    auto promise = std::make_shared<std::promise<bool>>();
    auto result = promise->get_future();
    std::lock_guard lock(mutex_);
    reapFinished();
    others_.push_back(launch([this, promise](std::stop_token stop) {
        try {
            promise->set_value(runOnce(true, stop));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    }));
    return result;
}

FolderSyncStatus FolderSyncCoordinator::status() const {
    std::lock_guard lock(statusMutex_);
    return status_;
}

void FolderSyncCoordinator::setStatusObserver(StatusObserver observer) {
    std::lock_guard lock(statusMutex_);
    observer_ = std::move(observer);
}

// Applies the change to a copy and publishes it only if something differs, so the observer hears
// of real changes alone. The observer is called after the lock is released, so it may call
// status() without deadlock; it runs on the thread that made the change.
void FolderSyncCoordinator::updateStatus(const std::function<void(FolderSyncStatus&)>& change) {
    StatusObserver observer;
    FolderSyncStatus changed;
    {
        std::lock_guard lock(statusMutex_);
        changed = status_;
        change(changed);
        if (changed == status_) return;
        status_ = changed;
        observer = observer_;
    }
    if (observer) observer(changed);
}

void FolderSyncCoordinator::reportRow(bool failed, const std::string& text) {
    if (!mainLoop_) return;
    // The app state is touched only on the main loop. The weak pointer lets a row posted during
    // shutdown be dropped instead of keeping the state alive.
    mainLoop_->post([state = appState_, failed, text] {
        const auto appState = state.lock();
        if (!appState) return;
        if (failed) {
            appState->recordError(kRowId, text);
        } else {
            appState->recordActivity(kRowId, text);
        }
    });
}

void FolderSyncCoordinator::runLoop(std::stop_token stop) {
    while (!stop.stop_requested()) {
        // Stands when syncing is off, so the loop keeps polling the setting and picks up a later
        // switch-on without a restart.
        std::chrono::milliseconds wait = timing_.disabledPoll;
        try {
            if (settings_->folderSyncEnabled()) {
                const bool succeeded = runOnce(false, stop);
                wait = waitAfterPass(settings_->folderSyncIntervalSeconds(), succeeded);
            }
        } catch (const std::exception& error) {
            // An exception costs one pass, not the loop: it is logged and the next try waits for
            // the retry ceiling.
            logError("SYNC pass failed", error);
            wait = std::chrono::seconds(kErrorRetryCeiling);
        }
        waitFor(wait, stop);
    }
}

bool FolderSyncCoordinator::runOnce(bool manual, std::stop_token stop) {
    // A timed pass checks the setting again and counts as a success when it is off; a manual one
    // goes ahead regardless.
    if (!manual && !settings_->folderSyncEnabled()) return true;

    // A folder granted through a bookmark wins over the typed path, which is used only when no
    // bookmark resolves.
    std::optional<std::filesystem::path> source = bookmarks_ ? bookmarks_->syncSourceURL() : std::nullopt;
    if (!source && !settings_->folderSyncSourcePath().empty()) {
        source = settings_->paths().mapPlatformPath(settings_->folderSyncSourcePath());
    }
    if (!source) {
        updateStatus([](FolderSyncStatus& status) { status.lastError = "Source or destination folder not set."; });
        reportRow(true, "Not configured");
        return false;
    }
    std::optional<std::filesystem::path> destination = bookmarks_ ? bookmarks_->syncDestURL() : std::nullopt;
    if (!destination && !settings_->folderSyncDestPath().empty()) {
        destination = settings_->paths().mapPlatformPath(settings_->folderSyncDestPath());
    }
    // A missing destination falls back to the images work folder, so only a missing source stops
    // the pass as not configured.
    if (!destination) destination = WorkFolders::resolve(*settings_, bookmarks_.get()).images;

    if (!shares_.isMounted(*source)) {
        const std::optional<std::string> host = shares_.reconnect ? shares_.reconnect() : std::nullopt;
        updateStatus([&host](FolderSyncStatus& status) { status.lastReconnectHost = host; });
        // Gives the share time to appear before the second and last look; a stop request cuts the
        // wait short.
        waitFor(timing_.reconnectSettle, stop);
        if (!shares_.isMounted(*source)) {
            updateStatus([&host](FolderSyncStatus& status) {
                status.lastError = host ? "Source unreachable \u2014 reconnecting to " + *host + "\u2026"
                                        : std::string("Source folder is unreachable.");
            });
            reportRow(true, "Source unreachable");
            return false;
        }
    }

    updateStatus([](FolderSyncStatus& status) { status.isSyncing = true; });
    reportRow(false, "Syncing\u2026");
    const SyncResult result =
        engine_.sync(*source, *destination, settings_->folderSyncMode(), settings_->folderSyncExtensionSet(), stop);
    const std::string summary = summaryText(result);
    updateStatus([&](FolderSyncStatus& status) {
        status.isSyncing = false;
        status.lastRunAt = clock_->now();
        status.lastResult = result;
        status.lastSummary = summary;
        // Keeps the first error only, and clears an earlier one when the pass had none.
        status.lastError = result.errors.empty() ? std::nullopt : std::optional<std::string>(result.errors.front());
    });
    // The source went away between the look and the listing: a failed pass, not an empty one.
    if (result.errors == std::vector<std::string>{FolderSyncService::unreachableText(*source)} && result.copied == 0) {
        reportRow(true, "Source unreachable");
        return false;
    }
    reportRow(false, summary);
    if (result.copied > 0 || result.deleted > 0 || result.failed > 0) logInfo("SYNC pass \u2014 " + summary);
    // Any copied file makes the pass a success: 1 copied with 5 failed keeps the normal interval,
    // while 0 copied with 2 failed returns false and is retried by the failure rule.
    return result.failed == 0 || result.copied > 0;
}

}  // namespace mevo
