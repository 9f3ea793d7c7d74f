/*
 * Drives the media library browser through its real widgets and checks the result in the widgets,
 * the theme model and the files on disk. The usual path is to open the browser on a freshly read
 * library, script a dialog answer, click, let the background work settle, then assert. The
 * fixture's model, task runner and scripted dialogs are shared by the browser and the assertions,
 * so an answer has to be in place before the click that asks for it. Two tests build the browser
 * another way because opening it normally would hide what they check.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "models/themebuilder/ThemeDrafts.h"
#include "ui/support/ScriptedDialogPresenter.h"
#include "ui/themebuilder/AdaptiveGridView.h"
#include "ui/themebuilder/LibraryAssetGrid.h"
#include "ui/themebuilder/MediaLibraryBrowser.h"
#include "ui/themebuilder/ThemeBuilderFixture.h"
#include "ui/themebuilder/ThemeReportAlert.h"

namespace mevo {
namespace media_browser_test {

namespace fs = std::filesystem;
using testing::processEventsUntil;

// The browser is handed the model, tasks and dialogs and must go before them. Members are
// destroyed in reverse order and before the base class, so keep the browser declared after the
// dialogs.
class MediaLibraryBrowserTest : public ::testing::Test, protected testing::ThemeBuilderFixture {
protected:
    void open() {
        finish(model->reloadLibrary());
        browser = std::make_unique<MediaLibraryBrowser>(*model, tasks, dialogs);
        browser->show();
        settle();
    }
    // Waits for both kinds of background work, the model's and the thumbnail search, then turns
    // the event loop four more times for events posted by their completion. It reads the browser
    // member, so that must be set first. A timeout is a fatal failure, but the assertion returns
    // from this helper and the calling test carries on.
    void settle() {
        ASSERT_TRUE(processEventsUntil([&] { return !model->isWorking() && !browser->isFindingThumbnails(); }));
        for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
    }
    // A designer's folder: the navigation background in English (1920 × 1080) and Spanish.
    fs::path winterFolder() {
        const fs::path folder = home.path() / "Winter";
        testing::writePng(folder / "Nav_Background_English.png", 1920, 1080);
        testing::writePng(folder / "Nav_Background_Spanish.png", 1920, 1080);
        return folder;
    }
    // The path is scripted first because click() runs the button's handler before it returns.
    void importThroughChooser(const fs::path& folder) {
        dialogs.answerPath(folder);
        find<QPushButton>("libraryImportButton")->click();
        settle();
    }

    // Gives null when no child has that type and object name. Most callers dereference the result
    // directly, so renaming a widget in the browser crashes these tests instead of failing an
    // assertion.
    template <typename T>
    T* find(const char* name) {
        return browser->findChild<T*>(name);
    }
    QString page() { return find<QStackedWidget>("libraryArea")->currentWidget()->objectName(); }
    QStringList setNames() {
        QStringList names;
        for (auto* label : browser->findChildren<QLabel*>("librarySetName")) names << label->text();
        return names;
    }
    // Grids are looked up afresh on each call, by position among the browser's children; at()
    // requires that the set exists.
    AdaptiveGridView* grid(int set) { return browser->findChildren<AdaptiveGridView*>("librarySetGrid").at(set); }
    QVariant cell(int set, int row, int role) { return grid(set)->model()->index(row, 0).data(role); }
    // The tile's picture once its decode has run; null for the placeholder.
    QImage thumbnail(int set, int row) {
        (void)cell(set, row, LibrarySetModel::ThumbnailRole);
        // The first read only requests the decode and its value is dropped. The picture is taken
        // from a second read after the wait.
        settle();
        return cell(set, row, LibrarySetModel::ThumbnailRole).value<QImage>();
    }
    void clickRemoveMark(int set, int row) {
        auto* view = grid(set);
        // Forces the layout now, since visualRect depends on item positions that a view may
        // otherwise compute later. The rectangle is in viewport coordinates, which is why the
        // click goes to the viewport and not to the view.
        view->doItemsLayout();
        const QRect tile = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, LibraryAssetDelegate::removeMarkRect(tile).center());
        settle();
    }

    testing::ScriptedDialogPresenter dialogs;
    std::unique_ptr<MediaLibraryBrowser> browser;
};

TEST_F(MediaLibraryBrowserTest, TheCountAndTheEmptyStateFollowTheLibrary) {
    open();
    EXPECT_EQ(page(), "libraryEmpty");
    EXPECT_EQ(find<QLabel>("contentUnavailableTitle")->text(), "The library is empty");
    EXPECT_EQ(find<QLabel>("libraryCount")->text(), "0 images");
    EXPECT_TRUE(setNames().isEmpty());

    const fs::path one = home.path() / "One";
    testing::writePng(one / "Kiosk_HomeScreen_FullBackground.png", 16, 9);
    importThroughChooser(one);
    EXPECT_EQ(page(), "librarySections");
    EXPECT_EQ(find<QLabel>("libraryCount")->text(), "1 image");
    EXPECT_TRUE(find<QPushButton>("libraryDoneButton")->isDefault());
    EXPECT_GE(browser->minimumWidth(), 640);
    EXPECT_GE(browser->minimumHeight(), 460);
}

TEST_F(MediaLibraryBrowserTest, AnImportedFolderShowsAsASetWithBaseAndSpanishTilesSideBySide) {
    open();
    importThroughChooser(winterFolder());
    // The request is a variant, so get_if returns null if the first dialog asked for was something
    // other than a folder chooser.
    const auto* chooser = std::get_if<FolderChooser>(&dialogs.asked().front().request);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title, "Import Artwork Folder into the Library");

    ASSERT_EQ(setNames(), QStringList{"Winter"});
    EXPECT_EQ(browser->findChild<QLabel*>("librarySetCount")->text(), "2");
    ASSERT_EQ(grid(0)->model()->rowCount(), 2);
    // English is the base language and carries an empty tag, while Spanish is named. Both tiles
    // share one display name, so the language is what tells them apart.
    EXPECT_EQ(cell(0, 0, LibrarySetModel::LanguageRole).toString(), "");
    EXPECT_EQ(cell(0, 1, LibrarySetModel::LanguageRole).toString(), "Spanish");
    EXPECT_EQ(cell(0, 0, Qt::DisplayRole), cell(0, 1, Qt::DisplayRole));
    EXPECT_EQ(cell(0, 0, LibrarySetModel::SizeTextRole).toString(), QString::fromUtf8("1920 \u00D7 1080"));
    grid(0)->doItemsLayout();
    const QRect base = grid(0)->visualRect(grid(0)->model()->index(0, 0));
    const QRect spanish = grid(0)->visualRect(grid(0)->model()->index(1, 0));
    EXPECT_EQ(base.top(), spanish.top());
    // QRect::right() is the last pixel inside the rectangle. A tile at x 0 with width 150 ends at
    // 149, so a neighbour starting at 150 passes and an overlapping one does not.
    EXPECT_LT(base.right(), spanish.left());
    EXPECT_GE(base.width(), 150);
    EXPECT_FALSE(thumbnail(0, 0).isNull());
    auto* trash = browser->findChild<QToolButton*>("librarySetDelete");
    EXPECT_EQ(trash->accessibleName(), "Delete set Winter");
}

TEST_F(MediaLibraryBrowserTest, EveryTileOfASetStaysInsideItsGridAtAnyWidth) {
    const fs::path folder = home.path() / "Six";
    for (const char* stem : {"Kiosk_HomeScreen_FullBackground", "Kiosk_HomeScreen_EnterSecureCodeButton",
                             "Nav_Background_English", "Nav_Background_Spanish", "Nav_Background_French"}) {
        testing::writePng(folder / (std::string(stem) + ".png"), 16, 9);
    }
    open();
    importThroughChooser(folder);
    // Five tiles of at least 150 need 750 pixels, so a window 731 wide has to wrap them while 1000
    // may fit them in one row. The containment check covers height too, so the grid must grow with
    // its rows.
    for (const int width : {640, 700, 720, 731, 860, 1000}) {
        SCOPED_TRACE(width);
        browser->resize(width, 560);
        settle();
        auto* view = grid(0);
        view->doItemsLayout();
        ASSERT_EQ(view->model()->rowCount(), 5);
        for (int row = 0; row < 5; ++row) {
            const QRect tile = view->visualRect(view->model()->index(row, 0));
            EXPECT_TRUE(view->viewport()->rect().contains(tile)) << row << " at " << tile.x() << "," << tile.y();
            EXPECT_GE(tile.width(), 150);
        }
    }
}

TEST_F(MediaLibraryBrowserTest, AddingTheThemesArtworkNeedsASelectedTheme) {
    open();
    EXPECT_FALSE(find<QPushButton>("libraryAddThemeButton")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("libraryImportButton")->isEnabled());
    storeAndSelect("Autumn", themebuilder::defaultTheme());
    settle();
    EXPECT_TRUE(find<QPushButton>("libraryAddThemeButton")->isEnabled());
}

TEST_F(MediaLibraryBrowserTest, ATilesMarkRemovesTheAssetAndItsFileAtOnce) {
    open();
    importThroughChooser(winterFolder());
    // A copy taken before the removal, because the asset's file name can't be looked up in the
    // model afterwards.
    const auto removed = model->libraryAssets();
    const std::string spanishId = cell(0, 1, LibrarySetModel::IdRole).toString().toStdString();
    fs::path spanishFile;
    for (const auto& asset : removed) {
        if (asset.id == spanishId) spanishFile = library->libraryFolder() / asset.file;
    }
    ASSERT_TRUE(fs::exists(spanishFile));

    clickRemoveMark(0, 1);
    // Removing one image raises no question, unlike deleting a whole set.
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_EQ(model->libraryAssets().size(), 1u);
    EXPECT_NE(model->libraryAssets().front().id, spanishId);
    EXPECT_FALSE(fs::exists(spanishFile));
    EXPECT_EQ(grid(0)->model()->rowCount(), 1);
}

// Keys only: Tab into the set's grid, End to its last tile (the Spanish one), Delete removes it.
TEST_F(MediaLibraryBrowserTest, DeleteRemovesTheCurrentTileFromTheKeyboard) {
    open();
    importThroughChooser(winterFolder());
    const std::string spanishId = cell(0, 1, LibrarySetModel::IdRole).toString().toStdString();
    EXPECT_EQ(cell(0, 1, Qt::AccessibleDescriptionRole).toString(), "Remove this image from the library");
    auto* tiles = grid(0);
    browser->activateWindow();
    // Qt reports no focus widget until the application has an active window, and the Tab presses
    // below rely on it.
    ASSERT_TRUE(processEventsUntil([&] { return browser->isActiveWindow(); }));
    // The limit of 40 ends the loop if focus never reaches the grid; the assertion after it then
    // reports that.
    for (int press = 0; press < 40 && QApplication::focusWidget() != tiles; ++press) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : browser.get(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), tiles);
    // Focus alone must make the first tile current, so that End is seen to move from row 0 to row
    // 1.
    ASSERT_EQ(tiles->currentIndex().row(), 0);
    ASSERT_EQ(tiles->model()->rowCount(), 2);
    QTest::keyClick(tiles, Qt::Key_End);
    ASSERT_EQ(tiles->currentIndex().row(), 1);
    QTest::keyClick(tiles, Qt::Key_Delete);
    ASSERT_TRUE(processEventsUntil([&] { return model->libraryAssets().size() == 1u; }));
    EXPECT_NE(model->libraryAssets().front().id, spanishId);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MediaLibraryBrowserTest, DeletingASetAsksFirstAndCancelKeepsIt) {
    open();
    importThroughChooser(winterFolder());
    dialogs.answerButton("Cancel");
    browser->findChild<QToolButton*>("librarySetDelete")->click();
    settle();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto question = dialogs.messages().front();
    EXPECT_EQ(question.title, "Delete this set?");
    EXPECT_EQ(question.text, QString::fromUtf8("Every image in \u201CWinter\u201D will be removed from the library. Themes "
                                               "already using these images keep their own copies."));
    EXPECT_EQ(setNames(), QStringList{"Winter"});
    EXPECT_EQ(model->libraryAssets().size(), 2u);

    // The second click asks again and needs its own answer.
    dialogs.answerButton("Delete");
    browser->findChild<QToolButton*>("librarySetDelete")->click();
    settle();
    EXPECT_TRUE(setNames().isEmpty());
    EXPECT_TRUE(model->libraryAssets().empty());
    EXPECT_EQ(page(), "libraryEmpty");
    // Looks at the folder itself, since an empty model would not show files left behind. Entries
    // without the prefix are allowed to remain.
    for (const auto& entry : fs::directory_iterator(library->libraryFolder())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("lib_")) << entry.path();
    }
}

TEST_F(MediaLibraryBrowserTest, AFileDeletedOutsideShowsThePlaceholder) {
    finish(model->importLibraryFolder(winterFolder()));
    const auto assets = model->libraryAssets();
    ASSERT_EQ(assets.size(), 2u);
    // Gone by hand after the model last read the library.
    fs::remove(library->libraryFolder() / assets[1].file);
    // Built directly instead of through open(), which reloads the library first. A reload would
    // drop the asset whose file is gone, leaving no tile to show a placeholder.
    browser = std::make_unique<MediaLibraryBrowser>(*model, tasks, dialogs);
    browser->show();
    settle();
    EXPECT_EQ(browser->thumbnailFiles().count(assets[1].id), 0u);
    EXPECT_EQ(browser->thumbnailFiles().count(assets[0].id), 1u);
    // Tile order need not match the order of the model's list, so the row is found by id. With two
    // rows, 1 - missing is the other one: 0 gives 1 and 1 gives 0.
    int missing = -1;
    for (int row = 0; row < 2; ++row) {
        if (cell(0, row, LibrarySetModel::IdRole).toString().toStdString() == assets[1].id) missing = row;
    }
    ASSERT_GE(missing, 0);
    EXPECT_TRUE(thumbnail(0, missing).isNull());
    EXPECT_FALSE(thumbnail(0, 1 - missing).isNull());
}

TEST_F(MediaLibraryBrowserTest, AnAssetSwappedForAnotherGetsItsThumbnail) {
    open();
    importThroughChooser(winterFolder());
    const auto before = model->libraryAssets();
    // The library's own reconciliation: one file went, an artwork file was dropped in.
    fs::remove(library->libraryFolder() / before[1].file);
    testing::writePng(library->libraryFolder() / "Kiosk_HomeScreen_FullBackground.png", 32, 18);
    finish(model->reloadLibrary());
    settle();
    // One asset left and one arrived, so the count is still 2. A browser that looked for new
    // thumbnails only when the count changed would miss this swap.
    ASSERT_EQ(model->libraryAssets().size(), before.size());
    ASSERT_EQ(setNames(), (QStringList{"Dropped In", "Winter"}));
    const std::string droppedId = cell(0, 0, LibrarySetModel::IdRole).toString().toStdString();
    EXPECT_EQ(browser->thumbnailFiles().count(droppedId), 1u);
    EXPECT_FALSE(thumbnail(0, 0).isNull());
}

TEST_F(MediaLibraryBrowserTest, AnImportShowsTheBusyIndicatorUntilItPublishes) {
    open();
    EXPECT_FALSE(find<QProgressBar>("libraryBusyIndicator")->isVisible());
    // Holding the work keeps the import unfinished long enough to observe. importThroughChooser()
    // can't be used here, because it settles, and settling waits for the model to stop working.
    held.hold();
    dialogs.answerPath(winterFolder());
    find<QPushButton>("libraryImportButton")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->isWorking());
    EXPECT_TRUE(find<QProgressBar>("libraryBusyIndicator")->isVisible());
    held.releaseAll();
    settle();
    EXPECT_FALSE(find<QProgressBar>("libraryBusyIndicator")->isVisible());
    EXPECT_EQ(setNames(), QStringList{"Winter"});
}

TEST_F(MediaLibraryBrowserTest, AFailedImportIsShownOverTheBrowser) {
    QWidget host;
    host.resize(800, 600);
    host.show();
    showThemeErrors(*model, dialogs, &host);
    finish(model->reloadLibrary());
    // The browser is kept in a local pointer and the fixture's member stays null, so settle(),
    // find() and importThroughChooser() must not be called in this test.
    auto* shown = MediaLibraryBrowser::present(*model, tasks, dialogs, &host);
    QPointer<MediaLibraryBrowser> alive(shown);
    const fs::path notArtwork = home.path() / "Notes";
    writeText(notArtwork / "readme.txt", "x");
    // Two answers are scripted for one click: the path for the chooser and the button for the
    // error alert that follows.
    dialogs.answerPath(notArtwork).answerButton("OK");
    shown->findChild<QPushButton*>("libraryImportButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.messages().size() == 1; }));
    EXPECT_EQ(dialogs.messages().front().title, "Theme error");
    // The alert was set up with the host window, yet it must be parented to the browser on top of
    // it.
    EXPECT_EQ(dialogs.asked().back().parent.data(), shown);
    shown->findChild<QPushButton*>("libraryDoneButton")->click();
    // Done closes the browser and deletes it, which clears the QPointer. The raw pointer is
    // dangling from here on.
    ASSERT_TRUE(processEventsUntil([&] { return alive.isNull(); }));
}

}  // namespace media_browser_test
}  // namespace mevo
