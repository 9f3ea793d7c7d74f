#include "app/Runtime.h"

#include <asio/post.hpp>
#include <csignal>
#include <string_view>
#include <utility>

#include "app/SingleInstance.h"
#include "platform/BackgroundExecutor.h"
#include "platform/InstanceChannel.h"
#include "platform/LinkOpener.h"
#include "platform/Log.h"
#include "platform/ThreadName.h"
#include "platform/Version.h"
#include "platform/http/HttpClient.h"
#include "platform/print/CupsPrintSystem.h"
#include "server/AuthenticationGate.h"
#include "server/KioskCommandCenter.h"
#include "server/http/HTTPServer.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"
#include "services/catalog/CatalogService.h"
#include "services/credentials/CredentialManager.h"
#include "services/database/DatabaseService.h"
#include "services/housekeeping/FolderSyncCoordinator.h"
#include "services/housekeeping/LaunchCleanup.h"
#include "services/housekeeping/NetworkShareService.h"
#include "services/images/ImageService.h"
#include "services/images/PhotoFileGuards.h"
#include "services/intake/JobIntake.h"
#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"
#include "services/ordersheets/OrderSheetService.h"
#include "services/remoteprint/RemotePrintService.h"
#include "services/receipts/ReceiptService.h"
#include "services/registration/RegistrationBridge.h"
#include "services/cloud/ContactUploadService.h"
#include "services/cloud/EntitlementService.h"
#include "services/cloud/PhotoFindingForwarder.h"
#include "services/media/MediaLibraryService.h"
#include "services/themes/ThemeLaunch.h"
#include "services/themes/ThemeService.h"
#include "services/pairing/PairingCenter.h"
#include "services/payments/PaymentCenter.h"
#include "services/payments/PaymentProviders.h"
#include "services/payments/TillwaveBridge.h"
#include "services/payments/VendrelHandoff.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/BookmarkService.h"
#include "state/DisplayProvider.h"
#include "state/SecretStore.h"
#include "state/ServerActivity.h"
#include "state/WorkFolders.h"

namespace mevo {

using namespace http;

Runtime::Runtime(AppPaths paths, std::shared_ptr<const Clock> clock)
    : paths_(std::move(paths)),
      clock_(std::move(clock)),
      signals_(mainLoop_.context(), SIGINT, SIGTERM) {}

Runtime::~Runtime() {
    // Its thread posts to the main loop and reads nothing else: stopped before anything goes.
    instanceChannel_.reset();
    // Before the client and the server: its loop's transfer ends and its thread is joined.
    if (services_.remotePrint) services_.remotePrint->stop();
    // First: a handler or background task waiting on an outside service ends now, so neither
    // the server nor the executor below waits on a transfer.
    if (services_.httpClient) services_.httpClient->shutdown();
    if (services_.registration) services_.registration->stop();
    // Charges waiting on the point-of-sale service end now; their sessions stay pending.
    if (services_.paymentProviders) services_.paymentProviders->tillwave().shutdown();
    if (services_.folderSync) services_.folderSync->stop();  // a pass ends after its batch
    if (services_.contactUploads) services_.contactUploads->stop();
    if (services_.photoFinding) services_.photoFinding->stop();
    if (services_.entitlements) services_.entitlements->stop();
    server_.reset();  // closes connections and waits for running handlers
    // A clean stop keeps every kiosk mark; a kill loses at most one flush interval of them.
    if (services_.settings) services_.settings->flushSeenKiosks();
    if (services_.background) services_.background->stop();
    if (imageIndexBuild_.joinable()) imageIndexBuild_.join();
    Logger::shared().flush();
}

void Runtime::create() {
    HttpClientOptions httpOptions;
    httpOptions.isForbiddenThread = [loopThread = mainLoopThread_] {
        return loopThread->load() == std::this_thread::get_id();
    };
    services_.httpClient = std::make_shared<HttpClient>(std::move(httpOptions));
    services_.mainLoop = &mainLoop_;
    services_.appState = std::make_shared<AppState>(clock_);
    services_.appState->registerServices();
    services_.secrets = SecretStore::forThisMachine(paths_);
    services_.settings = AppSettings::open(paths_, clock_, services_.secrets);
    // Folders granted by staff win over the path settings, so they are resolved before any
    // service that works in them is created.
    services_.bookmarks = std::make_shared<BookmarkService>(std::shared_ptr<SettingsStore>(services_.settings, &services_.settings->store()));
    services_.bookmarks->resolveAll();
    openDatabase();
    if (services_.database) {
        services_.contactUploads = std::make_shared<ContactUploadService>(services_.settings, services_.database,
                                                                          services_.httpClient, clock_);
    }
    services_.photoFinding = std::make_shared<PhotoFindingForwarder>(services_.settings, services_.httpClient, clock_);
    services_.entitlements = std::make_shared<EntitlementService>(
        EntitlementService::standard(services_.settings, services_.httpClient, clock_));
    const auto folders = WorkFolders::resolve(*services_.settings, services_.bookmarks.get());
    services_.catalog = std::make_shared<CatalogService>(CatalogFolders::under(folders.base, folders.kiosk), clock_);
    services_.photoGuards = std::make_shared<PhotoFileGuards>();
    services_.images = std::make_shared<ImageService>(
        ImageServiceConfig::fromSettings(*services_.settings, services_.bookmarks.get()), clock_, nullptr,
        services_.photoGuards);
    createJobService(folders.base);
    createThemeService(folders.kiosk, folders.base);
    services_.mediaLibrary = std::make_shared<MediaLibraryService>(folders.kiosk, clock_);
    services_.background = std::make_shared<BackgroundExecutor>();
    services_.intake = std::make_shared<JobIntake>(services_.jobs, services_.images, services_.appState, mainLoop_,
                                                   services_.background,
                                                   ThemeStageServices{services_.themes, services_.settings, services_.catalog},
                                                   EntitlementStarts{{}, {}, services_.entitlements});
    RemotePrintWork remoteWork;
    remoteWork.database = services_.database;
    remoteWork.jobs = services_.jobs;
    remoteWork.bookmarks = services_.bookmarks;
    remoteWork.clock = clock_;
    services_.remotePrint = std::make_shared<RemotePrintService>(services_.httpClient, services_.appState, mainLoop_,
                                                                 services_.settings, RemotePrintTimeouts(),
                                                                 std::move(remoteWork));
    services_.printSystem = std::make_shared<CupsPrintSystem>();
    services_.orderSheets = std::make_shared<OrderSheetService>(
        services_.settings, services_.remotePrint, services_.printSystem,
        OrderSheetWork{services_.database, services_.bookmarks, clock_});
    services_.remotePrint->attachOrderSheets(services_.orderSheets);
    services_.receipts = std::make_shared<ReceiptService>(services_.settings, services_.printSystem);
    services_.commandCenter = KioskCommandCenter::create(mainLoop_.context().get_executor());
    createPaymentServices();
    services_.displays = std::make_shared<DisplayProvider>();
    services_.registration = std::make_shared<RegistrationBridge>(services_.httpClient, services_.settings);
    createCredentialManager();
    createFolderSync();
}

void Runtime::createCredentialManager() {
    auto manager = CredentialManager::create(services_.settings, mainLoop_,
                                             CredentialManager::defaultFetcher(services_.httpClient), clock_);
    manager->logger = [](const std::string& level, const std::string& message) {
        if (level == "error") {
            logError(message);
        } else {
            logInfo(message);
        }
    };
    manager->desktopURLProvider = CredentialManager::desktopFolderProvider(services_.bookmarks, paths_);
    services_.credentials = std::move(manager);
}

void Runtime::createPaymentServices() {
    services_.pairing = std::make_shared<PairingCenter>(services_.secrets);
    services_.payments = std::make_shared<PaymentCenter>(paths_.supportDirectory(), clock_);
    auto vendrel = std::make_shared<VendrelHandoff>(services_.payments, services_.secrets, services_.settings,
                                                    std::make_shared<SpawnLinkOpener>());
    auto tillwave = std::make_shared<TillwaveBridge>(services_.payments, services_.secrets, services_.settings,
                                                     services_.httpClient);
    services_.paymentProviders =
        std::make_shared<PaymentProviders>(services_.payments, services_.settings, std::move(vendrel), std::move(tillwave));
}

void Runtime::createFolderSync() {
    services_.shares = std::make_shared<NetworkShareService>(
        services_.settings, std::make_shared<DnsSdShareDiscovery>(avahiServiceDiscovery()), std::make_shared<GioShareMounter>());
    FolderSyncShares shares{&NetworkShareService::isMounted, [service = services_.shares] { return service->reconnectSource(); }};
    services_.folderSync = std::make_shared<FolderSyncCoordinator>(services_.settings, services_.bookmarks, services_.appState,
                                                                   &mainLoop_, std::move(shares));
}

routes::RouteContext Runtime::routeContext() { return routes::RouteContext(services_); }

void Runtime::createJobService(const std::filesystem::path& baseFolder) {
    ImageService* const images = services_.images.get();
    services_.jobs = std::make_shared<JobService>(
        JobFolders::under(baseFolder, images->imagesFolder()), services_.database,
        [images](const std::string& imageId) -> std::optional<std::string> {
            const auto info = images->imageInfo(imageId);
            if (!info) return std::nullopt;
            return info->relativePath;
        },
        services_.settings, JobStampGenerator::shared(), services_.photoGuards);
}

void Runtime::createThemeService(const std::filesystem::path& kioskFolder, const std::filesystem::path& baseFolder) {
    auto hook = activeThemeSettingHook(services_.settings, [catalog = services_.catalog] { catalog->invalidateCache(); });
    services_.themes = std::make_shared<ThemeService>(kioskFolder, baseFolder / "Graphics", std::move(hook), clock_);
}

// Off the main loop: the first load may copy an older library or move dropped folders.
void Runtime::loadThemes() {
    if (!services_.themes) return;
    services_.background->post("themes at launch", [themes = services_.themes, settings = services_.settings,
                                                    clock = clock_] { loadThemesAtLaunch(*themes, *settings, clock->now()); });
    scheduleThemeRescan();
}

// Folders dropped or removed by hand reach the index within a minute.
void Runtime::scheduleThemeRescan() {
    themeRescan_.expires_after(std::chrono::seconds(60));
    themeRescan_.async_wait([this](const std::error_code& error) {
        if (error) return;
        services_.background->post("themes rescan", [themes = services_.themes] {
            try {
                themes->reloadIndex();
            } catch (const std::exception&) {
                // Tried again at the next tick; the kiosk path loads on demand meanwhile.
            }
        });
        scheduleThemeRescan();
    });
}

void Runtime::openDatabase() {
    try {
        services_.database = std::make_shared<DatabaseService>(paths_);
    } catch (const std::exception& error) {
        logError("Failed to initialize database", error);
        services_.appState->setDatabaseFailed(true);
        services_.appState->recordError("database", error.what());
    }
}

void Runtime::run(std::function<void()> onSignal) {
    signals_.async_wait([this, onSignal = std::move(onSignal)](const std::error_code& error, int signalNumber) {
        if (error) return;
        logInfo("SERVER received signal " + std::to_string(signalNumber) + ", shutting down");
        if (onSignal) {
            onSignal();
        } else {
            stop();
        }
    });
    hangup_.start();
    // From here on the state belongs to the thread that runs the loop.
    if (services_.appState) services_.appState->adoptCurrentThread();
    nameThisThread("mevo-main");
    mainLoop_.post([this] { didFinishLaunching(); });
    mainLoopThread_->store(std::this_thread::get_id());
    mainLoop_.run();
    mainLoopThread_->store(std::thread::id());
    Logger::shared().flush();
}

void Runtime::stop() {
    // signal_set is not thread-safe: cancel it on the loop (a stopped loop drops this, and
    // the signal_set's destructor cancels it then).
    mainLoop_.post([this] { signals_.cancel(); });
    mainLoop_.stop();
}

void Runtime::didFinishLaunching() {
    logStartBanner();
    logInfo("SECRETS using " + services_.secrets->description());
    services_.settings->migrateSecretsAtLaunch();
    logInfo(std::string("SERVER ") + kProductName + " " + kVersion + " running");
    removeLaunchLeftovers();
    buildImageIndex();
    scheduleSeenKioskFlush();
    services_.credentials->start();
    loadThemes();
    if (services_.settings && services_.appState && services_.settings->autoStartOnLaunch()) startServer();
    // Payments still pending from before the restart: the provider is asked about them once.
    services_.background->post("payment recovery", [providers = services_.paymentProviders] { providers->recoverAtLaunch(); });
    notices_.launched();
    launched_ = true;
    for (const auto& link : std::exchange(heldLinks_, {})) handleLink(link);
}

void Runtime::adoptInstanceChannel(std::unique_ptr<InstanceChannel> channel) {
    instanceChannel_ = std::move(channel);
    if (!instanceChannel_) return;
    instanceChannel_->listen([this](std::string message) {
        post([this, message = std::move(message)] { handleInstanceMessage(message); });
    });
}

// Nothing of a message is logged: an unknown one may still carry a link with its token.
void Runtime::handleInstanceMessage(const std::string& message) {
    const auto parsed = parseInstanceMessage(message);
    switch (parsed.kind) {
        case InstanceMessage::Kind::openLink:
            handleLink(parsed.link);
            break;
        case InstanceMessage::Kind::front:
            if (bringToFront_) bringToFront_();
            break;
        case InstanceMessage::Kind::unknown:
            break;
    }
}

void Runtime::handleLink(const std::string& url) {
    // Enough for any real hand-off; a flood before launch ends is dropped, not kept.
    constexpr std::size_t kMostHeldLinks = 16;
    if (!launched_) {
        if (heldLinks_.size() < kMostHeldLinks) heldLinks_.push_back(url);
        return;
    }
    constexpr std::string_view kResultScheme = "kiosk-mevo:";
    if (!url.starts_with(kResultScheme) || !services_.paymentProviders) return;
    // The check reads the secret store and the settling writes the sessions file: off the
    // main loop, which never waits on either.
    services_.background->post("payment result", [providers = services_.paymentProviders, url] {
        providers->vendrel().handleVendrelCallback(url);
    });
}

void Runtime::scheduleSeenKioskFlush() {
    seenKioskFlush_.expires_after(AppSettings::kSeenKioskFlushInterval);
    seenKioskFlush_.async_wait([this](const std::error_code& error) {
        if (error) return;
        // The main loop keeps the time; the write itself never holds it up.
        services_.background->post("seen kiosks", [settings = services_.settings] { settings->flushSeenKiosks(); });
        scheduleSeenKioskFlush();
    });
}

// What writes cut short by a crash or a power cut left behind goes before any new work
// starts.
void Runtime::removeLaunchLeftovers() {
    LeftoverFolders folders;
    folders.ownFolders = {paths_.configFolder(), paths_.supportDirectory(), paths_.logDirectory()};
    if (services_.images) {
        folders.ownFolders.push_back(services_.images->cacheBase());
        folders.images = services_.images->imagesFolder();
    }
    if (services_.jobs) folders.jobsPending = services_.jobs->folders().jobsPending;
    if (services_.themes) folders.sharedFolders.push_back(services_.themes->themesFolder());
    if (services_.mediaLibrary) folders.sharedFolders.push_back(services_.mediaLibrary->libraryFolder());
    std::error_code noTemp;
    folders.temp = std::filesystem::temp_directory_path(noTemp);
    if (services_.remotePrint) {
        if (const auto remote = services_.remotePrint->folders(); remote.fulfillmentFromSetting) {
            folders.fulfillment = remote.fulfillment;
        }
    }
    removeLeftovers(folders, clock_->now());
}

void Runtime::startServer() {
    const auto& settings = *services_.settings;
    const std::int64_t port = settings.serverPort();

    HTTPServerOptions options;
    // Read once per start: a later change reaches the advertisement at the next start.
    options.bonjour = BonjourServiceInfo{settings.bonjourServiceName(),
                                         "_zema-kiosk._tcp",
                                         {{"version", kVersion},
                                          {"name", settings.locationName()},
                                          {"zemaVersion", settings.zemaVersion()}}};
    auto server = std::make_unique<HTTPServer>(std::move(options));

    // The server reports from its own threads; the state belongs to the main loop.
    const auto state = services_.appState;
    const auto clock = clock_;
    HTTPServerEvents events;
    events.ready = [this, state, clock](std::uint16_t readyPort) {
        notices_.listening(readyPort);
        post([state, clock, readyPort] {
            state->setIsRunning(true);
            state->setPort(readyPort);
            state->setStartTime(clock->now());
        });
    };
    events.failed = [this, state, failing = server.get()] {
        notices_.listenerFailed(failing->failureCause().value_or("unknown"), /*retrying=*/false);
        post([state] { state->setIsRunning(false); });
    };
    events.cancelled = [this, state] {
        notices_.serverStopped();
        post([state] { state->setIsRunning(false); });
    };
    // Per connection and per request: gathered and applied in batches, off the request path.
    const auto activity = ServerActivity::create(mainLoop_, state, clock);
    events.clientsChanged = [activity](std::size_t open) { activity->clientsChanged(open); };
    events.requestCompleted = [activity](const std::string& method, const std::string& path, int status, std::int64_t) {
        activity->requestCompleted(method, path, status);
    };
    server->setEvents(std::move(events));
    routes::registerRoutes(server->router(), routeContext());
    server->setGate([settings = services_.settings](const HTTPRequest& request, const std::optional<std::string>& remoteIP) {
        return gate::authorizeRequest(request, remoteIP, *settings);
    });

    try {
        server->start(port);
    } catch (const std::exception& error) {
        logError("SERVER could not start on port " + std::to_string(port), error);
        notices_.listenerFailed(error.what(), /*retrying=*/false);
        return;
    }
    server_ = std::move(server);
    if (services_.remotePrint && settings.remotePrintEnabled()) services_.remotePrint->start();
}

// The build walks the whole images folder, so it runs off the main loop; its figures come
// back to the main loop.
void Runtime::buildImageIndex() {
    if (!services_.images || imageIndexBuild_.joinable()) return;
    imageIndexBuild_ = std::thread([this] {
        nameThisThread("mevo-index");
        services_.images->buildIndex();
        const std::size_t count = services_.images->imageCount();
        const std::int64_t cacheBytes =
            directorySize(services_.images->cacheBase() / "thumbnails") + directorySize(services_.images->cacheBase() / "previews");
        mainLoop_.post([this, count, cacheBytes] {
            services_.appState->setImageCacheSizeBytes(cacheBytes);
            services_.appState->recordActivity("imageIndex", std::to_string(count) + " images");
        });
    });
}

}  // namespace mevo
