/*
 * Drives the photo finder pane through its child widgets, backed by an image index, settings, a
 * database and the kiosk HTTP routes, and checks what it shows, stores and sends. A typical test
 * writes photos into day folders, calls reindex so the index knows them, opens the view, then
 * clicks or rescans. Scans, thumbnail loads and hero writes run as background jobs, so their
 * results are awaited before they are checked. Two tests swap in held jobs to choose the order in
 * which work lands, and timed behaviour is driven by firing recorded delays.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "models/KioskDeepLink.h"
#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "support/SqliteTool.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ElidedLabel.h"
#include "platform/LocaleFormat.h"
#include "ui/common/UiNotifications.h"
#include "ui/photofinder/CodeSection.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/PhotoThumbnails.h"
#include "ui/photofinder/PhotoTiles.h"
#include "ui/photofinder/PhotoFinderFixture.h"
#include "ui/support/RecordingAnnouncer.h"

namespace mevo {
namespace photo_finder_view_test {

using namespace std::chrono_literals;
using testing::processEventsUntil;

class PhotoFinderViewTest : public testing::PhotoFinderFixture {
protected:
    // Codes are listed in the order findChildren walks the child tree, and the tests compare them
    // as ordered lists. The sections therefore have to keep their display order in the child tree
    // too.
    static QStringList sectionCodes(const PhotoFinderView& view) {
        QStringList codes;
        for (const auto* section : view.findChildren<CodeSection*>()) codes << QString::fromStdString(section->group().code);
        return codes;
    }
    // Gives an empty string both for a hidden label and for a name that matches no label, so an
    // isEmpty check alone does not prove that the label exists. Visibility is judged relative to
    // the parent passed in, so an ancestor above it that is not shown does not matter.
    static QString text(const QWidget& parent, const char* name) {
        const auto* label = parent.findChild<QLabel*>(name);
        return label && label->isVisibleTo(&parent) ? label->text() : QString();
    }
    static void tap(PhotoTiles& tiles, std::size_t index) {
        QTest::mouseClick(&tiles, Qt::LeftButton, {}, tiles.tileRect(index).center());
    }
    void sessions(std::map<std::string, KioskSession> reported, std::set<std::string> local) {
        auto& model = desktop.model();
        model.post([reported, local](AppState& state) {
            state.setKioskSessions(reported);
            state.setLocalKioskIds(local);
        });
        // Sessions are compared by count, the local ids by value. A call that swaps sessions for
        // the same number of others and leaves the local set alone could pass before its change
        // has landed.
        ASSERT_TRUE(processEventsUntil([&] {
            return model.state().kioskSessions.size() == reported.size() && model.state().localKioskIds == local;
        }));
    }
    KioskSession seen(const std::string& id, std::chrono::seconds ago) {
        KioskSession session;
        session.kioskId = id;
        // The age is counted back from the fixture's clock. A negative one, such as -30s, gives a
        // report time 30 seconds in the future.
        session.updatedAt = desktop.clock().now() - ago;
        return session;
    }
};

TEST_F(PhotoFinderViewTest, TheDayFolderFollowsTheDateFormatReadAtEachScan) {
    auto view = open();
    EXPECT_EQ(view->scannedFolder(), "03-05-2026");
    EXPECT_EQ(shown(*view)->objectName(), "emptyPage");
    EXPECT_EQ(text(*shown(*view), "emptyText"), "No photos found for this date.");

    // The result of set is read as an error, so ASSERT_FALSE here means that the value was stored.
    ASSERT_FALSE(services().settings->set("imageDateFolderFormat", "yyyy-MM-dd"));
    rescan(*view);
    EXPECT_EQ(view->scannedFolder(), "2026-03-05");
    // A stored empty format reads as the default.
    ASSERT_FALSE(services().settings->set("imageDateFolderFormat", ""));
    rescan(*view);
    EXPECT_EQ(view->scannedFolder(), "03-05-2026");
}

TEST_F(PhotoFinderViewTest, ScanningShowsOnlyFirstAndAnOlderScanLandingLastIsDropped) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    // Jobs given to this executor wait in a list until the test runs them, which makes the landing
    // order a choice. The list is declared before the task runner and the runner before the view,
    // so destruction goes the other way and the view does not outlive what it uses.
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    auto with = context();
    with.tasks = &heldTasks;
    auto view = open(with, kDay);
    // The first showing asks for today, then for the day: the newer one alone lands.
    ASSERT_EQ(held.jobs.size(), 2u);
    EXPECT_EQ(shown(*view)->objectName(), "loadingPage");
    held.runLast();
    ASSERT_TRUE(processEventsUntil([&] { return view->browse().has_value(); }));
    held.runAll();  // the dropped scan and the thumbnails
    ASSERT_TRUE(processEventsUntil([&] { return !view->isScanning(); }));
    EXPECT_EQ(view->scannedFolder(), "03-05-2026");
    EXPECT_EQ(shown(*view)->objectName(), "groupsPage");
    EXPECT_EQ(sectionCodes(*view), QStringList{"AB12"});

    view->setDate(QDate(2026, 3, 6));
    view->setDate(QDate(2026, 3, 7));
    ASSERT_EQ(held.jobs.size(), 2u);
    // The old day stays on screen, not the scanning text, until a new scan lands.
    EXPECT_EQ(shown(*view)->objectName(), "groupsPage");
    held.runLast();
    ASSERT_TRUE(processEventsUntil([&] { return view->scannedFolder() == "03-07-2026"; }));
    // The job left at the front is the scan for 6 March. It finishes after the one for 7 March and
    // must not replace it, so the folder stays 03-07-2026.
    held.runFirst();
    ASSERT_TRUE(processEventsUntil([&] { return !view->isScanning(); }));
    EXPECT_EQ(view->scannedFolder(), "03-07-2026");
    EXPECT_EQ(shown(*view)->objectName(), "emptyPage");
}

TEST_F(PhotoFinderViewTest, CodesStandUnderTheHourTheirFirstPhotoWasTakenAndFilterByCode) {
    photo("03-05-2026", "XAB12_1.jpg", at(13, 20));
    photo("03-05-2026", "XAB12_2.jpg", at(13, 40));
    photo("03-05-2026", "ab3_1.jpg", at(9, 10));
    photo("03-05-2026", "ab4_1.jpg", at(9, 30));
    photo("03-05-2026", "a-b_1.jpg", at(10, 5));
    reindex();
    auto view = open();
    EXPECT_EQ(view->hourLabels(), (QStringList{"9:00 AM", "10:00 AM", "1:00 PM"}));
    // Within an hour, the earlier first photo first.
    EXPECT_EQ(sectionCodes(*view), (QStringList{"ab3", "ab4", "a-b", "XAB12"}));

    auto* filter = view->findChild<QLineEdit*>("filterField");
    // The match ignores case and may start anywhere in the code, so ab finds XAB12 as well as ab3
    // and ab4. It is not found in a-b, and the 10:00 AM heading goes away with its one code.
    filter->setText("ab");
    EXPECT_EQ(sectionCodes(*view), (QStringList{"ab3", "ab4", "XAB12"}));
    EXPECT_EQ(view->hourLabels(), (QStringList{"9:00 AM", "1:00 PM"}));
    filter->setText(" ab");
    EXPECT_TRUE(sectionCodes(*view).isEmpty());
    // A filter matching nothing leaves the area empty, without the empty-day text.
    EXPECT_EQ(shown(*view)->objectName(), "groupsPage");
}

TEST(PhotoFinderHours, AGroupWithoutAReadableCaptureTimeStandsUnderUnknownTimeLast) {
    // Hour 24 sorts after the real hours 0 to 23, which puts the unknown block last. The same
    // result must come from an image with no capture time, from one whose text is not accepted as
    // a time, and from a group with no images.
    ImageBrowseGroup unknown{"U1", {ImageInfo{}}, std::nullopt, std::nullopt};
    const LocaleDateFormatter hourLabel("h:00 a");
    EXPECT_EQ(groupHour(unknown, hourLabel), (GroupHour{"Unknown time", 24}));
    unknown.images[0].captureTime = "2026-03-05 10:00";
    EXPECT_EQ(groupHour(unknown, hourLabel), (GroupHour{"Unknown time", 24}));
    EXPECT_EQ(groupHour(ImageBrowseGroup{"E", {}, {}, {}}, hourLabel), (GroupHour{"Unknown time", 24}));
    const std::vector<ImageBrowseGroup> groups{unknown, ImageBrowseGroup{"A", {}, {}, {}}, ImageBrowseGroup{"B", {}, {}, {}}};
    // The second argument gives one hour per group, by position. Groups 0 and 2 have hour 24 and
    // group 1 has hour 9, so the blocks come out as 9:00 AM, then Unknown time holding 0 and 2,
    // which are indexes into the groups vector.
    const auto blocks = hourBlocks(groups, {{"Unknown time", 24}, {"9:00 AM", 9}, {"Unknown time", 24}}, "");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].label, "9:00 AM");
    EXPECT_EQ(blocks[1].label, "Unknown time");
    EXPECT_EQ(blocks[1].groups, (std::vector<std::size_t>{0, 2}));
}

TEST_F(PhotoFinderViewTest, DetailsOfEveryCodeComeFromTheDatabaseForTheShownDay) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    photo("03-05-2026", "CD34_1.jpg", at(11, 0));
    photo("03-05-2026", "EF56_1.jpg", at(12, 0));
    reindex();
    // The rows are chosen to be told apart: contacts without an address must not hide the one that
    // has it, J3 and one EF56 view belong to the day before, and the search event must not count
    // as a view.
    sql("INSERT INTO contacts (code, email) VALUES ('AB12', 'a@b.c'), ('AB12', NULL), ('AB12', '');"
        "INSERT INTO print_jobs (job_id, code, created_at) VALUES ('J1', 'AB12', '2026-03-05 10:30:00'),"
        " ('J2', 'AB12', '2026-03-05 11:30:00'), ('J3', 'CD34', '2026-03-04 11:30:00');"
        "INSERT INTO job_items (job_id, package_id, plu_code) VALUES ('J1', 'P1', '4x6'), ('J2', 'P2', '5x7'),"
        " ('J3', 'P3', '8x10');"
        "INSERT INTO kiosk_events (event_type, code, created_at) VALUES ('image_view', 'AB12', '2026-03-05 10:00:00'),"
        " ('image_view', 'CD34', '2026-03-05 10:00:00'), ('image_view', 'CD34', '2026-03-05 18:00:00'),"
        " ('image_view', 'EF56', '2026-03-04 10:00:00'), ('search', 'EF56', '2026-03-05 10:00:00');");
    auto view = open();
    // Codes the filter hides still get their details.
    view->findChild<QLineEdit*>("filterField")->setText("EF");
    rescan(*view);
    EXPECT_EQ(view->codeEmails(), (CodeEmails{{"AB12", "a@b.c"}}));
    ASSERT_EQ(view->codeJobs().size(), 1u);
    ASSERT_EQ(view->codeJobs().at("AB12").size(), 2u);
    EXPECT_EQ(view->codeJobs().at("AB12")[0].jobId, "J2");  // newest first
    // EF56 is absent here, not present with a zero: its one view is from the day before, and its
    // event on this day is a search.
    EXPECT_EQ(view->codeViews(), (CodeViews{{"AB12", 1}, {"CD34", 2}}));

    // The day key follows the chosen day.
    view->setDate(QDate(2026, 3, 4));
    ASSERT_TRUE(settle(*view));
    EXPECT_TRUE(view->codeEmails().empty());  // no code that day: all emptied
    EXPECT_TRUE(view->codeViews().empty());
    photo("03-04-2026", "EF56_1.jpg", at(9, 0, QDate(2026, 3, 4)));
    photo("03-04-2026", "CD34_1.jpg", at(9, 0, QDate(2026, 3, 4)));
    reindex();
    rescan(*view);
    // The same rows now answer for 4 March: EF56 has its one view and CD34 its job J3. AB12 has no
    // photo in that day's folder, and both its jobs are from the 5th.
    EXPECT_EQ(view->codeViews(), (CodeViews{{"EF56", 1}}));
    ASSERT_EQ(view->codeJobs().size(), 1u);
    EXPECT_EQ(view->codeJobs().at("CD34")[0].packageId, "P3");
}

TEST_F(PhotoFinderViewTest, TheViewCountShowsWhileItsSwitchIsOnWithoutANewScan) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    photo("03-05-2026", "CD34_1.jpg", at(11, 0));
    photo("03-05-2026", "EF56_1.jpg", at(12, 0));
    reindex();
    sql("INSERT INTO kiosk_events (event_type, code, created_at) VALUES ('image_view', 'AB12', '2026-03-05 10:00:00'),"
        " ('image_view', 'CD34', '2026-03-05 10:00:00'), ('image_view', 'CD34', '2026-03-05 18:00:00');");
    auto view = open();
    EXPECT_TRUE(text(*view->section("AB12"), "viewsText").isEmpty());

    ASSERT_FALSE(services().settings->setPhotoFinderShowViewed(true));
    // Tells the open pane that its options have changed. No scan is running afterwards, so the
    // numbers shown must come from the one made at opening, which loaded them although the switch
    // was off.
    Q_EMIT desktop.context().notifications->photoFinderOptionsChanged();
    EXPECT_FALSE(view->isScanning());
    EXPECT_EQ(text(*view->section("AB12"), "viewsText"), "1 view");
    EXPECT_EQ(text(*view->section("CD34"), "viewsText"), "2 views");
    EXPECT_TRUE(text(*view->section("EF56"), "viewsText").isEmpty());
}

TEST_F(PhotoFinderViewTest, WithoutADatabaseTheGroupsStillShow) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    // The contact is written so that the empty result below comes from the null database pointer
    // and not from a lack of data.
    sql("INSERT INTO contacts (code, email) VALUES ('AB12', 'a@b.c');");
    auto with = context();
    with.services.database = nullptr;
    auto view = open(with, kDay);
    ASSERT_TRUE(settle(*view));
    EXPECT_EQ(sectionCodes(*view), QStringList{"AB12"});
    EXPECT_TRUE(view->codeEmails().empty());
}

TEST_F(PhotoFinderViewTest, SelectionModeSelectsAcrossCodesAndHidesTheHeaderActions) {
    for (int n = 1; n <= 12; ++n) photo("03-05-2026", "AB12_" + std::to_string(n) + ".jpg", at(10, n));
    photo("03-05-2026", "CD34_1.jpg", at(11, 0));
    reindex();
    auto view = open();
    auto* ab = view->section("AB12");
    auto* cd = view->section("CD34");
    EXPECT_EQ(text(*ab, "photoCountLabel"), "12 photos");
    EXPECT_EQ(text(*cd, "photoCountLabel"), "1 photo");
    auto* rename = cd->findChild<QToolButton*>("renameButton");
    EXPECT_TRUE(rename->isVisible());

    // Outside selection mode a tap selects nothing.
    tap(*cd->strip(), 0);
    EXPECT_TRUE(view->selectedIds().empty());

    // This button turns selection mode on. With nothing selected yet, moving and rotating have no
    // target and stay disabled, while Done must work so that the mode can be left.
    view->findChild<QPushButton*>("splitButton")->click();
    EXPECT_FALSE(rename->isVisible());
    EXPECT_FALSE(cd->findChild<QToolButton*>("sendMenuButton")->isVisible());
    EXPECT_FALSE(cd->findChild<QToolButton*>("heroMenuButton")->isVisible());
    EXPECT_FALSE(view->findChild<QPushButton*>("moveButton")->isEnabled());
    EXPECT_FALSE(view->findChild<QToolButton*>("rotateButton")->isEnabled());
    EXPECT_TRUE(view->findChild<QPushButton*>("doneButton")->isEnabled());

    tap(*cd->strip(), 0);
    tap(*ab->strip(), 1);
    EXPECT_EQ(view->selectedIds().size(), 2u);
    EXPECT_EQ(text(*view, "selectionCountLabel"), "2 selected");
    EXPECT_TRUE(view->findChild<QPushButton*>("moveButton")->isEnabled());
    tap(*ab->strip(), 1);
    EXPECT_EQ(view->selectedIds().size(), 1u);

    view->findChild<QPushButton*>("moveButton")->click();
    EXPECT_TRUE(view->showSplitSheet());

    // Leaving the mode also empties the selection; otherwise the old picks would still be there
    // the next time it is entered.
    view->findChild<QPushButton*>("doneButton")->click();
    EXPECT_FALSE(view->selecting());
    EXPECT_TRUE(view->selectedIds().empty());
    EXPECT_TRUE(rename->isVisible());
    rename->click();
    EXPECT_EQ(view->renameTarget(), "CD34");
}

TEST_F(PhotoFinderViewTest, KioskMenusListTheKiosksHeardFromInTheLastTwoMinutes) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    auto view = open();
    // The menu pointers are taken once and read again after the sessions change, so the section
    // has to refill its menus in place and not replace them.
    auto* send = view->section("AB12")->findChild<QMenu*>("sendMenu");
    auto* hero = view->section("AB12")->findChild<QMenu*>("heroMenu");
    EXPECT_EQ(menuItems(*send), QStringList{"No kiosks online"});
    EXPECT_FALSE(send->actions().front()->isEnabled());

    // The window ends just before 120 seconds: K2 at 119 s is listed, K120 and K121 are not. K3,
    // whose report time lies ahead of the clock, counts as online. Ids come in text order, so K10
    // stands before K2.
    sessions({{"K10", seen("K10", 10s)},
              {"K2", seen("K2", 119s)},
              {"K120", seen("K120", 120s)},
              {"K121", seen("K121", 121s)},
              {"K3", seen("K3", -30s)}},
             {});
    EXPECT_EQ(menuItems(*send), (QStringList{"Send to K10", "Send to K2", "Send to K3"}));
    EXPECT_EQ(menuItems(*hero), (QStringList{"Choose hero on K10", "Choose hero on K2", "Choose hero on K3"}));
}

TEST_F(PhotoFinderViewTest, SendingACodeQueuesTheCommandAndOpensTheLinkOnlyForALocalKiosk) {
    photo("03-05-2026", "AB 12_1.jpg", at(10, 0));
    reindex();
    auto view = open();
    sessions({{"K1", seen("K1", 5s)}}, {"K1"});
    auto* section = view->section("AB 12");
    ASSERT_NE(section, nullptr);

    testing::LogCapture log;
    menuItem(*section->findChild<QMenu*>("sendMenu"), "Send to K1")->trigger();
    EXPECT_EQ(view->statusMessage(), "Sent AB 12 to K1.");
    EXPECT_EQ(text(*view, "statusText"), "Sent AB 12 to K1.");
    // The log line is awaited because the command may be queued after trigger has returned; asking
    // for it sooner could find none.
    ASSERT_TRUE(log.waitFor("COMMAND queued for K1: startCode"));
    EXPECT_EQ(opener->links(), std::vector<std::string>{"zema-kiosk://search?code=AB%2012"});
    const auto answer = callJson("GET", "/kioskcommands?kioskId=K1&wait=0");
    EXPECT_EQ(answer["command"].value("type", ""), "startCode");
    EXPECT_EQ(answer["command"].value("code", ""), "AB 12");

    menuItem(*section->findChild<QMenu*>("heroMenu"), "Choose hero on K1")->trigger();
    EXPECT_EQ(view->statusMessage(), "Opened hero picker for AB 12 on K1.");
    ASSERT_TRUE(log.waitFor("COMMAND queued for K1: pickHero"));
    EXPECT_EQ(opener->links().back(), "zema-kiosk://hero?code=AB%2012");

    // A kiosk elsewhere gets the command only.
    sessions({{"K1", seen("K1", 5s)}}, {});
    menuItem(*section->findChild<QMenu*>("sendMenu"), "Send to K1")->trigger();
    // The 2 waits for the second startCode line, since the first is already in the log. The link
    // count stays at 2, one from each earlier menu action.
    ASSERT_TRUE(log.waitFor("COMMAND queued for K1: startCode", 2));
    EXPECT_EQ(opener->links().size(), 2u);

    // The link keeps the code one query value; the kiosk decodes it back.
    EXPECT_EQ(kioskDeepLink(KioskSendAction::startCode, "A1&x=y#"), "zema-kiosk://search?code=A1%26x%3Dy%23");
}

TEST_F(PhotoFinderViewTest, ALinkThatCannotOpenSaysWhyInTheStatusLine) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    auto view = open();
    sessions({{"K1", seen("K1", 5s)}}, {"K1"});
    // The opener is told to fail with this text. The call to sendToKiosk may return before the
    // failure is known, so the status is polled until the text appears.
    opener->cannotStart("no handler for zema-kiosk");
    view->sendToKiosk("AB12", "K1", KioskSendAction::startCode);
    ASSERT_TRUE(processEventsUntil([&] { return view->statusMessage() == "no handler for zema-kiosk"; }));
}

TEST_F(PhotoFinderViewTest, TheStarChoosesTheHeroKiosksSeeAndScansBringBackKioskChoices) {
    photo("03-05-2026", "ABC12_1.jpg", at(10, 0));
    photo("03-05-2026", "ABC12_2.jpg", at(10, 1));
    photo("03-05-2026", "XY9_1.jpg", at(11, 0));
    photo("03-04-2026", "OLD7_1.jpg", at(11, 0, QDate(2026, 3, 4)));
    reindex();
    auto view = open();
    auto* section = view->section("ABC12");
    section->findChild<QToolButton*>("expandButton")->click();
    auto* grid = section->grid();
    ASSERT_TRUE(grid->isVisible());
    const auto first = idOf("ABC12", "ABC12_1.jpg");
    const auto second = idOf("ABC12", "ABC12_2.jpg");

    // Looks at the choice from the kiosk's side, through the search route and with the code in
    // lower case. An image missing from the results also gives false, so it is the true result for
    // the first photo that proves the route reports heroes.
    const auto heroOnKiosk = [&](const std::string& id) {
        const auto reply = callJson("GET", "/search?code=abc12");
        for (const auto& image : reply["results"]) {
            if (image.value("id", "") == id) return image.value("hero", false);
        }
        return false;
    };
    // The pane shows the new hero at once, while the write to the index may still be on its way;
    // that is why heroOverrides is polled. Its keys are lower case, so ABC12 is stored as abc12.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->starRect(0).center());
    EXPECT_EQ(view->heroOf("ABC12"), first);
    EXPECT_FALSE(section->findChild<QLabel*>("heroMark")->isHidden());
    ASSERT_TRUE(processEventsUntil([&] { return images().heroOverrides().count("abc12") > 0; }));
    EXPECT_TRUE(heroOnKiosk(first));
    EXPECT_EQ(section->findChild<ElidedLabel*>("heroLine")->text(), "Hero: ABC12_1.jpg");

    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->starRect(1).center());
    ASSERT_TRUE(processEventsUntil([&] { return images().heroOverrides() == std::map<std::string, std::string>{{"abc12", second}}; }));
    // A second press on the star of the current hero removes the choice, where a press on another
    // photo's star moves it.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->starRect(1).center());
    ASSERT_TRUE(processEventsUntil([&] { return images().heroOverrides().empty(); }));
    EXPECT_FALSE(view->heroOf("ABC12"));
    EXPECT_FALSE(heroOnKiosk(second));

    // Choices made on a kiosk arrive with the next scan; one from another day marks the code.
    callJson("POST", "/images/hero", nlohmann::json{{"code", "XY9"}, {"imageId", idOf("XY9", "XY9_1.jpg")}}.dump());
    // This hero for abc12 is a photo from 4 March that belongs to another code, so the section has
    // no photo of its own to name: the mark shows, but the heroLine label does not exist.
    callJson("POST", "/images/hero", nlohmann::json{{"code", "abc12"}, {"imageId", idOf("OLD7", "OLD7_1.jpg")}}.dump());
    rescan(*view);
    EXPECT_FALSE(view->section("XY9")->findChild<QLabel*>("heroMark")->isHidden());
    EXPECT_FALSE(section->findChild<QLabel*>("heroMark")->isHidden());
    EXPECT_EQ(section->findChild<ElidedLabel*>("heroLine"), nullptr);
}

TEST_F(PhotoFinderViewTest, AScanInFlightWhenTheStarIsPressedDoesNotTakeTheHeroBack) {
    photo("03-05-2026", "ABC12_1.jpg", at(10, 0));
    photo("03-05-2026", "ABC12_2.jpg", at(10, 1));
    reindex();
    const auto first = idOf("ABC12", "ABC12_1.jpg");
    const auto second = idOf("ABC12", "ABC12_2.jpg");
    images().setHeroOverride("abc12", first);
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    auto with = context();
    with.tasks = &heldTasks;
    auto view = open(with, kDay);
    // Jobs run inside the wait, on each pass, because a finished scan can queue further work, such
    // as thumbnails, that would otherwise stay held.
    const auto settleHeld = [&] {
        return processEventsUntil([&] {
            held.runAll();
            return !view->isScanning() && view->section("ABC12");
        });
    };
    ASSERT_TRUE(settleHeld());
    ASSERT_EQ(view->heroOf("ABC12"), first);
    view->toggleExpanded("ABC12");
    auto* grid = view->section("ABC12")->grid();
    // Thumbnails loaded and the grid laid out: from here the held jobs are the scans and the writes.
    ASSERT_TRUE(processEventsUntil([&] {
        held.runAll();
        return view->thumbnails().size() == 2 && grid->height() > 0;
    }));

    // Each order of the scan's read and the star's write: the scan read the table first, or after.
    for (const bool scanReadsFirst : {true, false}) {
        SCOPED_TRACE(scanReadsFirst);
        // Picks the photo that is not the hero, since a press on the chosen star would clear it.
        // The first round goes from the first photo to the second (star 1), the next one back to
        // the first (star 0).
        const auto chosen = view->heroOf("ABC12") == second ? first : second;
        const auto index = chosen == first ? 0 : 1;
        view->scanDay();
        // One job is waiting, the scan, and the press below adds the write behind it. That known
        // order is what gives runFirst and runLast their meaning in the two branches.
        ASSERT_EQ(held.jobs.size(), 1u);
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->starRect(index).center());
        ASSERT_EQ(held.jobs.size(), 2u);
        EXPECT_EQ(view->heroOf("ABC12"), chosen);
        if (scanReadsFirst) {
            held.runFirst();  // the scan, with the old table
            held.runFirst();  // the star's write
        } else {
            held.runLast();
            held.runFirst();
        }
        ASSERT_TRUE(settleHeld());
        EXPECT_EQ(view->heroOf("ABC12"), chosen);
        EXPECT_EQ(images().heroOverrides().at("abc12"), chosen);
    }

    // Once a scan has read the choice back, a choice made on a kiosk shows again.
    images().setHeroOverride("abc12", std::nullopt);
    view->scanDay();
    ASSERT_TRUE(settleHeld());
    EXPECT_FALSE(view->heroOf("ABC12"));
}

TEST_F(PhotoFinderViewTest, RescansWaitForOpenSheetsAndTheStatusLineGoesThreeSecondsAfterItAppears) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    auto view = open();
    ASSERT_EQ(delays.count(30s), 1u);
    ASSERT_TRUE(delays.fire(30s));
    EXPECT_TRUE(view->isScanning());
    // The next wait starts when the scan ends.
    EXPECT_EQ(delays.count(30s), 0u);
    ASSERT_TRUE(settle(*view));
    EXPECT_EQ(delays.count(30s), 1u);

    // An open rename sheet makes the rescan skip its turn, yet the next 30 s wait is set again.
    // Without that, the automatic rescans would stop for good once a sheet had been open.
    view->beginRename("AB12");
    ASSERT_TRUE(delays.fire(30s));
    EXPECT_FALSE(view->isScanning());
    EXPECT_EQ(delays.count(30s), 1u);

    view->setStatusMessage("first");   // second 0
    // The new text takes over the wait already running and does not start its own. The line
    // appeared at second 0, so it goes at second 3, although this text has then stood for two
    // seconds.
    view->setStatusMessage("second");  // second 1
    EXPECT_EQ(delays.count(3s), 1u);
    EXPECT_EQ(text(*view, "statusText"), "second");
    ASSERT_TRUE(delays.fire(3s));  // second 3
    EXPECT_FALSE(view->statusMessage());
    EXPECT_TRUE(text(*view, "statusText").isEmpty());
    view->setStatusMessage("third");  // second 5
    EXPECT_EQ(delays.count(3s), 1u);
    ASSERT_TRUE(delays.fire(3s));  // second 8
    EXPECT_FALSE(view->statusMessage());

    // Hidden, the pane's pending rescan does nothing.
    view->hide();
    ASSERT_TRUE(delays.fire(30s));
    EXPECT_FALSE(view->isScanning());
}

// The status line is live: each new text is announced, the same text again only once the
// line has gone and come back.
TEST_F(PhotoFinderViewTest, EachNewStatusTextIsAnnounced) {
    auto view = open();
    const auto events = std::make_shared<testing::RecordingAnnouncer>();
    view->setAnnouncer(events);
    auto* line = view->findChild<QLabel*>("statusText");
    ASSERT_NE(line, nullptr);
    view->setStatusMessage("first");
    view->setStatusMessage("second");
    view->setStatusMessage("second");
    EXPECT_EQ(events->saidBy(*line), (QStringList{"first", "second"}));
    // Ends the wait and clears the line, so the same word counts as new when it comes back.
    ASSERT_TRUE(delays.fire(3s));
    view->setStatusMessage("second");
    EXPECT_EQ(events->saidBy(*line), (QStringList{"first", "second", "second"}));
}

TEST_F(PhotoFinderViewTest, ThumbnailsLoadScaledAndABrokenOneKeepsItsPlaceholderSilently) {
    photo("03-05-2026", "GOOD_1.jpg", at(10, 0), 1920, 1280);
    // This code looks like markup. Its label must be set to plain text, or the tag would be read
    // as formatting and disappear from the code.
    photo("03-05-2026", "<i>x_1.jpg", at(10, 30));
    const auto broken = images().imagesFolder() / "03-05-2026" / "BAD_1.jpg";
    testing::writeBytes(broken, "not a picture at all");
    stamp(broken, at(11, 0));
    reindex();
    testing::LogCapture log;
    auto view = open();
    const auto good = idOf("GOOD", "GOOD_1.jpg");
    ASSERT_TRUE(processEventsUntil([&] { return view->thumbnails().contains(good); }));
    auto* strip = view->section("GOOD")->strip();
    const QSize tile = strip->tileRect(0).size();
    const qreal ratio = strip->devicePixelRatioF();
    // The lookup passes the tile size and the pixel ratio the strip draws with, because images are
    // kept for a given size. At a ratio of 2, for example, a tile 100 wide needs an image 200
    // pixels wide.
    const QImage* image = view->thumbnails().find(good, tile, ratio);
    ASSERT_NE(image, nullptr);
    // Decoded to the tile that drew it, never at full size, its corners already cut: the
    // tile copies it as it is.
    EXPECT_EQ(image->deviceIndependentSize().toSize(), tile);
    EXPECT_EQ(image->size(), (QSizeF(tile) * ratio).toSize());
    EXPECT_EQ(qAlpha(image->pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image->pixel(image->width() / 2, image->height() / 2)), 255);

    auto* code = view->section("<i>x")->findChild<QLabel*>("codeLabel");
    EXPECT_EQ(code->text(), "<i>x");
    EXPECT_EQ(code->textFormat(), Qt::PlainText);

    auto* bad = view->section("BAD");
    ASSERT_NE(bad, nullptr);
    const auto id = bad->group().images.front().id;
    // Waits until the broken tile has been drawn, so that the checks below do not pass just
    // because the strip had not reached it yet.
    ASSERT_TRUE(processEventsUntil([&] { return bad->strip()->drawnIds().count(id) > 0; }));
    // The condition cannot become true, so this simply lets events run for 500 ms, and the result
    // is ignored on purpose. It gives the failed load time to land and to log a line if it were
    // going to.
    processEventsUntil([] { return false; }, 500);
    EXPECT_FALSE(view->thumbnails().contains(id));
    EXPECT_EQ(log.count("UI background task failed"), 0);
}

TEST_F(PhotoFinderViewTest, OnlyTheThumbnailsDrawnLastStayInMemory) {
    for (int n = 1; n <= 3; ++n) photo("03-05-2026", "AB12_" + std::to_string(n) + ".jpg", at(10, n));
    reindex();
    std::vector<std::string> ids;
    for (int n = 1; n <= 3; ++n) ids.push_back(idOf("AB12", "AB12_" + std::to_string(n) + ".jpg"));
    // The last argument caps the cache at two images. Loading 0 and 1 fills it, the lookup of 0
    // leaves 1 as the one drawn longest ago, and loading 2 therefore drops 1 and keeps 0 and 2.
    PhotoThumbnails kept(services().images, *desktop.context().tasks, QSize(60, 40), nullptr, 2);
    const QSize tile(60, 40);
    const auto load = [&](const std::string& id) {
        kept.find(id, tile);
        return processEventsUntil([&] { return kept.contains(id); });
    };
    ASSERT_TRUE(load(ids[0]));
    ASSERT_TRUE(load(ids[1]));
    ASSERT_NE(kept.find(ids[0], tile), nullptr);  // drawn again: now the newest
    ASSERT_TRUE(load(ids[2]));
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept.contains(ids[0]));
    EXPECT_FALSE(kept.contains(ids[1]));
    EXPECT_TRUE(kept.contains(ids[2]));

    // Asked at another size (the grid's size moved), the image kept stands in until the new
    // one lands in its place.
    const QSize larger(90, 60);
    const QImage* standIn = kept.find(ids[2], larger);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->size(), tile);
    ASSERT_TRUE(processEventsUntil([&] { return kept.loading() == 0; }));
    EXPECT_EQ(kept.find(ids[2], larger)->size(), larger);
    EXPECT_EQ(kept.size(), 2u);
    // A pane keeps a few screens' worth at the largest tile, never the whole day decoded.
    const QSize largest(560, 374);
    EXPECT_EQ(PhotoThumbnails(services().images, *desktop.context().tasks, largest).maxKept(), 256u);
}

}  // namespace photo_finder_view_test
}  // namespace mevo
