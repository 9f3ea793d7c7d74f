#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "platform/AtomicFile.h"
#include "support/FakeLinkOpener.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/ScaledImageLoader.h"
#include "ui/support/ScriptedDialogPresenter.h"
#include "ui/support/TestApplication.h"
#include "ui/themebuilder/AdaptiveGridView.h"
#include "ui/themebuilder/KioskImageGrid.h"
#include "ui/themebuilder/MediaLibraryPane.h"
#include "ui/themebuilder/ThemeBuilderFixture.h"

namespace mevo {
namespace media_pane_test {

namespace fs = std::filesystem;
using testing::processEventsUntil;

// Member order matters here: kiosk is built from home and tasks from held, so both must be
// declared after their source. The pane comes last and is therefore destroyed first, while the
// executor, dialogs and desktop it was given still exist.
class MediaLibraryPaneTest : public ::testing::Test {
protected:
    MediaLibraryPaneTest() : kiosk(home.path() / "Kiosk"), tasks(held.executor()) { fs::create_directories(kiosk); }

    // Files that the first listing should find must be on disk before this call. A second call
    // builds the new pane before the old one is destroyed, because the assignment happens after
    // construction; reset the pane first where that overlap matters.
    void open(bool access = true) {
        pane = std::make_unique<MediaLibraryPane>(kiosk, access, tasks, &dialogs, &desktop);
        pane->resize(900, 600);
        pane->show();
        settle();
    }
    // Completions arrive queued and may start further work; a few rounds deliver them all.
    void settle() {
        // The number of rounds is fixed instead of waiting for a condition, so this also returns
        // while the executor is holding work back.
        for (int round = 0; round < 8; ++round) QCoreApplication::processEvents();
    }

    template <typename T>
    T* find(const char* name) {
        return pane->findChild<T*>(name);
    }
    QListView* folderList() { return find<QListView>("mediaFolderList"); }
    AdaptiveGridView* grid() { return find<AdaptiveGridView>("mediaImageGrid"); }
    QStringList folderRows() {
        QStringList rows;
        for (int row = 0; row < folderList()->model()->rowCount(); ++row) {
            rows << folderList()->model()->index(row, 0).data().toString();
        }
        return rows;
    }
    // Deliberately does not settle, so a test can make two selections before the results of either
    // are delivered.
    void pickFolder(int row) {
        folderList()->selectionModel()->setCurrentIndex(folderList()->model()->index(row, 0),
                                                        QItemSelectionModel::ClearAndSelect);
    }
    QStringList imageNames() {
        QStringList names;
        for (int row = 0; row < grid()->model()->rowCount(); ++row) {
            names << grid()->model()->index(row, 0).data().toString();
        }
        return names;
    }
    // The shown page of the image area: "select", "empty" or "grid".
    QString imagePage() {
        // Any page other than the two named ones is reported as "grid", so a new page in the stack
        // would need its own case here.
        auto* area = find<QStackedWidget>("mediaImageArea");
        const QString name = area->currentWidget()->objectName();
        if (name == "mediaSelectFolder") return "select";
        if (name == "mediaNoImages") return "empty";
        return "grid";
    }
    // The thumbnail of a row once its decode has run; null for the placeholder.
    QImage thumbnail(int row) {
        // The first read of the role only triggers the decode and its value is dropped; after
        // settling, the second read gets the result. The index is kept across settle(), so the
        // model must not be reset in between.
        const QModelIndex index = grid()->model()->index(row, 0);
        (void)index.data(KioskImageListModel::ThumbnailRole);
        settle();
        return index.data(KioskImageListModel::ThumbnailRole).value<QImage>();
    }
    void clickRemoveMark(int row) {
        // Lays the tiles out now; otherwise visualRect could be empty or stale right after the
        // model changed, and the click would miss.
        grid()->doItemsLayout();
        const QRect tile = grid()->visualRect(grid()->model()->index(row, 0));
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // view. The delegate supplies the mark's position, which keeps the test independent of its
        // size and corner.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, KioskImageDelegate::removeMarkRect(tile).center());
        settle();
    }
    // Makes a source file outside the Kiosk folder, so its presence there later proves a copy.
    // Without bytes it is a real 8 by 6 PNG; with bytes, the content is exactly those, which
    // allows checking which of two same-named files survived.
    fs::path picked(const std::string& name, const std::string& bytes = "") {
        const fs::path path = home.path() / "picked" / name;
        if (bytes.empty()) {
            testing::writePng(path, 8, 6);
        } else {
            testing::writeBytes(path, bytes);
        }
        return path;
    }
    QStringList alertTitles() {
        QStringList titles;
        for (const auto& message : dialogs.messages()) titles << message.title;
        return titles;
    }

    testing::TestApplication app;
    testing::TempHome home;
    fs::path kiosk;
    testing::HeldExecutor held;
    BackgroundTask tasks;
    testing::ScriptedDialogPresenter dialogs;
    std::vector<QString> revealed;
    // The reveal callback records the path and reports success at once, so no real file manager is
    // started.
    DesktopActions desktop{std::make_shared<testing::FakeLinkOpener>(),
                           [this](const QString& path, std::function<void(bool)> done) {
                               revealed.push_back(path);
                               done(true);
                           }};
    std::unique_ptr<MediaLibraryPane> pane;
};

TEST_F(MediaLibraryPaneTest, WithoutAccessOnlyTheNoticeShowsAndNothingIsListed) {
    // With an image present, the missing list can only come from the access flag, not from an
    // empty folder.
    testing::writePng(kiosk / "Uncategorized" / "a.png", 4, 4);
    open(false);
    auto* title = pane->findChild<QLabel*>("contentUnavailableTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Kiosk folder access required");
    // The controls are not created at all without access, which is stricter than being hidden.
    EXPECT_EQ(folderList(), nullptr);
    EXPECT_EQ(find<QToolButton>("mediaUploadButton"), nullptr);
    EXPECT_EQ(pane->selectedFolder(), std::nullopt);
}

TEST_F(MediaLibraryPaneTest, UncategorizedComesFirstAndIsSelected) {
    fs::create_directories(kiosk / "Themes" / "a");
    fs::create_directories(kiosk / "Themes" / "B");
    open();
    // "B" before "a" pins a case-sensitive order for the theme folders: 'B' is 66 and 'a' is 97.
    // Ignoring case would swap them.
    EXPECT_EQ(folderRows(), (QStringList{"Uncategorized", "B", "a"}));
    EXPECT_EQ(folderList()->currentIndex().row(), 0);
    ASSERT_TRUE(pane->selectedFolder().has_value());
    EXPECT_EQ(pane->selectedFolder()->path, kiosk / "Uncategorized");
    // Not made yet: nothing to show but the way to add images.
    EXPECT_EQ(imagePage(), "empty");
}

TEST_F(MediaLibraryPaneTest, NoSelectionDisablesUploadAndHidesRevealUntilTheListArrives) {
    // Must precede open(), so the folder listing itself is caught and the pane is seen before it
    // has any folders.
    held.hold();
    open();
    EXPECT_EQ(pane->selectedFolder(), std::nullopt);
    EXPECT_FALSE(find<QToolButton>("mediaUploadButton")->isEnabled());
    EXPECT_FALSE(find<QToolButton>("mediaRevealButton")->isVisible());
    EXPECT_EQ(imagePage(), "select");
    EXPECT_TRUE(find<QLabel>("mediaNoFolders")->isVisible());

    held.releaseAll();
    settle();
    EXPECT_TRUE(find<QToolButton>("mediaUploadButton")->isEnabled());
    auto* reveal = find<QToolButton>("mediaRevealButton");
    ASSERT_TRUE(reveal->isVisible());
    EXPECT_EQ(reveal->toolTip(), "Show in file manager");
    reveal->click();
    settle();
    EXPECT_EQ(revealed, std::vector<QString>{QString::fromStdString((kiosk / "Uncategorized").string())});
}

TEST_F(MediaLibraryPaneTest, AFailingBatchShowsOneErrorAndNoneForANameAlreadyThere) {
    testing::writeBytes(kiosk / "Uncategorized" / "kept.png", "original bytes");
    open();
    // A directory with an image name passes for a picked file but cannot be copied as one, which
    // forces a failure in the middle of the batch.
    const fs::path folderPicked = home.path() / "picked" / "b.png";
    fs::create_directories(folderPicked);
    // The three picks cover success, failure and a name already taken, in that order. The single
    // "OK" answers the single alert; the failure does not stop the batch, and the name clash is
    // skipped silently with the old bytes kept.
    dialogs.answerFiles({picked("a.png"), folderPicked, picked("kept.png", "other bytes")}).answerButton("OK");
    find<QToolButton>("mediaUploadButton")->click();
    settle();

    EXPECT_EQ(alertTitles(), QStringList{"Media Library error"});
    EXPECT_EQ(dialogs.messages().front().text, QString::fromStdString(std::make_error_code(std::errc::is_a_directory).message()));
    EXPECT_EQ(imageNames(), (QStringList{"a.png", "kept.png"}));
    EXPECT_EQ(readFile(kiosk / "Uncategorized" / "kept.png"), "original bytes");
    const auto* request = std::get_if<OpenFilesRequest>(&dialogs.asked().front().request);
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->allowsMultiple);
    EXPECT_TRUE(request->nameFilters.join(' ').contains("*.heic"));
}

TEST_F(MediaLibraryPaneTest, UploadIntoAMissingUncategorizedCreatesItAndShowsItsImages) {
    open();
    ASSERT_EQ(imagePage(), "empty");
    dialogs.answerFiles({picked("new.png")});
    find<QPushButton>("mediaUploadImagesButton")->click();
    settle();
    EXPECT_TRUE(fs::is_regular_file(kiosk / "Uncategorized" / "new.png"));
    EXPECT_EQ(imagePage(), "grid");
    EXPECT_EQ(imageNames(), QStringList{"new.png"});
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MediaLibraryPaneTest, WhileABatchRunsThePaneSaysSoAndUploadWaits) {
    open();
    // Held only after open(), so the listings are done and the copy batch is the work that waits.
    held.hold();
    dialogs.answerFiles({picked("a.png")});
    find<QToolButton>("mediaUploadButton")->click();
    settle();
    EXPECT_TRUE(pane->isUploading());
    EXPECT_TRUE(find<QWidget>("mediaUploading")->isVisible());
    EXPECT_FALSE(find<QToolButton>("mediaUploadButton")->isEnabled());

    held.releaseAll();
    settle();
    EXPECT_FALSE(find<QWidget>("mediaUploading")->isVisible());
    EXPECT_TRUE(find<QToolButton>("mediaUploadButton")->isEnabled());
    EXPECT_EQ(imageNames(), QStringList{"a.png"});
}

TEST_F(MediaLibraryPaneTest, RemoveAsksWithTheExactTextAndDeletesOnlyOnRemove) {
    testing::writePng(kiosk / "Uncategorized" / "a.png", 4, 4);
    testing::writePng(kiosk / "Uncategorized" / "b.png", 4, 4);
    open();
    ASSERT_EQ(imageNames(), (QStringList{"a.png", "b.png"}));

    // Cancel runs first because it must leave a.png in place for the second round, which clicks
    // the same row.
    dialogs.answerButton("Cancel");
    clickRemoveMark(0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto question = dialogs.messages().front();
    EXPECT_EQ(question.title, "Remove image?");
    EXPECT_EQ(question.text, QString::fromUtf8("This removes \"a.png\" from the Kiosk folder. Themes that reference this "
                                               "file will lose it \u2014 the image itself is not recoverable."));
    ASSERT_EQ(question.buttons.size(), 2u);
    EXPECT_EQ(question.buttons[0].text, "Remove");
    EXPECT_EQ(question.buttons[0].role, QMessageBox::DestructiveRole);
    EXPECT_TRUE(fs::exists(kiosk / "Uncategorized" / "a.png"));

    dialogs.answerButton("Remove");
    clickRemoveMark(0);
    EXPECT_FALSE(fs::exists(kiosk / "Uncategorized" / "a.png"));
    EXPECT_EQ(imageNames(), QStringList{"b.png"});
    // Two questions and nothing more: a successful removal raises no further message.
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

TEST_F(MediaLibraryPaneTest, AFileGoneMeanwhileGivesTheSystemsDescriptionAndAFreshList) {
    testing::writePng(kiosk / "Uncategorized" / "a.png", 4, 4);
    testing::writePng(kiosk / "Uncategorized" / "b.png", 4, 4);
    open();
    // Deleted behind the pane's back, so row 0 still shows a.png and the removal fails on disk.
    // That takes two answers, one for the question and one for the error.
    fs::remove(kiosk / "Uncategorized" / "a.png");
    dialogs.answerButton("Remove").answerButton("OK");
    clickRemoveMark(0);
    EXPECT_EQ(alertTitles(), (QStringList{"Remove image?", "Media Library error"}));
    EXPECT_EQ(dialogs.messages().back().text,
              QString::fromStdString(std::make_error_code(std::errc::no_such_file_or_directory).message()));
    EXPECT_EQ(imageNames(), QStringList{"b.png"});
}

TEST_F(MediaLibraryPaneTest, OnlyTheLastSelectedFoldersImagesLand) {
    testing::writePng(kiosk / "Themes" / "A" / "a1.png", 4, 4);
    testing::writePng(kiosk / "Themes" / "B" / "b1.png", 4, 4);
    testing::writePng(kiosk / "Themes" / "B" / "b2.png", 4, 4);
    // Both completion orders are tried. With A first, B's result simply follows. With B first, A's
    // stale result arrives last and must be dropped, or a1.png would replace b1.png and b2.png.
    for (const bool newestFirst : {false, true}) {
        SCOPED_TRACE(newestFirst ? "B's listing done first" : "A's listing done first");
        // The second pass depends on releaseAll() having ended the hold, since the folder rows
        // checked next need a finished listing.
        open();
        ASSERT_EQ(folderRows(), (QStringList{"Uncategorized", "A", "B"}));
        held.hold();
        pickFolder(1);
        pickFolder(2);
        ASSERT_EQ(held.heldCount(), 2u);
        if (newestFirst) {
            held.releaseLast();
            settle();
            held.releaseFirst();
        } else {
            held.releaseFirst();
            settle();
            held.releaseFirst();
        }
        // Lets through whatever the two listings started in turn, so the thumbnails below can be
        // decoded.
        held.releaseAll();
        settle();
        EXPECT_EQ(imageNames(), (QStringList{"b1.png", "b2.png"}));
        EXPECT_FALSE(thumbnail(0).isNull());
        EXPECT_FALSE(thumbnail(1).isNull());
    }
}

TEST_F(MediaLibraryPaneTest, HugeImagesDecodeSmallAndBrokenOnesShowThePlaceholder) {
    // At four bytes a pixel the full picture would need 576,000,000 bytes. The thumbnail's longer
    // side may be at most 320.
    testing::writePng(kiosk / "Uncategorized" / "a-huge.png", 12000, 12000);
    // The explicit length of 16 counts four leading bytes, eleven characters of text and the
    // terminating zero. The file is still listed, because listing does not depend on decoding.
    testing::writeBytes(kiosk / "Uncategorized" / "b-broken.jpg", std::string("\xFF\xD8\xFF\xE0 not a jpeg", 16));
    testing::writeJpeg(kiosk / "Uncategorized" / "c-fine.JPG", 640, 480);
    open();
    ASSERT_EQ(imageNames(), (QStringList{"a-huge.png", "b-broken.jpg", "c-fine.JPG"}));
    const QImage huge = thumbnail(0);
    ASSERT_FALSE(huge.isNull());
    EXPECT_LE(std::max(huge.width(), huge.height()), 320);
    EXPECT_TRUE(thumbnail(1).isNull());
    EXPECT_FALSE(thumbnail(2).isNull());
}

TEST_F(MediaLibraryPaneTest, ShowingThePaneAgainSelectsUncategorized) {
    fs::create_directories(kiosk / "Themes" / "Winter");
    open();
    pickFolder(1);
    settle();
    ASSERT_EQ(pane->selectedFolder()->path, kiosk / "Themes" / "Winter");
    // The old pane is gone before the new one is built, so no selection can be carried over
    // between two live panes.
    pane.reset();
    open();
    EXPECT_EQ(pane->selectedFolder()->path, kiosk / "Uncategorized");
    EXPECT_EQ(folderList()->currentIndex().row(), 0);
}

}  // namespace media_pane_test
}  // namespace mevo
