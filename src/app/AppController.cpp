#include "app/AppController.h"

#include "platform/BackgroundExecutor.h"
#include "platform/LinkOpener.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/SleepInhibitor.h"
#include "platform/http/HttpClient.h"
#include "platform/print/CupsPrintSystem.h"
#include "server/KioskCommandCenter.h"
#include "server/http/HTTPServer.h"
#include "services/catalog/CatalogService.h"
#include "services/cloud/ContactUploadService.h"
#include "services/cloud/EntitlementService.h"
#include "services/cloud/PhotoFindingForwarder.h"
#include "services/credentials/CredentialManager.h"
#include "services/database/DatabaseService.h"
#include "services/housekeeping/FolderSyncCoordinator.h"
#include "services/housekeeping/Heartbeat.h"
#include "services/housekeeping/NetworkShareService.h"
#include "services/housekeeping/ServiceWatcher.h"
#include "services/images/ImageService.h"
#include "services/images/PhotoFileGuards.h"
#include "services/intake/JobIntake.h"
#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"
#include "services/media/MediaLibraryService.h"
#include "services/ordersheets/OrderSheetService.h"
#include "services/pairing/PairingCenter.h"
#include "services/payments/PaymentCenter.h"
#include "services/payments/PaymentProviders.h"
#include "services/payments/TillwaveBridge.h"
#include "services/payments/VendrelHandoff.h"
#include "services/receipts/ReceiptService.h"
#include "services/registration/RegistrationBridge.h"
#include "services/remoteprint/RemotePrintService.h"
#include "services/themes/ThemeLaunch.h"
#include "services/themes/ThemeService.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/BookmarkService.h"
#include "state/KioskFolderRule.h"
#include "state/DisplayProvider.h"
#include "state/SecretStore.h"
#include "state/WorkFolders.h"

namespace mevo {

using namespace http;

inline constexpr const char* kKeepAwakeReason = "Zema Kiosk Mevo is serving kiosks";

AppController::AppController(AppPaths paths, MainLoop& mainLoop, std::shared_ptr<const Clock> clock,
                             std::shared_ptr<std::atomic<std::thread::id>> mainLoopThread)
    : paths_(std::move(paths)),
      mainLoop_(mainLoop),
      clock_(std::move(clock)),
      mainLoopThread_(std::move(mainLoopThread)),
      makeInhibitor_([] { return makeLogindSleepInhibitor(kKeepAwakeReason); }),
      listenerRestart_(mainLoop.context()),
      contactLoop_(mainLoop.context()),
      entitlementLoop_(mainLoop.context()),
      credentialsTimer_(mainLoop.context()),
      themeRescan_(mainLoop.context()),
      seenKioskFlush_(mainLoop.context()),
      diagnosticsTimer_(mainLoop.context()),
      windowOpen_(mainLoop.context()),
      afterStart_(mainLoop.context()) {}

AppController::~AppController() { shutdown(); }

void AppController::routeLog(std::string_view level, const std::string& message) {
    if (level == "error") {
        logError(message);
    } else {
        logInfo(message);
    }
}

// The one list of what the process builds. A new service is one helper here; nothing it
// builds starts work until the launch sequence.
void AppController::createServices() {
    createSettings();
    openDatabase();
    createCloudLinks();
    createPrinting();
    createFolderServices(WorkFolders::resolve(*services_.settings, services_.bookmarks.get()));
    services_.commandCenter = KioskCommandCenter::create(mainLoop_.context().get_executor());
    services_.linkOpener = std::make_shared<SpawnLinkOpener>();
    createPaymentServices();
    services_.displays = std::make_shared<DisplayProvider>();
    services_.registration = std::make_shared<RegistrationBridge>(services_.httpClient, services_.settings);
    createCredentialManager();
    createFolderSync();
}

void AppController::createSettings() {
    HttpClientOptions httpOptions;
    httpOptions.isForbiddenThread = [loopThread = mainLoopThread_] {
        return loopThread->load() == std::this_thread::get_id();
    };
    services_.httpClient = std::make_shared<HttpClient>(std::move(httpOptions));
    services_.mainLoop = &mainLoop_;
    services_.appState = std::make_shared<AppState>(clock_);
    services_.appState->registerServices();
    services_.secrets = SecretStore::forThisMachine(paths_);
    services_.settings = AppSettings::open(paths_, clock_, services_.secrets, settingsWriter_);
    applyLogFileCap();
    // Folders granted by staff win over the path settings, so they are resolved before any
    // service that works in them is created.
    services_.bookmarks = std::make_shared<BookmarkService>(
        std::shared_ptr<SettingsStore>(services_.settings, &services_.settings->store()));
    services_.bookmarks->resolveAll();
    services_.background = std::make_shared<BackgroundExecutor>();
}

void AppController::openDatabase() {
    try {
        services_.database = std::make_shared<DatabaseService>(paths_);
        services_.appState->recordActivity("database", std::string("Initialized"));
    } catch (const std::exception& error) {
        logError("Failed to initialize database", error);
        services_.appState->setDatabaseFailed(true);
        services_.appState->recordError("database", error.what());
    }
}

void AppController::createCloudLinks() {
    if (services_.database) {
        services_.contactUploads = std::make_shared<ContactUploadService>(services_.settings, services_.database,
                                                                          services_.httpClient, clock_);
    }
    services_.photoFinding = std::make_shared<PhotoFindingForwarder>(services_.settings, services_.httpClient, clock_);
    services_.entitlements = std::make_shared<EntitlementService>(
        EntitlementService::standard(services_.settings, services_.httpClient, clock_));
}

// Everything that works in the base, kiosk or images folder: built at start and built anew,
// in this order, when a folder changes.
void AppController::createFolderServices(const WorkFolders& folders) {
    createCatalog(folders);
    if (!services_.photoGuards) services_.photoGuards = std::make_shared<PhotoFileGuards>();
    createImageService();
    createJobService(folders.base);
    createThemeService(folders.kiosk, folders.base);
    services_.mediaLibrary =
        std::make_shared<MediaLibraryService>(folders.kiosk, clock_, MediaLibraryService::FolderListing(), themeStorage());
    createJobIntake();
    createRemotePrint();
    createOrderSheets();
}

void AppController::createCatalog(const WorkFolders& folders) {
    services_.catalog =
        std::make_shared<CatalogService>(CatalogFolders::under(folders.base, folders.kiosk, programFolders(paths_)), clock_);
}

void AppController::createImageService() {
    auto config = ImageServiceConfig::fromSettings(*services_.settings, services_.bookmarks.get());
    config.derivedImageRoom = themeStorage();
    services_.images = std::make_shared<ImageService>(std::move(config), clock_, nullptr, services_.photoGuards);
}

void AppController::createJobService(const std::filesystem::path& baseFolder) {
    const std::weak_ptr<ImageService> weakImages = services_.images;
    services_.jobs = std::make_shared<JobService>(
        JobFolders::under(baseFolder, services_.images->imagesFolder()), services_.database,
        [weakImages](const std::string& imageId) -> std::optional<std::string> {
            const auto images = weakImages.lock();
            if (!images) return std::nullopt;
            const auto info = images->imageInfo(imageId);
            if (!info) return std::nullopt;
            return info->relativePath;
        },
        services_.settings, JobStampGenerator::shared(), services_.photoGuards);
}

void AppController::createThemeService(const std::filesystem::path& kioskFolder, const std::filesystem::path& baseFolder) {
    auto hook = activeThemeSettingHook(services_.settings, [catalog = services_.catalog] { catalog->invalidateCache(); });
    services_.themes =
        std::make_shared<ThemeService>(kioskFolder, baseFolder / "Graphics", std::move(hook), clock_, themeStorage());
}

ThemeStorage AppController::themeStorage() const {
    return ThemeStorage([settings = services_.settings] {
        return ThemeStorage::Limits{settings->themeStoreFreeSpaceFloorBytes(), settings->themeFolderMaxBytes()};
    });
}

void AppController::createJobIntake() {
    services_.intake = std::make_shared<JobIntake>(
        services_.jobs, services_.images, services_.appState, mainLoop_, services_.background,
        ThemeStageServices{services_.themes, services_.settings, services_.catalog},
        EntitlementStarts{{}, {}, services_.entitlements});
}

void AppController::createRemotePrint() {
    RemotePrintWork remoteWork;
    remoteWork.database = services_.database;
    remoteWork.jobs = services_.jobs;
    remoteWork.bookmarks = services_.bookmarks;
    remoteWork.clock = clock_;
    services_.remotePrint = std::make_shared<RemotePrintService>(services_.httpClient, services_.appState, mainLoop_,
                                                                 services_.settings, RemotePrintTimeouts(),
                                                                 std::move(remoteWork));
}

// Receipts and order sheets share the one print system.
void AppController::createPrinting() {
    services_.printSystem = std::make_shared<CupsPrintSystem>();
    services_.receipts = std::make_shared<ReceiptService>(services_.settings, services_.printSystem);
}

// Built with the remote-print service it hangs on; the old one's holds end with its stop,
// which never waits for a sheet in the making.
void AppController::createOrderSheets() {
    if (services_.orderSheets) services_.orderSheets->stop();
    services_.orderSheets = std::make_shared<OrderSheetService>(
        services_.settings, services_.remotePrint, services_.printSystem,
        OrderSheetWork{services_.database, services_.bookmarks, clock_});
    services_.remotePrint->attachOrderSheets(services_.orderSheets);
}

void AppController::createPaymentServices() {
    services_.pairing = std::make_shared<PairingCenter>(
        services_.secrets, pairingClock_ ? pairingClock_ : systemSteadyClock(), pairingRandom_);
    services_.payments = std::make_shared<PaymentCenter>(paths_.supportDirectory(), clock_);
    auto vendrel = std::make_shared<VendrelHandoff>(services_.payments, services_.secrets, services_.settings,
                                                    services_.linkOpener);
    auto tillwave = std::make_shared<TillwaveBridge>(services_.payments, services_.secrets, services_.settings,
                                                     services_.httpClient);
    services_.paymentProviders = std::make_shared<PaymentProviders>(services_.payments, services_.settings,
                                                                    std::move(vendrel), std::move(tillwave));
}

void AppController::createCredentialManager() {
    auto manager = CredentialManager::create(services_.settings, mainLoop_,
                                             CredentialManager::defaultFetcher(services_.httpClient), clock_);
    manager->logger = [](const std::string& level, const std::string& message) { routeLog(level, message); };
    manager->desktopURLProvider = CredentialManager::desktopFolderProvider(services_.bookmarks, paths_);
    services_.credentials = std::move(manager);
}

void AppController::createFolderSync() {
    services_.shares = std::make_shared<NetworkShareService>(
        services_.settings, std::make_shared<DnsSdShareDiscovery>(avahiServiceDiscovery()),
        std::make_shared<GioShareMounter>());
    FolderSyncShares shares{&NetworkShareService::isMounted,
                            [service = services_.shares] { return service->reconnectSource(); }};
    services_.folderSync = std::make_shared<FolderSyncCoordinator>(services_.settings, services_.bookmarks,
                                                                   services_.appState, &mainLoop_, std::move(shares));
}

// Order matters. First everything that starts outbound work is told to stop at its next step,
// so nothing starts a request once the client is gone; then the client's shutdown ends what is
// still in flight (none of it counted as a failure); only then is anything waited for.
void AppController::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    listenerRestart_.cancel();
    // Fires the tokens of its loop and of every poll-now, so its wait is for local steps.
    if (services_.remotePrint) services_.remotePrint->stop();
    if (services_.orderSheets) services_.orderSheets->stop();
    if (services_.contactUploads) services_.contactUploads->requestStop();
    if (services_.photoFinding) services_.photoFinding->requestStop();
    if (services_.entitlements) services_.entitlements->requestStop();
    if (heartbeat_) heartbeat_->stop();
    if (services_.registration) services_.registration->requestStop();
    // A handler or background task waiting on an outside service ends now.
    if (services_.httpClient) services_.httpClient->shutdown();
    if (services_.registration) services_.registration->stop();
    // Charges waiting on the point-of-sale service end now; their sessions stay pending.
    if (services_.paymentProviders) services_.paymentProviders->tillwave().shutdown();
    detachDiagnostics();
    if (services_.folderSync) services_.folderSync->stop();  // a pass ends after its batch
    if (services_.contactUploads) services_.contactUploads->stop();
    if (services_.photoFinding) services_.photoFinding->stop();
    if (services_.entitlements) services_.entitlements->stop();
    if (server_) {
        // The main loop has stopped, so the listener's own cancel report is never heard.
        server_.reset();  // closes connections and waits for running handlers
        notices_.serverStopped();
    }
    for (auto& retiree : retirees_) retiree.thread.join();
    retirees_.clear();
    // No request is left to submit a batch: the ones still queued are committed, then the
    // event writer ends, before the log's last flush.
    if (services_.database) services_.database->stopEventWrites();
    if (inhibitor_) inhibitor_->release();
    // A clean stop keeps every kiosk mark; a kill loses at most one flush interval of them.
    if (services_.settings) services_.settings->flushSeenKiosks();
    if (services_.background) services_.background->stop();
    indexBuilds_.join();
    heartbeat_.reset();
    Logger::shared().flush();
}

}  // namespace mevo
