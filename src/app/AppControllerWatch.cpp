/*
 * Starts the controller's background supervision: the heartbeat, a watcher that checks services
 * and restarts those it can, a recurring diagnostics pass, and the delayed window action after
 * launch. Heartbeat, watcher and diagnostics ignore a repeated start. The watcher's checks read
 * the controller's members at the time of each pass, so they see a server that was dropped or
 * replaced since. A diagnostics pass gives its report back to the main loop through a shared
 * relay, until detachDiagnostics() cuts it.
 */
#include <algorithm>
#include <mutex>

#include "app/AppController.h"
#include "platform/Log.h"
#include "platform/MachineSerial.h"
#include "platform/MainLoop.h"
#include "services/catalog/CatalogService.h"
#include "services/credentials/CredentialManager.h"
#include "services/housekeeping/DiagnosticsService.h"
#include "services/housekeeping/FolderSyncCoordinator.h"
#include "services/housekeeping/Heartbeat.h"
#include "services/housekeeping/HeartbeatSetup.h"
#include "services/housekeeping/ServiceWatcher.h"
#include "services/images/ImageService.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "state/AppState.h"

namespace mevo {

// Where a diagnostics pass, on a thread nobody waits for, hands its report: the main loop
// until shutdown, nothing after.
struct AppController::DiagnosticsRelay {
    // The report callback holds this from its null check through the post, so detachDiagnostics()
    // cannot return in between and leave the callback posting to a loop that is being torn down.
    std::mutex mutex;
    MainLoop* loop = nullptr;  // guarded by mutex
    std::shared_ptr<AppState> state;
    bool running = false;  // main loop only
};

void AppController::startHeartbeat() {
    if (heartbeat_) return;
    // The watcher's restart calls start() on this same object, so configuration and logger are set
    // only here.
    heartbeat_ = std::make_shared<Heartbeat>(heartbeatConfig(*services_.settings), services_.httpClient, clock_);
    heartbeat_->setLogger(&AppController::routeLog);
    heartbeat_->start(heartbeatStateProvider(mainLoop_, services_.appState, services_.settings,
                                             [] { return machineSerialNumber(); }));
    services_.appState->recordActivity("heartbeat", std::string("Started"));
    logInfo("HEARTBEAT service started (15m interval)");
}

// A restart answers whether it started anything; one that did nothing is neither counted
// nor logged. While the operator's stop holds, the watcher starts neither the server nor
// remote printing; staff's own restart from the status pane still does.
void AppController::startServiceWatcher() {
    if (watcher_) return;
    using Check = ServiceWatcher::ServiceCheck;
    // A check is a name, a test for being alive, and a restart that is told whether staff asked
    // for it. The lambdas hold a plain this, so the watcher must not run them once the controller
    // is gone.
    std::vector<Check> checks;
    // Alive from the start on, not only once the listener reports ready: the first pass runs
    // before that, and a server whose listener fails is dropped at once.
    checks.push_back(Check{"httpServer", [this] { return server_ != nullptr; },
                           [this](bool manual) {
                               if (server_ || (userRequestedStop_ && !manual)) return false;
                               startServer();
                               return true;
                           }});
    // Watched but not restarted: its restart answers false. A database that exists but is marked
    // failed counts as down.
    checks.push_back(Check{"database",
                           [this] { return services_.database && !services_.appState->databaseFailed(); },
                           [](bool) { return false; }});
    checks.push_back(Check{"heartbeat", [this] { return heartbeat_ && heartbeat_->isRunning(); },
                           [this](bool) {
                               // A heartbeat that was never created is not created here; an
                               // existing one is started again with a fresh state provider.
                               if (!heartbeat_) return false;
                               heartbeat_->start(heartbeatStateProvider(mainLoop_, services_.appState,
                                                                        services_.settings,
                                                                        [] { return machineSerialNumber(); }));
                               return true;
                           }});
    checks.push_back(Check{"credentials", [this] { return services_.credentials->isRunning(); },
                           [this](bool) {
                               services_.credentials->start();
                               return true;
                           }});
    checks.push_back(Check{"remotePrint",
                           [this] {
                               // Remote printing that is switched off counts as alive; switched
                               // on, only the error status counts as down.
                               return !services_.settings->remotePrintEnabled() ||
                                      services_.appState->remotePrintStatus() != RemotePrintStatus::error;
                           },
                           [this](bool manual) {
                               // The setting wins even over staff's restart, while the operator's
                               // stop holds back only the automatic one: with printing on, the
                               // stop set and manual true, both tests are false and start() runs.
                               if (!services_.settings->remotePrintEnabled() || (userRequestedStop_ && !manual)) {
                                   return false;
                               }
                               services_.remotePrint->start();
                               return true;
                           }});
    checks.push_back(Check{"imageIndex", [this] { return services_.images != nullptr; },
                           [this](bool) {
                               indexBuilds_.request(services_.images, {});
                               return true;
                           }});
    checks.push_back(Check{"catalog", [this] { return services_.catalog != nullptr; }, [](bool) { return false; }});
    checks.push_back(Check{"imageSync", [this] { return services_.folderSync->isAlive(); },
                           [this](bool) {
                               services_.folderSync->restart();
                               return true;
                           }});
    watcher_ = std::make_shared<ServiceWatcher>(mainLoop_.context(), services_.appState, services_.settings,
                                                std::move(checks), timing_.watcherInterval);
    watcher_->start();
}

void AppController::startDiagnostics() {
    if (diagnosticsStarted_) return;
    diagnosticsStarted_ = true;
    // Filled before the first pass: refreshDiagnostics() does nothing without a relay, and the
    // callback reads loop and state from it.
    diagnosticsRelay_ = std::make_shared<DiagnosticsRelay>();
    diagnosticsRelay_->loop = &mainLoop_;
    diagnosticsRelay_->state = services_.appState;
    refreshDiagnostics();
    repeat(diagnosticsTimer_, timing_.diagnosticsInterval, [this] { refreshDiagnostics(); });
}

void AppController::applyLogFileCap() {
    // Clamped before the cast: a negative setting such as -1 would otherwise wrap to
    // 18446744073709551615.
    Logger::shared().setDayFileCap(static_cast<std::uint64_t>(std::max<std::int64_t>(0, services_.settings->logDayFileMaxBytes())));
}

void AppController::refreshDiagnostics() {
    applyLogFileCap();  // a changed cap counts within one tick
    // The callback captures this shared copy and not the controller, so a pass that outlives the
    // controller still finds a relay to ask.
    const auto relay = diagnosticsRelay_;
    // A tick that finds a pass still running is skipped, so slow passes never overlap. The flag
    // needs no lock: it is set here and cleared in posted work, both on the main loop.
    if (!relay || relay->running) return;
    relay->running = true;
    const DiagnosticsService diagnostics(DiagnosticsOptions::fromSettings(*services_.settings, services_.httpClient));
    diagnostics.start(grantedDiagnosticsRoots(*services_.bookmarks, paths_), false,
                      [relay](diagnostics::Report report) {
                          std::lock_guard lock(relay->mutex);
                          if (!relay->loop) return;
                          // The posted work holds the relay, and through it the state, until it
                          // has run or been dropped.
                          relay->loop->post([relay, report = std::move(report)] {
                              relay->running = false;
                              relay->state->applyProcessStatus(report);
                          });
                      });
}

void AppController::detachDiagnostics() {
    if (!diagnosticsRelay_) return;
    // Waits for a callback that is posting at this moment. Once the pointer is cleared, later
    // reports are dropped; one posted earlier stays queued on the loop.
    std::lock_guard lock(diagnosticsRelay_->mutex);
    diagnosticsRelay_->loop = nullptr;
}

// The lockdown wins over menu-bar-only mode; both act on the main window, which has been
// asked to open by then.
void AppController::scheduleAfterStart() {
    const auto& settings = *services_.settings;
    if (settings.kioskLockdownEnabled()) {
        const std::string display = settings.preferredScreenName();
        logInfo("KIOSK LOCKDOWN scheduled" + (display.empty() ? std::string() : " on display " + display));
        // Both branches share one timer, and setting its expiry cancels a wait still pending,
        // whose handler then gets an error and does nothing. The hook is looked up when the timer
        // fires, not now.
        afterStart_.expires_after(timing_.lockdownDelay);
        afterStart_.async_wait([this, display](const std::error_code& error) {
            if (!error && hooks_.engageLockdown) hooks_.engageLockdown(display);
        });
    } else if (settings.hideWindowAfterStart()) {
        logInfo("Main window hidden (menu bar only mode)");
        afterStart_.expires_after(timing_.hideWindowsDelay);
        afterStart_.async_wait([this](const std::error_code& error) {
            if (!error && hooks_.hideWindows) hooks_.hideWindows();
        });
    }
}

}  // namespace mevo
