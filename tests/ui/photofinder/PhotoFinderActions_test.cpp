/*
 * Drives the photo finder pane through its widgets and public calls, then checks both what the
 * view shows and what reached the disk, the database, the log or the settings file. Tests that
 * need photos write them first and index them before the view opens, since the view finds its
 * sections through the image index. Work finishes in the background, so results are awaited by
 * pumping events until a condition holds, not read straight after a click. Where a busy state or a
 * failure in mid-work matters, the jobs are held in a queue and run by the test at a chosen
 * moment.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <fstream>
#include <regex>

#include "services/jobs/JobService.h"
#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "support/SqliteTool.h"
#include "support/TempHome.h"
#include "ui/common/SettingsWriter.h"
#include "ui/common/UiNotifications.h"
#include "ui/photofinder/CodeSection.h"
#include "ui/photofinder/EmailEditorDialog.h"
#include "ui/photofinder/MovePhotosDialog.h"
#include "ui/photofinder/PhotoFinderSettingsPane.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/photofinder/PhotoThumbnails.h"
#include "ui/photofinder/PhotoTiles.h"
#include "ui/photofinder/RenameCodeDialog.h"
#include "ui/photofinder/PhotoFinderFixture.h"

namespace mevo {
namespace photo_finder_actions_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::processEventsUntil;

// Reads in binary, so the settings tests can compare two readings byte for byte. A file that
// cannot be opened gives an empty string rather than an error.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PhotoFinderActionsTest : public testing::PhotoFinderFixture {
protected:
    // The setters return something that tests false on success. A failed ASSERT leaves only this
    // helper, so the calling test would still run on.
    void showDetails(bool email, bool packages) {
        ASSERT_FALSE(services().settings->setPhotoFinderShowEmail(email));
        ASSERT_FALSE(services().settings->setPhotoFinderShowPackages(packages));
    }
    // No message becomes an empty string, so a comparison with an expected line fails plainly
    // instead of throwing on an empty optional.
    static QString status(const PhotoFinderView& view) { return view.statusMessage().value_or(QString()); }
    // Both conditions are needed: the end of the file work alone would not show that the view has
    // finished scanning the changed folder.
    static bool settled(PhotoFinderView& view) {
        return processEventsUntil([&] { return !view.fileWork() && !view.isScanning(); });
    }
    // Takes the stored dimensions from the image header without decoding the pixels. An
    // orientation tag does not alter them, so a swapped width and height means the pixels
    // themselves were rewritten.
    static QSize sizeOf(const fs::path& file) { return QImageReader(QString::fromStdString(file.string())).size(); }
    // Clicks the centre of one tile, as a user would. The index counts tiles within that code's
    // strip, and the section must already exist because it is dereferenced unchecked.
    static void select(PhotoFinderView& view, const std::string& code, std::size_t index) {
        auto& tiles = *view.section(code)->strip();
        QTest::mouseClick(&tiles, Qt::LeftButton, {}, tiles.tileRect(index).center());
    }
    std::vector<std::string> dayFiles(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(images().imagesFolder() / folder)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no defined order, so the names are sorted to compare with fixed
        // lists. Everything in the folder is listed, so a leftover temporary file would also make
        // such a comparison fail.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PhotoFinderActionsTest, TheAddressShowsMaskedRevealsOnATapAndSavesIntoTheNewestContact) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    showDetails(true, false);
    // Two contacts for one code: the second insert gets the higher id and counts as the newest. It
    // is the one shown, and the one an edit must change.
    sql("INSERT INTO contacts (code, email) VALUES ('AB12', 'old@x.y'), ('AB12', 'abc@x.y');");
    auto view = open();
    auto* section = view->section("AB12");
    auto* shown = section->findChild<QToolButton*>("emailButton");
    ASSERT_NE(shown, nullptr);
    // The mask keeps the first two letters and the domain and puts three bullets between them. The
    // count does not follow the hidden part: "abc" hides one letter yet shows three bullets.
    EXPECT_EQ(shown->text(), "ab\u2022\u2022\u2022@x.y");
    EXPECT_EQ(shown->toolTip(), "Tap to reveal");
    shown->click();
    // The button is looked up again after the click, so the test does not depend on the section
    // keeping the same widget when its details change.
    shown = section->findChild<QToolButton*>("emailButton");
    EXPECT_EQ(shown->text(), "abc@x.y");
    EXPECT_EQ(shown->toolTip(), "Tap to mask");
    rescan(*view);  // revealed stays revealed
    EXPECT_EQ(section->findChild<QToolButton*>("emailButton")->text(), "abc@x.y");

    // Cancel writes nothing.
    section->findChild<QToolButton*>("editEmailButton")->click();
    ASSERT_NE(view->emailSheet(), nullptr);
    EXPECT_EQ(view->emailSheet()->findChild<QLineEdit*>("emailField")->text(), "abc@x.y");
    EXPECT_EQ(view->editEmailCode(), "AB12");
    view->emailSheet()->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_FALSE(view->editEmailCode());

    section->findChild<QToolButton*>("editEmailButton")->click();
    view->emailSheet()->findChild<QLineEdit*>("emailField")->setText(" new@x.y\t");
    view->emailSheet()->findChild<QPushButton*>("acceptButton")->click();
    EXPECT_FALSE(view->editEmailCode());
    // The count comes first because at() throws while the code has no entry.
    ASSERT_TRUE(processEventsUntil([&] { return view->codeEmails().count("AB12") && view->codeEmails().at("AB12") == "new@x.y"; }));
    // The older contact keeps its address, so the save is an update of one row and neither adds a
    // row nor touches the others.
    EXPECT_EQ(query("SELECT email FROM contacts ORDER BY id;"), "old@x.y\nnew@x.y\n");

    section->findChild<QToolButton*>("editEmailButton")->click();
    view->emailSheet()->findChild<QLineEdit*>("emailField")->clear();
    // Accepting an empty field is a valid edit that clears the address, unlike Cancel.
    view->emailSheet()->findChild<QPushButton*>("acceptButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return section->findChild<QLabel*>("noEmailLabel") != nullptr; }));
    EXPECT_EQ(section->findChild<QLabel*>("noEmailLabel")->text(), "No email on file");
    // quote() tells an empty string, printed as '', from NULL. Clearing therefore keeps the
    // contact row and stores an empty address in it.
    EXPECT_EQ(query("SELECT quote(email) FROM contacts ORDER BY id DESC LIMIT 1;"), "''\n");
    // The plus button opens an empty editor.
    section->findChild<QToolButton*>("addEmailButton")->click();
    EXPECT_TRUE(view->emailSheet()->findChild<QLineEdit*>("emailField")->text().isEmpty());
}

TEST_F(PhotoFinderActionsTest, AnUpdateTheDatabaseRefusesKeepsTheOldAddressAndSaysSo) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    showDetails(true, false);
    // The trigger aborts each UPDATE on contacts with the text "locked", while the insert and
    // reads still work. The address can thus be loaded but not changed.
    sql("INSERT INTO contacts (code, email) VALUES ('AB12', 'abc@x.y');"
        "CREATE TRIGGER no_changes BEFORE UPDATE ON contacts BEGIN SELECT RAISE(ABORT, 'locked'); END;");
    auto view = open();
    // Capturing starts before the save so that the error line cannot be logged too early to be
    // seen.
    testing::LogCapture log;
    view->saveEmail("AB12", "new@x.y");
    ASSERT_TRUE(processEventsUntil([&] { return view->statusMessage().has_value(); }));
    EXPECT_EQ(status(*view), "Email not saved \u2014 database error.");
    // The view's own map must still hold the old address: a refused write may not leave the new
    // one on screen.
    EXPECT_EQ(view->codeEmails().at("AB12"), "abc@x.y");
    EXPECT_TRUE(log.waitFor("DATABASE updateEmailForCode step: locked"));
}

TEST_F(PhotoFinderActionsTest, PackagesShowOnceEachAndReprintThroughTheJobIntake) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    showDetails(false, true);
    const auto templates = services().jobs->folders().templates;
    fs::create_directories(templates);
    std::ofstream(templates / "4x6.xml") << "<template/>";
    // J1 and J3 hold the same package P1 and J2 holds P2, so three jobs must give two chips. P1 is
    // labelled with its plu_code "4x6"; P2 has an empty one and falls back to its package id.
    sql("INSERT INTO print_jobs (job_id, code, created_at) VALUES ('J1', 'AB12', '2026-03-05 10:00:00'),"
        " ('J2', 'AB12', '2026-03-05 11:00:00'), ('J3', 'AB12', '2026-03-05 12:00:00');"
        "INSERT INTO job_items (job_id, package_id, plu_code, template_path, image_path) VALUES"
        " ('J1', 'P1', '4x6', '4x6.xml', '03-05-2026/AB12_1.jpg'), ('J2', 'P2', '', '4x6.xml', '03-05-2026/AB12_1.jpg'),"
        " ('J3', 'P1', '4x6', '4x6.xml', '03-05-2026/AB12_1.jpg');");
    auto view = open();
    auto* section = view->section("AB12");
    QStringList chips;
    for (const auto* label : section->findChildren<QLabel*>("chipLabel")) chips << label->text();
    EXPECT_EQ(chips, (QStringList{"4x6", "P2"}));
    auto buttons = section->findChildren<QToolButton*>("reprintButton");
    ASSERT_EQ(buttons.size(), 2);
    // The tooltip may be rich text, so it is reduced to plain text before comparing.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(buttons[1]->toolTip()).toPlainText(), "Reprint P2");

    testing::LogCapture log;
    // Collects the content of each job.xml at any depth below the pending folder, so the test need
    // not know how job folders are named. The folder must exist, or the iterator throws.
    const auto jobXmls = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(services().jobs->folders().jobsPending)) {
            if (entry.path().filename() == "job.xml") found.push_back(readFile(entry.path()));
        }
        return found;
    };
    // Group 1 captures the id in 8-4-4-4-12 form. Only upper-case hex digits match, so an id in
    // lower case would not be counted and the size checks below would fail.
    const std::regex imageId("hasEdits=\\w+, currentImage\\.id=([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})\\b");
    const auto loggedIds = [&] {
        std::vector<std::string> ids;
        // The log text is kept in a local because the regex iterator points into the string it
        // searches; a temporary would be gone after the first step.
        const std::string text = log.text();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), imageId); it != std::sregex_iterator(); ++it) {
            ids.push_back((*it)[1]);
        }
        return ids;
    };
    buttons[1]->click();
    ASSERT_TRUE(processEventsUntil([&] { return view->statusMessage().has_value(); }));
    EXPECT_EQ(status(*view), "Reprint queued: P2");
    ASSERT_EQ(jobXmls().size(), 1u);
    const std::string xml = jobXmls()[0];
    EXPECT_NE(xml.find("<code>AB12</code>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<templateInput>4x6.xml</templateInput>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("id=\"P2\""), std::string::npos) << xml;
    // A new image id of its own, in the upper-case UUID form, and another one for each reprint.
    ASSERT_TRUE(log.waitFor("hasEdits="));
    ASSERT_EQ(loggedIds().size(), 1u) << log.text();
    // The reprint must not reuse the id under which the photo is indexed.
    EXPECT_NE(loggedIds()[0], idOf("AB12", "AB12_1.jpg"));
    // The three-second delay is fired by hand before the next action, so the test does not wait in
    // real time.
    delays.fire(3s);
    QToolButton* other = nullptr;
    // The buttons are fetched anew and picked by tooltip, so the test does not rely on their order
    // after the first reprint.
    for (auto* button : section->findChildren<QToolButton*>("reprintButton")) {
        if (QTextDocumentFragment::fromHtml(button->toolTip()).toPlainText() == "Reprint 4x6") other = button;
    }
    ASSERT_NE(other, nullptr);
    other->click();
    ASSERT_TRUE(processEventsUntil([&] { return status(*view) == "Reprint queued: 4x6"; })) << status(*view).toStdString();
    // Waits for two matching log lines, because the second reprint's status can show before its
    // line is captured.
    ASSERT_TRUE(log.waitFor("hasEdits=", 2));
    const auto ids = loggedIds();
    ASSERT_EQ(ids.size(), 2u) << log.text();
    EXPECT_NE(ids[0], ids[1]);

    // The fulfilment folder replaced by a file: the job cannot be written.
    fs::remove_all(services().jobs->folders().jobsPending);
    std::ofstream(services().jobs->folders().jobsPending) << "in the way";
    delays.fire(3s);
    buttons = section->findChildren<QToolButton*>("reprintButton");
    buttons[0]->click();
    // Only the start of the line is checked, as the reason after it is left open.
    ASSERT_TRUE(processEventsUntil([&] { return status(*view).startsWith("Reprint failed: "); })) << status(*view).toStdString();

    auto without = context();
    // Without an intake there is nothing to queue, so the message is set during the click itself
    // and is read below without waiting.
    without.services.intake = nullptr;
    auto second = open(without, kDay);
    ASSERT_TRUE(settle(*second));
    second->section("AB12")->findChildren<QToolButton*>("reprintButton")[0]->click();
    EXPECT_EQ(status(*second), "Reprint unavailable \u2014 job service not running.");
}

TEST_F(PhotoFinderActionsTest, RotatingTurnsTheSelectedFilesAndKeepsTheSelection) {
    const auto first = photo("03-05-2026", "AB12_1.jpg", at(10, 0), 120, 80);
    const auto second = photo("03-05-2026", "CD34_1.jpg", at(11, 0), 120, 80);
    reindex();
    testing::HeldJobs held;
    // The executor keeps a pointer to the queue, so the queue is declared first and outlives both
    // the task runner and the view opened later.
    BackgroundTask heldTasks(held.executor());
    auto with = context();
    with.tasks = &heldTasks;
    auto view = open(with, kDay);
    held.runAll();
    // Held jobs are run inside the condition, because delivering the result of one job can queue
    // another. A single run beforehand might leave the scan unfinished.
    ASSERT_TRUE(processEventsUntil([&] { held.runAll(); return !view->isScanning() && view->section("CD34"); }));
    view->setSelecting(true);
    select(*view, "AB12", 0);
    select(*view, "CD34", 0);
    ASSERT_EQ(view->selectedIds().size(), 2u);

    testing::LogCapture log;
    auto* rotate = view->findChild<QToolButton*>("rotateButton");
    rotate->menu()->actions()[0]->trigger();  // 90° clockwise
    // The rotation is still waiting in the queue here, which makes the busy state observable: its
    // text is shown and both rotate and move are disabled until the job has run.
    EXPECT_EQ(view->fileWork(), "Rotating\u2026");
    EXPECT_FALSE(rotate->isEnabled());
    EXPECT_FALSE(view->findChild<QPushButton*>("moveButton")->isEnabled());
    EXPECT_EQ(view->findChild<QLabel*>("statusText")->text(), "Rotating\u2026");
    ASSERT_TRUE(processEventsUntil([&] {
        held.runAll();
        return !view->fileWork() && !view->isScanning();
    }));
    EXPECT_EQ(status(*view), "Rotated 2 photo(s).");
    EXPECT_TRUE(log.waitFor("IMAGES rotate 90\u00b0: 2 ok, 0 skipped"));
    // Both photos were made 120 wide and 80 high, so a quarter turn leaves them 80 by 120.
    EXPECT_EQ(sizeOf(first), QSize(80, 120));
    EXPECT_EQ(sizeOf(second), QSize(80, 120));
    // Turning rewrites the files in place: the names stay the same and no extra file is left
    // beside them.
    EXPECT_EQ(dayFiles("03-05-2026"), (std::vector<std::string>{"AB12_1.jpg", "CD34_1.jpg"}));
    // The selection is held by image id, so the ids must survive the rewrite and the rescan for
    // both photos to stay selected.
    EXPECT_EQ(view->selectedIds().size(), 2u);
    EXPECT_TRUE(rotate->isEnabled());

    // A file changed under 5 s ago is left alone.
    stamp(first, at(10, 0));
    // The first file is set back to 10:00 and the second to the present moment. Of the two
    // selected files one is turned and one skipped, which gives the mixed status line below.
    stamp(second, QDateTime::currentDateTime());
    delays.fire(3s);
    rotate->menu()->actions()[2]->trigger();  // 180°
    ASSERT_TRUE(processEventsUntil([&] {
        held.runAll();
        return !view->fileWork() && !view->isScanning();
    }));
    EXPECT_EQ(status(*view), "Rotated 1 photo(s). 1 file(s) skipped");
}

// A clock that throws once stopped: the image service asks it while turning a file.
class StoppingClock final : public Clock {
public:
    // The text of this exception comes back at the end of the pane's failure lines, which shows
    // that the cause is passed on to the user.
    TimePoint now() const override {
        if (stopped) throw std::runtime_error("clock stopped");
        return std::chrono::system_clock::now();
    }
    // Atomic, so the test can flip it even while another thread asks for the time.
    std::atomic<bool> stopped = false;
};

// An image service on a stopping clock, and the pane's background work held until run.
struct StoppingImages {
    // Builds the index while the clock still runs, so photos must be on disk before this object is
    // made and the clock may be stopped only afterwards.
    explicit StoppingImages(PaneContext context) : with(std::move(context)) {
        auto config = ImageServiceConfig::fromSettings(*with.services.settings);
        // Folder watching is off so that it cannot ask the clock outside the jobs the test runs.
        config.watchFolder = false;
        auto service = std::make_shared<ImageService>(config, clock);
        service->buildIndex();
        with.tasks = &tasks;
        with.services.images = service;
    }
    std::shared_ptr<StoppingClock> clock = std::make_shared<StoppingClock>();
    // The order of these members matters: the task runner's executor points to the queue, and the
    // context points to the task runner. For the same reason the object must stay where it was
    // built and outlive the view.
    testing::HeldJobs held;
    BackgroundTask tasks{held.executor()};
    PaneContext with;
};

TEST_F(PhotoFinderActionsTest, ARotateThatThrowsEndsTheBusyStateWithTheFailureLine) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0), 120, 80);
    StoppingImages stopping(context());
    auto view = open(stopping.with, kDay);
    ASSERT_TRUE(processEventsUntil([&] { stopping.held.runAll(); return !view->isScanning() && view->section("AB12"); }));
    view->setSelecting(true);
    select(*view, "AB12", 0);

    auto* rotate = view->findChild<QToolButton*>("rotateButton");
    rotate->menu()->actions()[0]->trigger();
    ASSERT_EQ(view->fileWork(), "Rotating\u2026");
    // The clock stops only after the job is queued and starts again right after the job has run.
    // The failure is thus confined to the turn, and the scan that may follow can finish.
    stopping.clock->stopped = true;
    stopping.held.runAll();  // the turn throws
    stopping.clock->stopped = false;
    ASSERT_TRUE(processEventsUntil([&] {
        stopping.held.runAll();
        return !view->fileWork() && !view->isScanning();
    }));
    EXPECT_EQ(status(*view), "Rotate failed: clock stopped");
    // An exception must also release the busy state, or the button would stay disabled for good.
    EXPECT_TRUE(rotate->isEnabled());
}

TEST_F(PhotoFinderActionsTest, AScanThatThrowsEndsTheLoadingWithTheFailureLine) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0), 120, 80);
    StoppingImages stopping(context());
    // Stopped after the index is built but before the view opens, so the very first scan is the
    // one that fails.
    stopping.clock->stopped = true;  // the day's browse asks the clock for today
    auto view = open(stopping.with, kDay);
    ASSERT_TRUE(processEventsUntil([&] {
        stopping.held.runAll();
        return !view->isScanning();
    }));
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(status(*view), "Scan failed: clock stopped");

    stopping.clock->stopped = false;
    // A failed scan must not block the next one: with the clock running again, a refresh finds the
    // section.
    view->findChild<QToolButton*>("refreshButton")->click();
    ASSERT_TRUE(processEventsUntil([&] {
        stopping.held.runAll();
        return !view->isScanning() && view->section("AB12");
    }));
}

TEST_F(PhotoFinderActionsTest, RenamingACodeRenamesThatDaysPhotosOnly) {
    for (int n = 1; n <= 3; ++n) photo("03-05-2026", "OLD_" + std::to_string(n) + ".jpg", at(10, n));
    // The same code on the day before. It must keep its name, as a rename covers only the day on
    // show.
    photo("03-04-2026", "OLD_9.jpg", at(10, 0, QDate(2026, 3, 4)));
    reindex();
    auto view = open();
    testing::LogCapture log;
    view->section("OLD")->findChild<QToolButton*>("renameButton")->click();
    auto* sheet = view->renameSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("headline")->text(), "Rename code OLD");
    auto* field = sheet->findChild<QLineEdit*>("newCodeField");
    auto* rename = sheet->findChild<QPushButton*>("acceptButton");
    // A name of spaces alone counts as empty and cannot be accepted.
    field->setText("  ");
    EXPECT_FALSE(rename->isEnabled());
    field->setText("NEW");
    rename->click();
    EXPECT_FALSE(view->renameTarget());
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(status(*view), "Renamed 3 photo(s) to NEW.");
    EXPECT_TRUE(log.waitFor("IMAGES code surgery: 3 renamed, 0 skipped \u2192 NEW"));
    // Only the code part changes and the numbers stay, so OLD_2.jpg becomes NEW_2.jpg.
    EXPECT_EQ(dayFiles("03-05-2026"), (std::vector<std::string>{"NEW_1.jpg", "NEW_2.jpg", "NEW_3.jpg"}));
    EXPECT_EQ(dayFiles("03-04-2026"), std::vector<std::string>{"OLD_9.jpg"});
    EXPECT_NE(view->section("NEW"), nullptr);

    delays.fire(3s);
    // In these file names an underscore parts the code from the number, and a new code that
    // contains one is refused.
    view->renameCode("NEW", "A_B");
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(status(*view), "Invalid code");
    delays.fire(3s);
    // A valid new code for a code without photos changes nothing and gets a different message from
    // an invalid one.
    view->renameCode("NOBODY", "X1");
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(status(*view), "Rename failed");
}

TEST_F(PhotoFinderActionsTest, MovingPhotosGivesThemAnotherCodeAndEndsSelection) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    photo("03-05-2026", "AB12_2.jpg", at(10, 1));
    photo("03-05-2026", "CD34_1.jpg", at(11, 0));
    reindex();
    auto view = open();
    // The filter narrows the sections on show to CD34, yet the dialog's list below must still
    // offer AB12 as a target.
    view->findChild<QLineEdit*>("filterField")->setText("CD");
    view->setSelecting(true);
    select(*view, "CD34", 0);
    view->findChild<QPushButton*>("moveButton")->click();
    auto* sheet = view->moveSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>("headline")->text(), "Move 1 photo to code");
    auto* picker = sheet->findChild<QComboBox*>("familyPicker");
    QStringList entries;
    for (int i = 0; i < picker->count(); ++i) entries << picker->itemText(i);
    EXPECT_EQ(entries, (QStringList{"New code\u2026", "AB12", "CD34"}));
    auto* field = sheet->findChild<QLineEdit*>("newCodeField");
    auto* move = sheet->findChild<QPushButton*>("acceptButton");
    EXPECT_FALSE(move->isEnabled());
    field->setText("TYPED");
    picker->setCurrentIndex(1);
    // isHidden() reports that the field itself was hidden, whether or not its dialog is on screen.
    EXPECT_TRUE(field->isHidden());
    // A picked code wins over text typed earlier: "TYPED" is still in the field but is not the
    // target.
    EXPECT_EQ(sheet->targetCode(), "AB12");
    sheet->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_FALSE(view->showSplitSheet());

    view->findChild<QLineEdit*>("filterField")->clear();
    // The cancelled dialog left CD34_1.jpg selected, so adding the second AB12 tile makes two, and
    // the headline below says so.
    select(*view, "AB12", 1);
    view->findChild<QPushButton*>("moveButton")->click();
    sheet = view->moveSheet();
    EXPECT_EQ(sheet->findChild<QLabel*>("headline")->text(), "Move 2 photos to code");
    sheet->findChild<QComboBox*>("familyPicker")->setCurrentIndex(0);
    // Surrounding spaces are dropped, as the status line and the file names show plain "NEW".
    sheet->findChild<QLineEdit*>("newCodeField")->setText(" NEW ");
    sheet->findChild<QPushButton*>("acceptButton")->click();
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(status(*view), "Moved 2 photo(s) to NEW.");
    EXPECT_FALSE(view->selecting());
    EXPECT_TRUE(view->selectedIds().empty());
    const auto files = dayFiles("03-05-2026");
    // Three files went in and three must remain: a move may not let one photo overwrite another
    // under the new code.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], "AB12_1.jpg");
    // rfind with position 0 is a prefix test. The numbers given to moved photos are left open.
    EXPECT_EQ(files[1].rfind("NEW_", 0), 0u);
    EXPECT_EQ(files[2].rfind("NEW_", 0), 0u);
    EXPECT_EQ(view->section("NEW")->group().images.size(), 2u);

    // Ids no longer indexed send nothing.
    delays.fire(3s);
    view->setSelecting(true);
    view->movePhotos({"000000000000"}, "ZZ9");
    ASSERT_TRUE(settled(*view));
    EXPECT_EQ(status(*view), "Move failed");
    // A move that finds no photos still ends selection, in contrast to the next test, where there
    // is no image service at all.
    EXPECT_FALSE(view->selecting());
}

TEST_F(PhotoFinderActionsTest, WithoutAnImageServiceFileWorkSaysNothingAndAMoveKeepsTheSelection) {
    auto with = context();
    with.services.images = nullptr;
    auto view = open(with, kDay);
    view->setSelecting(true);
    view->rotateSelected({"a"}, 90);
    view->renameCode("A", "B");
    view->movePhotos({"a"}, "B");
    // The condition never holds, so this simply pumps events until the 200 limit and gives a late
    // message the chance to appear. The result is ignored on purpose.
    processEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(view->statusMessage());
    EXPECT_TRUE(view->selecting());
    EXPECT_EQ(shown(*view)->objectName(), "emptyPage");
}

TEST_F(PhotoFinderActionsTest, TheSettingsPaneStoresEachSwitchAtOnceAndThePaneFollows) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    const auto file = desktop.core().paths().settingsFile();
    // The running core may store keys of its own meanwhile: only the pane's keys are compared.
    const auto paneKeys = [&] {
        nlohmann::json keys = nlohmann::json::object();
        const auto stored = nlohmann::json::parse(readFile(file));
        for (const auto& [key, value] : stored.items()) {
            // rfind at position 0 keeps only the keys that begin with this prefix.
            if (key.rfind("photoFinder", 0) == 0) keys[key] = value;
        }
        return keys;
    };
    const auto before = paneKeys();
    auto pane = std::make_unique<PhotoFinderSettingsPane>(context());
    pane->show();
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(paneKeys(), before);  // opening writes nothing
    auto* email = pane->findChild<QCheckBox*>("showEmailSwitch");
    EXPECT_FALSE(email->isChecked());
    EXPECT_FALSE(pane->findChild<QCheckBox*>("showPackagesSwitch")->isChecked());
    EXPECT_FALSE(pane->findChild<QCheckBox*>("showViewedSwitch")->isChecked());

    auto view = open();
    EXPECT_FALSE(view->section("AB12")->findChild<QWidget*>("CodeDetailsRow")->isVisible());
    email->click();
    ASSERT_TRUE(processEventsUntil([&] { return view->showEmail(); }));
    // Showing the address row works on the photos already loaded and must not start a scan.
    EXPECT_FALSE(view->isScanning());
    EXPECT_TRUE(view->section("AB12")->findChild<QWidget*>("CodeDetailsRow")->isVisible());
    EXPECT_NE(view->section("AB12")->findChild<QLabel*>("noEmailLabel"), nullptr);
    // By the time the view follows the switch, the new value is already in the file.
    EXPECT_EQ(nlohmann::json::parse(readFile(file)).value("photoFinderShowEmail", false), true);

    email->click();
    ASSERT_TRUE(processEventsUntil([&] { return !view->showEmail(); }));
    const auto stored = nlohmann::json::parse(readFile(file));
    // Switching off stores an explicit false and does not drop the key. This must be a fatal
    // check, since indexing a const JSON object with a missing key is undefined.
    ASSERT_TRUE(stored.contains("photoFinderShowEmail"));
    EXPECT_EQ(stored["photoFinderShowEmail"], false);
}

TEST_F(PhotoFinderActionsTest, OpeningTheSettingsPaneLeavesTheWholeSettingsFileAsItWas) {
    // A settings file of its own, which only the pane writes (the running core writes the core's).
    testing::TempHome own;
    fs::create_directories(own.paths().configFolder());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the settings are opened. The unknown key "zz" and the missing packages key would
    // reveal a rewrite that drops or fills in keys.
    std::ofstream(own.paths().settingsFile())
        << R"({"photoFinderShowEmail": true, "photoFinderShowViewed": true, "serverPort": 8484, "zz": [1, 2]})";
    auto settings = AppSettings::open(own.paths());
    BackgroundTask tasks{1};
    SettingsWriter writer{settings, tasks};
    const std::string before = readFile(own.paths().settingsFile());
    ASSERT_NE(before.find("\"zz\""), std::string::npos);
    auto paneContext = context();
    paneContext.services.settings = settings;
    paneContext.settingsWriter = &writer;

    auto pane = std::make_unique<PhotoFinderSettingsPane>(paneContext);
    pane->show();
    QCoreApplication::processEvents();
    // Without the flush, a write still waiting in the background could land after the comparison
    // and go unnoticed.
    writer.flush();
    EXPECT_TRUE(pane->findChild<QCheckBox*>("showEmailSwitch")->isChecked());
    EXPECT_FALSE(pane->findChild<QCheckBox*>("showPackagesSwitch")->isChecked());
    EXPECT_TRUE(pane->findChild<QCheckBox*>("showViewedSwitch")->isChecked());
    // Compares the whole text, so even a rewrite with equal values but different spacing or key
    // order would fail.
    EXPECT_EQ(readFile(own.paths().settingsFile()), before);

    // Its clicks do reach that file.
    pane->findChild<QCheckBox*>("showPackagesSwitch")->click();
    ASSERT_TRUE(processEventsUntil([&] { return settings->photoFinderShowPackages(); }));
    writer.flush();
    EXPECT_EQ(nlohmann::json::parse(readFile(own.paths().settingsFile())).value("photoFinderShowPackages", false), true);
}

TEST_F(PhotoFinderActionsTest, TheOpenPaneHearsOfASwitchWhoseSettingsWindowClosedBeforeTheWriteLanded) {
    photo("03-05-2026", "AB12_1.jpg", at(10, 0));
    reindex();
    auto view = open();
    ASSERT_FALSE(view->showEmail());
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    // This writer shares the settings object with the open view but has its own held queue, so the
    // click is noted while its write has not yet happened. It is declared before the settings pane
    // and outlives it.
    SettingsWriter writer(services().settings, heldTasks);
    auto with = context();
    with.settingsWriter = &writer;
    auto pane = std::make_unique<PhotoFinderSettingsPane>(with);
    pane->show();
    pane->findChild<QCheckBox*>("showEmailSwitch")->click();
    ASSERT_EQ(held.jobs.size(), 1u);
    // The settings pane is destroyed while its write is still queued. The write must neither need
    // the pane nor be lost with it, and the view must hear of the change from the settings
    // themselves.
    pane.reset();
    held.runAll();
    ASSERT_TRUE(processEventsUntil([&] { return view->showEmail(); }));
    EXPECT_TRUE(services().settings->photoFinderShowEmail());
    EXPECT_TRUE(view->section("AB12")->findChild<QWidget*>("CodeDetailsRow")->isVisible());
}

}  // namespace photo_finder_actions_test
}  // namespace mevo
