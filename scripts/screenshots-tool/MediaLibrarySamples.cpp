/*
 * Builds two views of the artwork: the browser over the media library, and the pane over the theme
 * folders on disk. Each function first creates its sample pictures if they are missing, one
 * through a temporary folder that the library ingests, the other directly in the kiosk's theme
 * folder. Both views load in the background, so a shared wait keeps the event loop running until
 * they are ready. The wait is bounded, and the views are returned even if it runs out.
 */
#include "MediaLibrarySamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QThread>
#include <filesystem>

#include "server/ServiceSet.h"
#include "services/media/MediaLibraryService.h"
#include "state/WorkFolders.h"
#include "ui/pane/PaneContext.h"
#include "ui/themebuilder/MediaLibraryBrowser.h"
#include "ui/themebuilder/MediaLibraryPane.h"
#include "ui/themebuilder/ThemeBuilderViewModel.h"

namespace mevo::screenshots {
namespace {

namespace fs = std::filesystem;

// A picture with a diagonal gradient between two colours, like a designer's backdrop.
void writeSample(const fs::path& file, QSize size, QColor from, QColor to) {
    // Saving an image does not create folders, so the parent has to exist first.
    fs::create_directories(file.parent_path());
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    // A translucent white ring scaled to the picture: at 1920 by 1080 the line is 27 pixels wide
    // and the circle has a radius of 270 around (640, 540).
    painter.setPen(QPen(QColor(255, 255, 255, 160), size.height() / 40.0));
    painter.drawEllipse(QPoint(size.width() / 3, size.height() / 2), size.height() / 4, size.height() / 4);
    painter.end();
    image.save(QString::fromStdString(file.string()));
}

// Runs events until the condition holds or five seconds have passed, without telling the caller
// which. A condition that already holds costs no delay. The short sleep leaves time for worker
// threads.
void waitFor(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

}  // namespace

std::unique_ptr<QWidget> mediaLibraryBrowser(DesktopShell& shell, QWidget*&) {
    const auto& services = *shell.context().services;
    // Without a library or theme service there is nothing to show, and the caller gets null.
    if (!services.mediaLibrary || !services.themes) return nullptr;
    // Any asset in the library prevents the import, so repeated calls do not ingest the samples
    // twice.
    if (services.mediaLibrary->allAssets().empty()) {
        const fs::path samples = fs::temp_directory_path() / "mevo-screenshot-artwork";
        const QSize full(1920, 1080);
        writeSample(samples / "Winter" / "Kiosk_HomeScreen_FullBackground.png", full, {32, 76, 140}, {180, 220, 255});
        writeSample(samples / "Winter" / "Nav_Background_English.png", full, {20, 40, 90}, {90, 140, 220});
        writeSample(samples / "Winter" / "Nav_Background_Spanish.png", full, {20, 40, 90}, {140, 90, 220});
        writeSample(samples / "Winter" / "Kiosk_HomeScreen_EnterSecureCodeButton.png", {600, 160}, {250, 250, 255},
                    {170, 200, 240});
        // Has the same file name as a Winter picture, so the two sets need separate folders.
        writeSample(samples / "Summer Fair" / "Kiosk_HomeScreen_FullBackground.png", full, {250, 160, 40},
                    {255, 230, 120});
        writeSample(samples / "Summer Fair" / "Nav_Background_French.png", full, {230, 90, 60}, {255, 200, 90});
        services.mediaLibrary->ingestFolder(samples / "Winter");
        services.mediaLibrary->ingestFolder(samples / "Summer Fair");
        // Removed only after both folders have been ingested.
        fs::remove_all(samples);
    }
    // Created without an owner because the browser needs the model in its constructor; setParent
    // below then hands it over. As a child it is deleted after the browser's own destructor has
    // run, so the browser's reference stays valid until then.
    auto* model = new ThemeBuilderViewModel(services.themes, services.catalog, services.mediaLibrary,
                                            *shell.context().tasks);
    auto browser = std::make_unique<MediaLibraryBrowser>(*model, *shell.context().tasks, *shell.context().dialogs);
    model->setParent(browser.get());
    model->reloadLibrary();
    // Returning earlier could show a browser whose assets are still being loaded.
    waitFor([&] { return !model->isWorking(); });
    return browser;
}

std::unique_ptr<QWidget> mediaLibraryPane(DesktopShell& shell, QWidget*&) {
    const auto& services = *shell.context().services;
    const fs::path kiosk = WorkFolders::resolve(*services.settings, services.bookmarks.get()).kiosk;
    const fs::path theme = kiosk / "Themes" / "Harvest Festival";
    // The theme folder itself is the mark of an earlier run and is not filled again once it
    // exists.
    if (!fs::exists(theme)) {
        const QColor tones[][2] = {{{120, 60, 20}, {240, 170, 60}}, {{40, 90, 40}, {170, 210, 110}},
                                   {{90, 30, 60}, {230, 120, 150}}, {{20, 60, 100}, {120, 190, 230}},
                                   {{70, 70, 70}, {210, 210, 200}}};
        const char* names[] = {"Kiosk_HomeScreen_FullBackground.png", "Nav_Background_English.jpg",
                               "Nav_Background_Spanish.jpg", "banner-autumn-wide-format.png", "pumpkins.png"};
        // Names and tones are paired by index, so both arrays need five entries. The file suffix
        // decides whether a picture is written as PNG or JPEG.
        for (int i = 0; i < 5; ++i) writeSample(theme / names[i], {1280, 800}, tones[i][0], tones[i][1]);
    }
    auto pane = std::make_unique<MediaLibraryPane>(kiosk, true, PaneContext::from(shell.context()));
    pane->resize(900, 560);
    pane->show();
    auto* folders = pane->findChild<QListView*>("mediaFolderList");
    // The folder list fills through the event loop; more than one row means that entries beyond
    // the first have arrived.
    waitFor([&] { return folders->model()->rowCount() > 1; });
    // The row is found by its text, as its position depends on the other folders present. If the
    // name is not in the list, the selection stays as it was.
    for (int row = 0; row < folders->model()->rowCount(); ++row) {
        const QModelIndex index = folders->model()->index(row, 0);
        if (index.data().toString() == "Harvest Festival") {
            // Makes the row both the current one and the only one selected.
            folders->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        }
    }
    return pane;
}

}  // namespace mevo::screenshots
