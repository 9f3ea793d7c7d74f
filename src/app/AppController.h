#pragma once

#include <asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/ImageIndexBuilds.h"
#include "app/SupervisorNotices.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "server/ServiceSet.h"
#include "services/pairing/PairingCenter.h"
#include "services/themes/ThemeStorage.h"

namespace mevo {

class Heartbeat;
class MainLoop;
class ServiceWatcher;
class SleepInhibitor;
struct WorkFolders;
namespace http {
class HTTPServer;
}  // namespace http

// What the desktop app lets the controller do with its windows. Each hook hands its work to
// the Qt thread itself; headless they are empty and their steps do nothing. The lockdown and
// the cursor hot key belong to later work, which fills their hooks.
struct AppWindowHooks {
    std::function<void(const std::string& windowId)> openWindow;
    std::function<void()> bringToFront;
    std::function<void()> hideWindows;  // menu-bar-only mode
    std::function<void(const std::string& displayName)> engageLockdown;
    std::function<void()> registerCursorHotKey;
};

// The controller's waits. Tests shorten them; the program keeps these.
struct AppControllerTiming {
    std::chrono::milliseconds listenerRestartDelay{3000};
    std::chrono::milliseconds watcherInterval{30000};
    std::chrono::milliseconds diagnosticsInterval{30000};
    std::chrono::milliseconds cloudLoopInterval{300000};  // contact uploads, entitlement resends
    std::chrono::milliseconds credentialsInterval{60000};
    std::chrono::milliseconds themeRescanInterval{60000};
    std::chrono::milliseconds windowOpenDelay{500};
    std::chrono::milliseconds lockdownDelay{600};
    std::chrono::milliseconds hideWindowsDelay{500};
};

// The one place that builds, starts, watches and restarts the services and the kiosk server,
// headless and in the desktop app alike. It belongs to the main loop: every operation but
// createServices() (before the loop runs) and shutdown() (after it stopped) runs there.
//
// Construction builds every service and starts nothing. didFinishLaunching() runs the launch
// sequence and ends with startServices(): the server, the heartbeat, folder sync, the
// service watcher and diagnostics. Slow work never runs on the main loop: disk and database
// work goes to the background executor, outbound work to the services' own threads, and
// each result is posted back.
class AppController {
public:
    using InhibitorFactory = std::function<std::unique_ptr<SleepInhibitor>()>;

    // `mainLoopThread` names the thread that runs the loop, for the HTTP client's guard.
    AppController(AppPaths paths, MainLoop& mainLoop, std::shared_ptr<const Clock> clock,
                  std::shared_ptr<std::atomic<std::thread::id>> mainLoopThread);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Builds every service, one helper each (nothing runs yet). Once, before the loop runs.
    void createServices();

    // Before launch: window hooks, the keep-awake lock's maker, the waits.
    void setWindowHooks(AppWindowHooks hooks) { hooks_ = std::move(hooks); }
    // Before createServices(): writes the settings file in place of the atomic write.
    void setSettingsFileWriter(SettingsStore::FileWriter writer) { settingsWriter_ = std::move(writer); }
    void setInhibitorFactory(InhibitorFactory factory) { makeInhibitor_ = std::move(factory); }
    void setTiming(AppControllerTiming timing) { timing_ = timing; }
    // Before createServices(): the pairing centre's clock and code bytes; the program's when null.
    void setPairingSources(std::shared_ptr<const SteadyClock> clock, PairingCenter::RandomBytes random) {
        pairingClock_ = std::move(clock);
        pairingRandom_ = std::move(random);
    }
    // Headless: "Dashboard: http://127.0.0.1:<port>/dashboard" on standard output once listening.
    void printDashboardLineWhenListening() { notices_.printDashboardLine(); }

    // The launch sequence, once, on the main loop.
    void didFinishLaunching();
    // The server when automatic start is on, the heartbeat, folder sync, the watcher and
    // diagnostics; once, at the end of the launch sequence.
    void startServices();

    // Does nothing while a server exists. Clears the operator's stop.
    void startServer();
    // Stops the server and remote-print polling and remembers that the operator stopped it:
    // until the next startServer, nothing starts either again on its own.
    void stopServer();
    // After a working folder changed: the folder-dependent services are replaced, the server
    // restarted when it ran.
    void reinitializeServices();
    // After the printing settings were saved: polling switched on starts its loop when the
    // server runs, the operator did not stop it and no loop runs. Main loop.
    void remotePrintSettingsChanged();

    // A link opened in the program. Held until launch has finished; then only "kiosk-mevo"
    // links (the scheme exactly) reach the payment application's answer handler and the rest
    // are dropped. A link is never logged (it carries the token).
    void handleLink(const std::string& url);
    // A second plain start of the program asks the running one to show itself.
    void bringToFront();

    // The active credential set into the settings; at launch and every minute.
    void applyActiveCredentials();
    // One diagnostics pass on a thread of its own, its report posted back; skipped while the
    // last one still runs.
    void refreshDiagnostics();
    // The log's day-file cap from its setting.
    void applyLogFileCap();

    // After the main loop stopped: every loop and thread ends, in dependency order.
    void shutdown();

    // Current services: the folder-dependent ones are replaced by reinitializeServices, and
    // whoever took an instance before keeps it. Read on the main loop.
    const ServiceSet& services() const { return services_; }
    const std::shared_ptr<const Clock>& clock() const { return clock_; }
    http::HTTPServer* server() const { return server_.get(); }
    ServiceWatcher* serviceWatcher() const { return watcher_.get(); }
    Heartbeat* heartbeat() const { return heartbeat_.get(); }
    bool userRequestedStop() const { return userRequestedStop_; }
    bool keepsMachineAwake() const;

    // What a server reports about its listener, tagged with the start it belongs to. Only the
    // latest start's reports change the state, so a stopped server's late words never undo
    // a newer one.
    enum class ServerReport { ready, failed, cancelled };
    std::uint64_t serverGeneration() const { return generation_; }
    void serverReported(std::uint64_t generation, ServerReport report, std::uint16_t port = 0);

    // "error" (exactly) as an ERROR line, any other level as an information line.
    static void routeLog(std::string_view level, const std::string& message);

private:
    // Construction, one helper per service.
    void createSettings();
    void openDatabase();
    void createCloudLinks();
    void createFolderServices(const WorkFolders& folders);
    void createCatalog(const WorkFolders& folders);
    void createImageService();
    void createJobService(const std::filesystem::path& baseFolder);
    void createThemeService(const std::filesystem::path& kioskFolder, const std::filesystem::path& baseFolder);
    // The room rules of theme artwork, read from the settings at every write.
    ThemeStorage themeStorage() const;
    void createJobIntake();
    void createRemotePrint();
    void createOrderSheets();
    void createPrinting();
    void createPaymentServices();
    void createCredentialManager();
    void createFolderSync();

    // Launch.
    void logConfiguration();
    void removeLaunchLeftovers();
    void startCloudLoops();
    void restorePrintCounts();
    void startCredentials();
    void loadThemes();
    void scheduleSeenKioskFlush();
    void recoverPayments();

    // Server.
    void buildImageIndex();
    void startRemotePrint();
    void listenerFailed();
    void retireServer();
    // Drops `object` on a thread of its own.
    void retire(std::shared_ptr<void> object);

    // Watcher, diagnostics, heartbeat.
    void startHeartbeat();
    void startServiceWatcher();
    void startDiagnostics();
    void scheduleAfterStart();
    void detachDiagnostics();

    void repeat(asio::steady_timer& timer, std::chrono::milliseconds interval, std::function<void()> tick);

    const AppPaths paths_;
    MainLoop& mainLoop_;
    const std::shared_ptr<const Clock> clock_;
    const std::shared_ptr<std::atomic<std::thread::id>> mainLoopThread_;
    AppWindowHooks hooks_;
    SettingsStore::FileWriter settingsWriter_;
    InhibitorFactory makeInhibitor_;
    AppControllerTiming timing_;
    std::shared_ptr<const SteadyClock> pairingClock_;
    PairingCenter::RandomBytes pairingRandom_;

    ServiceSet services_;
    std::unique_ptr<SleepInhibitor> inhibitor_;
    bool inhibitorFailureLogged_ = false;
    bool userRequestedStop_ = false;
    bool shutDown_ = false;
    bool launched_ = false;
    // What a supervising systemd and an admin at the terminal learn of launch and listener.
    SupervisorNotices notices_;
    std::vector<std::string> heldLinks_;  // opened before launch finished
    std::uint64_t generation_ = 0;
    std::shared_ptr<Heartbeat> heartbeat_;
    std::shared_ptr<ServiceWatcher> watcher_;
    bool diagnosticsStarted_ = false;
    struct DiagnosticsRelay;
    std::shared_ptr<DiagnosticsRelay> diagnosticsRelay_;
    ImageIndexBuilds indexBuilds_;
    // Stopped servers and replaced services, let go of off the main loop: destroying a server
    // waits for its running handlers (which may be waiting on the main loop), destroying a
    // service for its last step on an outside service. Joined at shutdown.
    struct Retiree {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Retiree> retirees_;

    asio::steady_timer listenerRestart_;
    asio::steady_timer contactLoop_;
    asio::steady_timer entitlementLoop_;
    asio::steady_timer credentialsTimer_;
    asio::steady_timer themeRescan_;
    asio::steady_timer seenKioskFlush_;
    asio::steady_timer diagnosticsTimer_;
    asio::steady_timer windowOpen_;
    asio::steady_timer afterStart_;
    // Last: destroyed first, while the state its events post to still exists.
    std::unique_ptr<http::HTTPServer> server_;
};

}  // namespace mevo
