#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "ui/photofinder/CodeSection.h"
#include "ui/photofinder/DayColumn.h"
#include "ui/photofinder/PhotoFinderFixture.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/PhotoThumbnails.h"
#include "ui/photofinder/PhotoTiles.h"

namespace mevo {
namespace photo_finder_day_test {

using testing::processEventsUntil;

class PhotoFinderDayTest : public testing::PhotoFinderFixture {
protected:
    static QScrollBar& scroll(const PhotoFinderView& view) {
        return *view.findChild<QScrollArea*>("groupsPage")->verticalScrollBar();
    }
    // Where a section stands on the screen of the day's column.
    static int screenY(const PhotoFinderView& view, QWidget& section) {
        return section.mapTo(view.findChild<QScrollArea*>("groupsPage")->viewport(), QPoint()).y();
    }
    static std::string code(int n) { return "C" + std::to_string(100 + n); }
};

// Counts the paint events a widget gets.
struct Paints : QObject {
    explicit Paints(QWidget& watched) { watched.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    int count = 0;
};

// Delivers what is queued, the windows' update requests among it.
void drain() {
    for (int n = 0; n < 5; ++n) QCoreApplication::processEvents();
}

TEST_F(PhotoFinderDayTest, OnlySectionsNearTheScreenAreBuiltAndARescanKeepsThePlaceAndTheExpandedGroup) {
    constexpr int kCodes = 60;
    for (int n = 0; n < kCodes; ++n) photo("03-05-2026", code(n) + "_1.jpg", at(10 + n / 20, n % 20 + 1));
    reindex();
    auto view = open();
    ASSERT_EQ(view->shownCodes().size(), static_cast<std::size_t>(kCodes));
    EXPECT_EQ(view->hourLabels(), (QStringList{"10:00 AM", "11:00 AM", "12:00 PM"}));
    ASSERT_NE(view->section(code(0)), nullptr);
    EXPECT_EQ(view->section(code(kCodes - 1)), nullptr);
    const auto firstScreen = view->column().builtCount();
    EXPECT_LT(firstScreen, static_cast<std::size_t>(kCodes) / 2);

    // At the end of the day the last sections are built and the first ones let go.
    auto& bar = scroll(*view);
    bar.setValue(bar.maximum());
    ASSERT_TRUE(processEventsUntil([&] { return view->section(code(kCodes - 1)) && !view->section(code(0)); }));
    EXPECT_LT(view->column().builtCount(), static_cast<std::size_t>(kCodes) / 2);

    // A group in the middle, expanded, stands near the top of the screen.
    bar.setValue(bar.maximum() / 2);
    QCoreApplication::processEvents();
    std::string middle;
    for (const auto& shown : view->shownCodes()) {
        if (auto* section = view->section(shown); section && screenY(*view, *section) >= 0) {
            middle = shown;
            break;
        }
    }
    ASSERT_FALSE(middle.empty());
    const int collapsed = view->section(middle)->height();
    view->toggleExpanded(middle);
    ASSERT_TRUE(processEventsUntil([&] { return view->section(middle)->height() > collapsed; }));
    bar.setValue(bar.value() + screenY(*view, *view->section(middle)) - 20);
    ASSERT_TRUE(processEventsUntil([&] { return screenY(*view, *view->section(middle)) == 20; }));
    auto* expanded = view->section(middle);

    // A rescan finds a new code before it and a new photo of the first code.
    photo("03-05-2026", "EARLY_1.jpg", at(9, 0));
    photo("03-05-2026", code(0) + "_2.jpg", at(10, 2));
    reindex();
    rescan(*view);
    ASSERT_EQ(view->shownCodes().size(), static_cast<std::size_t>(kCodes) + 1);
    EXPECT_EQ(view->shownCodes().front(), "EARLY");
    EXPECT_TRUE(view->expandedCodes().count(middle));
    // The unchanged section stays built where it was on the screen.
    ASSERT_TRUE(processEventsUntil([&] { return view->section(middle) == expanded; }));
    EXPECT_EQ(screenY(*view, *expanded), 20);
    EXPECT_TRUE(expanded->grid()->isVisible());

    // A filter keystroke builds at most a screen of what it keeps.
    view->setFilter("C1");
    EXPECT_EQ(view->shownCodes().size(), static_cast<std::size_t>(kCodes));
    view->setFilter("C15");
    EXPECT_EQ(view->shownCodes().size(), 10u);
    QCoreApplication::processEvents();
    const auto kept = view->shownCodes();
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const auto& c) { return view->section(c) != nullptr; }));
    EXPECT_LE(view->column().builtCount(), firstScreen + 2);
}

TEST_F(PhotoFinderDayTest, NewPhotosOfACodeShowInItsBuiltSectionAndOnlyWhatChangedRepaints) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    photo("03-05-2026", "CD34_1.jpg", at(10, 5));
    reindex();
    auto view = open();
    auto* ab = view->section("AB12");
    auto* cd = view->section("CD34");
    ASSERT_TRUE(ab && cd);
    // The grid is built the first time its group is expanded.
    EXPECT_EQ(cd->grid(), nullptr);
    view->toggleExpanded("CD34");
    ASSERT_NE(cd->grid(), nullptr);
    EXPECT_TRUE(cd->grid()->isVisible());
    // Built late, it still takes its place in the Tab order.
    EXPECT_EQ(cd->findChild<QToolButton*>("renameButton")->nextInFocusChain(), cd->findChild<QSlider*>("sizeSlider"));
    EXPECT_EQ(cd->strip()->nextInFocusChain(), cd->grid());

    photo("03-05-2026", "AB12_2.jpg", at(10, 1));
    photo("03-05-2026", "CD34_2.jpg", at(10, 6));
    reindex();
    rescan(*view);
    // The same sections, showing the new photos.
    ASSERT_EQ(view->section("AB12"), ab);
    ASSERT_EQ(view->section("CD34"), cd);
    EXPECT_EQ(ab->group().images.size(), 2u);
    EXPECT_EQ(ab->findChild<QLabel*>("photoCountLabel")->text(), "2 photos");
    EXPECT_EQ(ab->strip()->count(), 2u);
    EXPECT_EQ(ab->strip()->width(), ab->strip()->sizeHint().width());
    EXPECT_EQ(cd->grid()->count(), 2u);
    EXPECT_EQ(cd->strip()->count(), 2u);
    EXPECT_TRUE(view->expandedCodes().count("CD34"));

    // Details landing that change nothing a strip shows leave it unpainted; a selection shown
    // on it repaints it. Its thumbnails are in first: each repaints it as it lands.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto& images = ab->group().images;
        return view->thumbnails().loading() == 0 && std::all_of(images.begin(), images.end(), [&](const auto& image) {
                   return view->thumbnails().contains(image.id);
               });
    }));
    drain();
    Paints strip(*ab->strip());
    rescan(*view);
    drain();
    EXPECT_EQ(strip.count, 0);
    view->setSelecting(true);
    view->toggleSelection(ab->group().images.front().id);
    ASSERT_TRUE(processEventsUntil([&] { return strip.count > 0; }));
}

TEST_F(PhotoFinderDayTest, ARescanLandingWhileTheRotateMenuIsOpenWaitsForItAndTheMenuStillTurnsThePhoto) {
    const auto first = photo("03-05-2026", "AB12_1.jpg", at(10, 0), 120, 80);
    reindex();
    auto view = open();
    auto* strip = view->section("AB12")->strip();
    // A photo of the same code arrives while staff hold the menu: the rescan changes that section.
    photo("03-05-2026", "AB12_2.jpg", at(10, 1));
    reindex();

    bool heldWhileOpen = false;
    std::size_t imagesWhileOpen = 0;
    QTimer::singleShot(0, view.get(), [&] {
        // Runs while the menu is open (inside its event loop, were it modal).
        view->scanDay([&] {
            QMetaObject::invokeMethod(
                view.get(),
                [&] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    ASSERT_NE(menu, nullptr);
                    heldWhileOpen = view->dayHeld();
                    imagesWhileOpen = view->section("AB12") ? view->section("AB12")->group().images.size() : 0;
                    menu->actions().at(0)->trigger();  // "Rotate 90° clockwise"
                    menu->close();
                },
                Qt::QueuedConnection);
        });
    });
    const QPoint tile = strip->tileRect(0).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, tile, strip->mapToGlobal(tile));
    QApplication::sendEvent(strip, &request);

    ASSERT_TRUE(processEventsUntil([&] { return view->statusMessage() == "Rotated 1 photo(s)."; }));
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_EQ(imagesWhileOpen, 1u);
    ASSERT_TRUE(processEventsUntil([&] {
        auto* shown = view->section("AB12");
        return !view->isScanning() && !view->fileWork() && shown && shown->group().images.size() == 2;
    }));
    EXPECT_FALSE(view->dayHeld());
    EXPECT_EQ(QImageReader(QString::fromStdString(first.string())).size(), QSize(80, 120));
}

}  // namespace photo_finder_day_test
}  // namespace mevo
