#include "app/Runtime.h"

#include <asio/post.hpp>
#include <csignal>

#include "Version.h"
#include "services/catalog/CatalogService.h"
#include "services/database/DatabaseService.h"
#include "services/intake/JobIntake.h"
#include "services/jobs/JobService.h"
#include "services/jobs/JobStampGenerator.h"
#include "server/AuthenticationGate.h"
#include "server/HTTPServer.h"
#include "server/KioskCommandCenter.h"
#include "server/routes/BackgroundExecutor.h"
#include "server/routes/RouteContext.h"
#include "server/routes/RouteTable.h"
#include "services/images/ImageService.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/BookmarkService.h"
#include "state/DisplayProvider.h"
#include "state/Log.h"
#include "state/SecretStore.h"

namespace mevo {

Runtime::Runtime(AppPaths paths, std::shared_ptr<const Clock> clock)
    : paths_(std::move(paths)),
      clock_(std::move(clock)),
      signals_(mainLoop_.context(), SIGINT, SIGTERM) {}

Runtime::~Runtime() {
    server_.reset();  // closes connections and waits for running handlers
    if (background_) background_->stop();
    if (imageIndexBuild_.joinable()) imageIndexBuild_.join();
    Logger::shared().flush();
}

void Runtime::create() {
    appState_ = std::make_shared<AppState>(clock_);
    appState_->registerServices();
    secrets_ = SecretStore::forThisMachine(paths_);
    settings_ = AppSettings::open(paths_, clock_, secrets_);
    // Folders granted by staff win over the path settings, so they are resolved before any
    // service that works in them is created.
    bookmarks_ = std::make_unique<BookmarkService>(std::shared_ptr<SettingsStore>(settings_, &settings_->store()));
    bookmarks_->resolveAll();
    openDatabase();
    createCatalogService();
    auto imageConfig = ImageServiceConfig::fromSettings(*settings_);
    if (const auto folder = bookmarks_->imagesFolderURL()) imageConfig.imagesFolder = *folder;
    if (const auto base = bookmarks_->zemaBaseURL()) imageConfig.cacheBase = *base / ".cache";
    images_ = std::make_shared<ImageService>(std::move(imageConfig), clock_);
    createJobService();
    background_ = std::make_shared<routes::BackgroundExecutor>();
    intake_ = std::make_shared<JobIntake>(jobs_, images_, appState_, mainLoop_, background_);
    commandCenter_ = KioskCommandCenter::create(mainLoop_.context().get_executor());
    displays_ = std::make_shared<DisplayProvider>();
}

routes::RouteContext Runtime::routeContext() {
    routes::RouteContext context;
    context.catalog = catalog_;
    context.images = images_;
    context.jobs = jobs_;
    context.intake = intake_;
    context.database = database_;
    context.appState = appState_;
    context.mainLoop = &mainLoop_;
    context.settings = settings_;
    context.background = background_;
    context.commandCenter = commandCenter_;
    context.displays = displays_;
    return context;
}

// The base and kiosk folders resolve like the images folder: a granted folder wins over the
// path setting, which wins over the default.
void Runtime::createCatalogService() {
    const auto base = bookmarks_->zemaBaseURL().value_or(
        paths_.mapPlatformPath(settings_->text("zemaBasePath", paths_.defaultBaseFolder().string())));
    const auto kiosk = bookmarks_->kioskBaseURL().value_or(
        paths_.mapPlatformPath(settings_->text("kioskBasePath", paths_.defaultKioskFolder().string())));
    catalog_ = std::make_shared<CatalogService>(CatalogFolders::under(base, kiosk), clock_);
}

void Runtime::createJobService() {
    const auto base = bookmarks_->zemaBaseURL().value_or(
        paths_.mapPlatformPath(settings_->text("zemaBasePath", paths_.defaultBaseFolder().string())));
    ImageService* const images = images_.get();
    jobs_ = std::make_shared<JobService>(
        JobFolders::under(base, images->imagesFolder()), database_,
        [images](const std::string& imageId) -> std::optional<std::string> {
            const auto info = images->imageInfo(imageId);
            if (!info) return std::nullopt;
            return info->relativePath;
        },
        settings_, JobStampGenerator::shared());
}

void Runtime::openDatabase() {
    try {
        database_ = std::make_shared<DatabaseService>(paths_);
    } catch (const std::exception& error) {
        logError("Failed to initialize database", error);
        appState_->setDatabaseFailed(true);
        appState_->recordError("database", error.what());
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
    // From here on the state belongs to the thread that runs the loop.
    if (appState_) appState_->adoptCurrentThread();
    mainLoop_.post([this] { didFinishLaunching(); });
    mainLoop_.run();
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
    logInfo("SECRETS using " + secrets_->description());
    settings_->migrateSecretsAtLaunch();
    logInfo(std::string("SERVER ") + kProductName + " " + kVersion + " running");
    buildImageIndex();
    if (settings_ && appState_ && settings_->autoStartOnLaunch()) startServer();
}

void Runtime::startServer() {
    const auto& settings = *settings_;
    std::int64_t port = settings.integerPresence("serverPort", 8484);
    if (port < 1) port = 8484;

    HTTPServerOptions options;
    // Read once per start: a later change reaches the advertisement at the next start.
    options.bonjour = BonjourServiceInfo{settings.text("bonjourServiceName", kProductName),
                                         "_zema-kiosk._tcp",
                                         {{"version", kVersion},
                                          {"name", settings.text("locationName", "")},
                                          {"zemaVersion", settings.text("zemaVersion", "1.6.5")}}};
    auto server = std::make_unique<HTTPServer>(std::move(options));

    // The server reports from its own threads; the state belongs to the main loop.
    const auto state = appState_;
    const auto clock = clock_;
    HTTPServerEvents events;
    events.ready = [this, state, clock](std::uint16_t readyPort) {
        post([state, clock, readyPort] {
            state->setIsRunning(true);
            state->setPort(readyPort);
            state->setStartTime(clock->now());
        });
    };
    events.failed = [this, state] { post([state] { state->setIsRunning(false); }); };
    events.cancelled = [this, state] { post([state] { state->setIsRunning(false); }); };
    events.clientsChanged = [this, state](std::size_t open) {
        post([state, open] { state->setConnectedClients(static_cast<int>(open)); });
    };
    events.requestCompleted = [this, state](const std::string& method, const std::string& path, int status, std::int64_t) {
        post([state, method, path, status] { state->recordRequest(method, path, status); });
    };
    server->setEvents(std::move(events));
    routes::registerRoutes(server->router(), routeContext());
    server->setGate([settings = settings_](const HTTPRequest& request, const std::optional<std::string>& remoteIP) {
        return gate::authorizeRequest(request, remoteIP, *settings);
    });

    try {
        server->start(port);
    } catch (const std::exception& error) {
        logError("SERVER could not start on port " + std::to_string(port), error);
        return;
    }
    server_ = std::move(server);
}

// The build walks the whole images folder, so it runs off the main loop; its figures come
// back to the main loop.
void Runtime::buildImageIndex() {
    if (!images_ || imageIndexBuild_.joinable()) return;
    imageIndexBuild_ = std::thread([this] {
        images_->buildIndex();
        const std::size_t count = images_->imageCount();
        const std::int64_t cacheBytes =
            directorySize(images_->cacheBase() / "thumbnails") + directorySize(images_->cacheBase() / "previews");
        mainLoop_.post([this, count, cacheBytes] {
            appState_->setImageCacheSizeBytes(cacheBytes);
            appState_->recordActivity("imageIndex", std::to_string(count) + " images");
        });
    });
}

}  // namespace mevo
