/*
 * Stages the photo finder for screenshots by drawing a day of photos, storing contacts, print jobs
 * and view events for them, and showing the real view on top. The panes over that day share one
 * path: seed the data, build and show the view, then pump events until the thumbnails have loaded
 * or time runs out. Seeding happens once per process, so these panes share the same files and
 * records. The sheets are built straight from literal values and need none of that data.
 */
#include "PhotoFinderSamples.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>
#include <chrono>
#include <filesystem>

#include "models/KioskEvent.h"
#include "platform/LocaleFormat.h"
#include "server/ServiceSet.h"
#include "services/database/DatabaseService.h"
#include "services/images/ImageService.h"
#include "state/AppSettings.h"
#include "ui/photofinder/CodeSection.h"
#include "ui/photofinder/EmailEditorDialog.h"
#include "ui/photofinder/MovePhotosDialog.h"
#include "ui/photofinder/PhotoFinderSettingsPane.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/PhotoThumbnails.h"
#include "ui/photofinder/PhotoTiles.h"
#include "ui/photofinder/RenameCodeDialog.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {
namespace {

// One code's photos: they are taken a minute apart from hour:minute, so minute plus photos minus
// one has to stay below 60. CD34 starts at 9:40 with six photos and ends at 9:45.
struct SampleCode {
    const char* code;
    int hour;
    int minute;
    int photos;
    QColor tint;
};

// The photo counts add up to 15 (3 + 6 + 2 + 4), the number of thumbnails waitForDay() expects;
// change both together.
constexpr SampleCode kCodes[] = {
    {"AB12", 9, 5, 3, QColor(90, 150, 210)},    {"CD34", 9, 40, 6, QColor(220, 140, 90)},
    {"EF56", 10, 15, 2, QColor(120, 190, 130)}, {"GH78", 13, 30, 4, QColor(180, 120, 200)},
};

// A portrait-like picture: a graded backdrop and a figure, one tint per code.
void writePortrait(const std::filesystem::path& file, const QColor& tint, int variant) {
    QImage image(900, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient backdrop(0, 0, 0, 600);
    // Each variant is a little brighter, from 140 percent for the first photo to 190 percent for
    // the sixth, so photos of one code can be told apart.
    backdrop.setColorAt(0, tint.lighter(140 + variant * 10));
    backdrop.setColorAt(1, tint.darker(130));
    painter.fillRect(image.rect(), backdrop);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(245, 222, 200));
    // Head and body shift right by the same 60 pixels per variant and stay centred on each other:
    // the body starts at 220 and is 220 wide, which puts its middle at 330 too. At variant 5 the
    // body ends at x 740, still inside the 900 pixel picture.
    painter.drawEllipse(QPoint(330 + variant * 60, 220), 80, 95);
    painter.setBrush(tint.darker(170));
    // The body reaches y 620, past the picture's 600, so its lower rounded corners are mostly cut
    // off and it seems to run out of the frame.
    painter.drawRoundedRect(QRect(220 + variant * 60, 320, 220, 300), 60, 60);
    painter.end();
    std::filesystem::create_directories(file.parent_path());
    image.save(QString::fromStdString(file.string()), "JPG", 85);
}

// Written once per run, into today's folder as the image service names it.
void seedDay(const ServiceSet& services) {
    static bool seeded = false;
    if (seeded || !services.images) return;
    // Set before the work starts, so a later call never seeds twice. A call without an image
    // service returns earlier and leaves the flag clear for the next one.
    seeded = true;
    auto& images = *services.images;
    const auto now = std::chrono::system_clock::now();
    const std::string folder = LocaleDateFormatter(services.settings->imageDateFolderFormat()).format(now);
    const QDate today = QDate::currentDate();
    for (const auto& sample : kCodes) {
        for (int n = 0; n < sample.photos; ++n) {
            // File names count from 1 while n counts from 0, so AB12 gets AB12_1.jpg to
            // AB12_3.jpg.
            const auto file = images.imagesFolder() / folder / (std::string(sample.code) + "_" + std::to_string(n + 1) + ".jpg");
            writePortrait(file, sample.tint, n);
            const QDateTime taken(today, QTime(sample.hour, sample.minute + n));
            // The file's modification time is set to the sample's time of day; otherwise all
            // photos would carry the moment of seeding. The time goes through the system clock
            // because the file clock may count from a different epoch.
            std::filesystem::last_write_time(
                file, std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(
                          std::chrono::milliseconds(taken.toMSecsSinceEpoch()))));
        }
    }
    // Runs after the loop so that the files and their times are in place before they are indexed
    // and searched.
    images.buildIndex();
    const auto hero = images.search("CD34", ImageSearchScope::all, false).results;
    // Picks the second result as the hero, hence the check for at least two.
    if (hero.size() > 1) images.setHeroOverride("cd34", hero[1].id);
    (void)services.settings->setPhotoFinderShowViewed(true);
    if (services.database) {
        auto& database = *services.database;
        (void)database.insertContact("CD34", std::string("maria.lopez@example.com"), std::nullopt, std::nullopt,
                                     std::nullopt, std::string("K1"));
        (void)database.insertContact("AB12", std::string("jo@example.org"), std::nullopt, std::nullopt, std::nullopt,
                                     std::string("K2"));
        // The path relative to the images folder of the first CD34 photo written above; the three
        // jobs below share it.
        const std::string image = folder + "/CD34_1.jpg";
        database.recordLocalJob("S-1", "CD34", std::string("K1"), "P-4x6", "4x6", "4x6.xml", image);
        database.recordLocalJob("S-2", "CD34", std::string("K1"), "P-5x7", "5x7", "5x7.xml", image);
        database.recordLocalJob("S-3", "CD34", std::string("K1"), "P-MAG", "", "mag.xml", image);
        // Three view events give CD34 a view count to show.
        for (int n = 0; n < 3; ++n) {
            KioskEvent view;
            view.eventType = "image_view";
            view.code = "CD34";
            services.database->recordEvent(view);
        }
    }
}

// Waits for the scan and the thumbnails on screen, bounded.
void waitForDay(PhotoFinderView& view) {
    QElapsedTimer timer;
    timer.start();
    // Events have to be processed here, as the scan and thumbnail loads report back while the
    // caller is blocked in this loop. After six seconds the wait ends without an error and the
    // view is used as it stands.
    while (timer.elapsed() < 6000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Tiles ask at their own size: a grid's tiles load anew once it is expanded.
        if (!view.isScanning() && view.browse() && view.thumbnails().size() >= 15 && view.thumbnails().loading() == 0) break;
        QThread::msleep(5);
    }
}

// Seeding comes before the view is built so that its scan finds the photos, and the view is sized
// and shown before the wait because the tiles on screen are what ask for thumbnails.
std::unique_ptr<PhotoFinderView> dayPane(DesktopShell& shell) {
    const auto context = PaneContext::from(shell.context());
    seedDay(context.services);
    auto view = std::make_unique<PhotoFinderView>(context);
    view->resize(1100, 760);
    view->show();
    waitForDay(*view);
    return view;
}

}  // namespace

std::unique_ptr<QWidget> photoFinderPane(DesktopShell& shell, QWidget*&) { return dayPane(shell); }

std::unique_ptr<QWidget> photoFinderExpanded(DesktopShell& shell, QWidget*&) {
    auto view = dayPane(shell);
    view->toggleExpanded("CD34");
    view->setThumbnailSize(170);
    // Expanding the code and changing the tile size both start new thumbnail loads, so the wait
    // from dayPane() is not enough.
    waitForDay(*view);
    return view;
}

std::unique_ptr<QWidget> photoFinderSelecting(DesktopShell& shell, QWidget*&) {
    auto view = dayPane(shell);
    view->setSelecting(true);
    for (const char* code : {"AB12", "CD34"}) {
        // A code whose section is not there is skipped; otherwise its first photo is selected.
        if (auto* section = view->section(code)) view->toggleSelection(section->group().images.front().id);
    }
    return view;
}

std::unique_ptr<QWidget> photoFinderDetails(DesktopShell& shell, QWidget*&) {
    const auto& settings = PaneContext::from(shell.context()).services.settings;
    (void)settings->setPhotoFinderShowEmail(true);
    (void)settings->setPhotoFinderShowPackages(true);
    // Both details are switched on before the pane is built and off again afterwards, because the
    // settings are shared and panes built later would otherwise start with them on.
    auto view = dayPane(shell);
    view->toggleEmailRevealed("AB12");
    (void)settings->setPhotoFinderShowEmail(false);
    (void)settings->setPhotoFinderShowPackages(false);
    return view;
}

std::unique_ptr<QWidget> renameCodeSheet(DesktopShell&, QWidget*&) {
    return std::make_unique<RenameCodeDialog>(QStringLiteral("CD34"), nullptr);
}

std::unique_ptr<QWidget> movePhotosSheet(DesktopShell&, QWidget*&) {
    return std::make_unique<MovePhotosDialog>(2, QStringList{"AB12", "CD34", "EF56", "GH78"}, QString(),
                                              QStringLiteral("CD34B"), nullptr);
}

std::unique_ptr<QWidget> emailEditorSheet(DesktopShell&, QWidget*&) {
    return std::make_unique<EmailEditorDialog>(QStringLiteral("CD34"), QStringLiteral("maria.lopez@example.com"), nullptr);
}

std::unique_ptr<QWidget> photoFinderSettingsPane(DesktopShell& shell, QWidget*&) {
    return std::make_unique<PhotoFinderSettingsPane>(PaneContext::from(shell.context()));
}

}  // namespace mevo::screenshots
