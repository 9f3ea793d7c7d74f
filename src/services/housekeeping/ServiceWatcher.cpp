/*
 * Runs a repeated pass over the service checks and handles restarts asked for by staff, all on the
 * main loop. Each pass compares a service's live answer with its stored row: activity and errors
 * are recorded when the two differ, while a restart is tried on every pass that finds the service
 * down. Timer handlers hold only a weak pointer, so a pending wait does not keep the watcher
 * alive.
 */
#include "services/housekeeping/ServiceWatcher.h"

#include <algorithm>

#include "platform/Log.h"
#include "state/AppSettings.h"
#include "state/AppState.h"

namespace mevo {

ServiceWatcher::ServiceWatcher(asio::io_context& mainLoop, std::shared_ptr<AppState> appState,
                               std::shared_ptr<const AppSettings> settings, std::vector<ServiceCheck> checks,
                               std::chrono::milliseconds interval, std::chrono::milliseconds manualFollowUp)
    : mainLoop_(mainLoop),
      appState_(std::move(appState)),
      settings_(std::move(settings)),
      checks_(std::move(checks)),
      interval_(interval),
      manualFollowUp_(manualFollowUp),
      timer_(mainLoop) {}

// The watcher must already be owned by a shared_ptr; otherwise weak_from_this is empty and the
// passes stop after the first.
void ServiceWatcher::start() {
    timer_.cancel();
    tick();
    scheduleNextPass();
    logInfo("SERVICE WATCHER started (" +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(interval_).count()) + "s interval)");
}

void ServiceWatcher::scheduleNextPass() {
    // Re-arming the one timer cancels the wait before it, so starting twice leaves one.
    timer_.expires_after(interval_);
    timer_.async_wait([weak = weak_from_this()](const std::error_code& error) {
        // A cancelled wait arrives here as an error; returning ends the old chain, so it does not
        // re-arm beside the new one.
        if (error) return;
        const auto watcher = weak.lock();
        if (!watcher) return;
        watcher->tick();
        // Re-armed after the pass, so the interval runs from its end and passes cannot overlap.
        watcher->scheduleNextPass();
    });
}

void ServiceWatcher::tick() {
    for (const auto& check : checks_) {
        const bool alive = check.isAlive();
        const auto* row = appState_->serviceStatus(check.id);
        // A missing row counts as not alive: a service first seen running is recorded as active,
        // and one that is down from the beginning gets a restart attempt but no "stopped" error.
        const bool wasAlive = row && row->isAlive;
        if (alive) {
            if (!wasAlive) {
                appState_->recordActivity(check.id);
                logInfo("WATCHDOG " + check.id + " is alive");
            }
            continue;
        }
        if (wasAlive) {
            appState_->recordError(check.id, "Service stopped unexpectedly");
            logError("WATCHDOG " + check.id + " is DOWN \u2014 attempting restart");
        }
        // With keepAlive off the rows are still kept current; only the restart is left out.
        if (!settings_->keepAlive()) continue;
        if (!check.restart(false)) continue;
        appState_->recordRestart(check.id);
        // Read again after recordRestart so that the log shows the new count.
        const auto* restarted = appState_->serviceStatus(check.id);
        logInfo("WATCHDOG restarted " + check.id + " (restart #" +
                std::to_string(restarted ? restarted->restartCount : 0) + ")");
    }
}

const ServiceWatcher::ServiceCheck* ServiceWatcher::find(const std::string& id) const {
    const auto it = std::find_if(checks_.begin(), checks_.end(), [&](const ServiceCheck& check) { return check.id == id; });
    return it == checks_.end() ? nullptr : &*it;
}

void ServiceWatcher::manualRestart(const std::string& id) {
    const auto* check = find(id);
    if (!check) return;
    if (check->restart(true)) {
        appState_->recordRestart(id);
        logInfo("WATCHDOG manual restart: " + id);
    }
    // The follow-up runs even when restart answered false, so a known service gets an outcome
    // either way.
    auto followUp = std::make_shared<asio::steady_timer>(mainLoop_, manualFollowUp_);
    // The handler holds its own timer, since destroying the timer would cancel the wait. The id is
    // copied and looked up again later, so no pointer is kept across the delay.
    followUp->async_wait([weak = weak_from_this(), id, followUp](const std::error_code& error) {
        if (error) return;
        const auto watcher = weak.lock();
        if (!watcher) return;
        const auto* check = watcher->find(id);
        if (!check) return;
        if (check->isAlive()) {
            watcher->appState_->recordActivity(id, std::string("Restarted successfully"));
        } else {
            watcher->appState_->recordError(id, std::string("Restart failed"));
        }
    });
}

}  // namespace mevo
