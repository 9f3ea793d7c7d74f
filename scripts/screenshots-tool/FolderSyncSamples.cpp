/*
 * Runs one real sync pass over two sample photos and then shows the image sync pane with the
 * outcome. The order matters: the photos and the source bookmark come first, then the settings,
 * then the pass, and only afterwards the switch to mirror mode. The pane is built last and events
 * are run until it has loaded. The main loop, bookmark and sync services may each be absent, in
 * which case their step is skipped.
 */
#include "FolderSyncSamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/MainLoop.h"
#include "server/ServiceSet.h"
#include "services/housekeeping/FolderSyncCoordinator.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "ui/maintenance/FolderSyncSettingsPane.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {

namespace fs = std::filesystem;

namespace {

// Two photos old enough for the pass to take them.
fs::path sampleSource(const AppPaths& paths) {
    const fs::path source = paths.home / "CaptureShare" / "Photos";
    fs::create_directories(source);
    for (const char* name : {"IMG_0001.jpg", "IMG_0002.jpg"}) {
        // The temporary stream closes at the end of this statement, so the write time set next is
        // not changed by a late flush.
        std::ofstream(source / name) << "sample";
        // A new file carries the present time; five minutes back makes it look finished.
        fs::last_write_time(source / name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    }
    return source;
}

}  // namespace

std::unique_ptr<QWidget> folderSyncPaneWithSamples(const ViewContext& context) {
    const ServiceSet& services = *context.services;
    auto& settings = *services.settings;
    const fs::path source = sampleSource(settings.paths());
    if (services.mainLoop && services.bookmarks) {
        services.mainLoop->call([&] {
            // The bookmark is saved first, since resolving works from the stored one.
            services.bookmarks->saveBookmark(source, BookmarkService::kSyncSourceBookmark);
            services.bookmarks->resolveSyncSource();
        });
    }
    (void)settings.write(AppSettings::Batch()
                             .setFolderSyncEnabled(true)
                             .setFolderSyncSourcePath(source.string())
                             .setFolderSyncReconnectHost("192.168.1.50")
                             .setFolderSyncBonjourCachedHost("192.168.1.50")
                             .setFolderSyncIntervalSeconds(30)
                             .setFolderSyncUsername("capture"));
    // Waits at most ten seconds and ignores the outcome, so a slow pass does not hold up the pane
    // for longer.
    if (services.folderSync) (void)services.folderSync->syncNow().wait_for(std::chrono::seconds(10));
    // Mirror only once the pass is done: it would remove the other views' sample photos.
    (void)settings.setFolderSyncMode(FolderSyncMode::mirror);
    // Built after the mode is stored, so it loads with mirror already chosen.
    auto pane = std::make_unique<FolderSyncSettingsPane>(PaneContext::from(context));
    // Loading needs the event loop, so events are run until the pane reports that it is loaded or
    // five seconds have passed; it is returned in both cases.
    QElapsedTimer waited;
    waited.start();
    while (!pane->isLoaded() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pane;
}

}  // namespace mevo::screenshots
