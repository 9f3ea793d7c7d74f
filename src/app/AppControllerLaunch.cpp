#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/AppController.h"
#include "platform/BackgroundExecutor.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/Version.h"
#include "services/cloud/ContactUploadService.h"
#include "services/cloud/EntitlementService.h"
#include "services/credentials/CredentialManager.h"
#include "services/database/DatabaseService.h"
#include "services/housekeeping/LaunchCleanup.h"
#include "services/housekeeping/LocalNetworkPrompt.h"
#include "services/images/ImageService.h"
#include "services/jobs/JobService.h"
#include "services/media/KioskFolderImages.h"
#include "services/media/MediaLibraryService.h"
#include "services/payments/PaymentProviders.h"
#include "services/remoteprint/RemotePrintService.h"
#include "services/themes/ThemeLaunch.h"
#include "services/themes/ThemeService.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/SecretStore.h"
#include "state/SettingsCatalogue.h"

namespace mevo {

void AppController::repeat(asio::steady_timer& timer, std::chrono::milliseconds interval, std::function<void()> tick) {
    timer.expires_after(interval);
    timer.async_wait([this, &timer, interval, tick = std::move(tick)](const std::error_code& error) {
        if (error) return;
        tick();
        repeat(timer, interval, tick);
    });
}

void AppController::didFinishLaunching() {
    logStartBanner();
    logInfo("SECRETS using " + services_.secrets->description());
    logInfo(std::string("SERVER ") + kProductName + " " + kVersion + " running");
    // What writes cut short by a crash left behind goes before any new work starts.
    removeLaunchLeftovers();
    local_network::trigger();
    services_.settings->migrateSecretsAtLaunch();
    recoverPayments();
    logConfiguration();
    startCloudLoops();
    restorePrintCounts();
    scheduleSeenKioskFlush();
    startCredentials();
    loadThemes();
    if (hooks_.registerCursorHotKey) hooks_.registerCursorHotKey();
    windowOpen_.expires_after(timing_.windowOpenDelay);
    windowOpen_.async_wait([this](const std::error_code& error) {
        if (error) return;
        if (hooks_.openWindow) hooks_.openWindow("main");
        bringToFront();
    });
    startServices();
    notices_.launched();
    launched_ = true;
    for (const auto& link : std::exchange(heldLinks_, {})) handleLink(link);
}

void AppController::bringToFront() {
    if (hooks_.bringToFront) hooks_.bringToFront();
}

// Payments still pending from before the restart: the provider in force is asked once.
void AppController::recoverPayments() {
    services_.background->post("payment recovery",
                               [providers = services_.paymentProviders] { providers->recoverAtLaunch(); });
}

void AppController::logConfiguration() {
    const auto& settings = *services_.settings;
    logInfo("--- Configuration ---");
    logInfo("Zema Path: " + settings.zemaBasePath());
    logInfo("Images: " + settings.imagesFolderPath());
    logInfo("Port: " + std::to_string(settings.serverPort()));
    logInfo("Preview Max: " + std::to_string(settings.previewMaxWidth()) + "px");
    logInfo("Thumbnail Max: " + std::to_string(settings.thumbnailMaxWidth()) + "px");
    logInfo("Zema Version: " + settings.zemaVersion());
    logInfo("Photographer: " + settings.photographer());
    logInfo("Location: " + settings.locationName());
    logInfo("---------------------");
}

void AppController::removeLaunchLeftovers() {
    LeftoverFolders folders;
    folders.ownFolders = {paths_.configFolder(), paths_.supportDirectory(), paths_.logDirectory()};
    if (services_.images) {
        folders.ownFolders.push_back(services_.images->cacheBase());
        folders.images = services_.images->imagesFolder();
    }
    if (services_.jobs) folders.jobsPending = services_.jobs->folders().jobsPending;
    if (services_.themes) {
        folders.sharedFolders.push_back(services_.themes->themesFolder());
        folders.themeRoot = services_.themes->root();
    }
    if (services_.mediaLibrary) {
        folders.sharedFolders.push_back(services_.mediaLibrary->libraryFolder());
        // The Media Library pane's uploads land there; the library folder sits beside it in
        // the kiosk folder. Theme folders are covered through Themes.
        folders.sharedFolders.push_back(services_.mediaLibrary->libraryFolder().parent_path() /
                                        KioskFolderImages::kUncategorized);
    }
    std::error_code noTemp;
    folders.temp = std::filesystem::temp_directory_path(noTemp);
    if (services_.remotePrint) {
        if (const auto remote = services_.remotePrint->folders(); remote.fulfillmentFromSetting) {
            folders.fulfillment = remote.fulfillment;
        }
    }
    removeLeftovers(folders, clock_->now());
}

// Each pass runs on the service's own thread and keeps its own single flight: a tick that
// finds a pass running makes no second one.
void AppController::startCloudLoops() {
    if (auto uploads = services_.contactUploads) {
        uploads->uploadPending();
        repeat(contactLoop_, timing_.cloudLoopInterval, [uploads] { uploads->uploadPending(); });
    }
    if (auto entitlements = services_.entitlements) {
        entitlements->sendPending();
        repeat(entitlementLoop_, timing_.cloudLoopInterval, [entitlements] { entitlements->sendPending(); });
    }
}

// The integrity check reads the whole database, so it runs off the main loop; its verdict
// and today's counts come back to it. A failed check still restores the counts.
void AppController::restorePrintCounts() {
    const auto database = services_.database;
    if (!database) return;
    services_.background->post("integrity check", [database, state = services_.appState, &loop = mainLoop_] {
        const auto problem = database->integrityCheck();
        std::map<std::string, std::int64_t> counts;
        for (const auto& row : database->printsByKiosk()) {
            if (row.kiosk != "remote") counts[row.kiosk] = row.count;
        }
        loop.post([state, problem, counts = std::move(counts)] {
            if (problem) {
                state->setDatabaseFailed(true);
                state->recordError("database", "Integrity: " + *problem);
            }
            state->mergePrintCounts(counts);
        });
    });
}

void AppController::scheduleSeenKioskFlush() {
    // The main loop keeps the time; the write itself never holds it up.
    repeat(seenKioskFlush_, AppSettings::kSeenKioskFlushInterval, [this] {
        services_.background->post("seen kiosks", [settings = services_.settings] { settings->flushSeenKiosks(); });
    });
}

void AppController::startCredentials() {
    services_.credentials->start();
    services_.appState->recordActivity("credentials", std::string("Scanning"));
    logInfo("CREDENTIALS scanner started");
    applyActiveCredentials();
    repeat(credentialsTimer_, timing_.credentialsInterval, [this] { applyActiveCredentials(); });
}

// The set is read here, where the credentials manager lives; the settings are written off
// the main loop, which never waits for the disk, and only when the set brought a change.
void AppController::applyActiveCredentials() {
    const auto set = services_.credentials->activeSet(clock_->now());
    if (!set) return;
    namespace catalogue = settings_catalogue;
    std::map<std::string, nlohmann::json> values;
    if (auto account = set->activeAccount(); !account.empty()) values[catalogue::photographer.key] = account;
    if (auto location = set->activeLocation(); !location.empty()) {
        values[catalogue::locationId.key] = location;
        values[catalogue::eventCode.key] = location;
    }
    if (!set->name.empty()) values[catalogue::locationName.key] = set->name;
    values[catalogue::storeNumber.key] = set->storeNumber.value_or("");
    // Every minute: only a change is written and logged (memory reads, no disk).
    const auto& store = services_.settings->store();
    std::erase_if(values, [&](const auto& entry) { return store.get(entry.first) == entry.second; });
    if (values.empty()) return;
    services_.background->post("credentials", [settings = services_.settings, values = std::move(values)] {
        if (const auto failure = settings->store().setMany(values)) {
            logError("CREDENTIALS could not store the active set: " + *failure);
            return;
        }
        logInfo("CREDENTIALS \u2192 account: photographer=" + settings->photographer() +
                ", locationId=" + settings->locationId() + ", event=" + settings->eventCode());
    });
}

// Off the main loop: the first load may copy an older library or move dropped folders.
// Folders dropped or removed by hand reach the index within a minute.
void AppController::loadThemes() {
    if (!services_.themes) return;
    services_.background->post("themes at launch", [themes = services_.themes, settings = services_.settings,
                                                    clock = clock_] { loadThemesAtLaunch(*themes, *settings, clock->now()); });
    repeat(themeRescan_, timing_.themeRescanInterval, [this] {
        services_.background->post("themes rescan", [themes = services_.themes] {
            try {
                themes->reloadIndex();
            } catch (const std::exception&) {
                // Tried again at the next tick; the kiosk path loads on demand meanwhile.
            }
        });
    });
}

}  // namespace mevo
