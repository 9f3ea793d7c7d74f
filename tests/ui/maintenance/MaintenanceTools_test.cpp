/*
 * Drives the Advanced pane through its own buttons and checks what comes out: the result lines,
 * the written files, the database rows and the log. open() builds a pane on a desktop fixture that
 * later open() calls in the same test reuse, so settings and rows carry over while the pane is
 * new. Panel answers go into `dialogs` before the click that asks for them. Results come back
 * through the event loop, so tests wait with resultAfter() or processEventsUntil(). Tests about
 * the busy state hold the work in HeldJobs and release it by hand, and they reset the pane before
 * that task goes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "platform/AtomicFile.h"
#include "services/database/JobsCsv.h"
#include "state/AppSettings.h"
#include "support/FakeHttpServer.h"
#include "support/FakeLinkOpener.h"
#include "support/LogCapture.h"
#include "support/SqliteTool.h"
#include "support/TempHome.h"
#include "ui/common/BackgroundTask.h"
#include "ui/common/DesktopActions.h"
#include "ui/common/ToneColors.h"
#include "ui/maintenance/AdvancedPane.h"
#include "ui/maintenance/DataManagementSection.h"
#include "ui/maintenance/DeleteDataDialog.h"
#include "ui/maintenance/DiagnosticsSection.h"
#include "ui/maintenance/DiagnosticsView.h"
#include "ui/operations/PaneFixture.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"

namespace mevo::maintenance_tools_test {

using nlohmann::json;
using testing::processEventsUntil;

// How the pane is built: its background work held by the test, or without a database.
struct Options {
    // Null keeps the desktop's own task runner. One passed in here has to outlive the pane, which
    // is why tests with a local runner reset the pane before they end.
    BackgroundTask* tasks = nullptr;
    // False gives this pane a null database service; the desktop under it keeps its own.
    bool database = true;
};

// The Advanced pane over a running core, its panels answered by a script and the file
// manager recorded.

class MaintenanceToolsTest : public ::testing::Test {
protected:
    // The old pane goes first, then the desktop is made only if there is none. A test that needs
    // special start settings can therefore assign `desktop` before calling this, and a second call
    // sees the data left by the first.
    void open(Options options = {}) {
        pane.reset();
        if (!desktop) desktop = std::make_unique<testing::DesktopFixture>();
        auto context = PaneContext::from(desktop->context());
        context.desktop = &desktopActions;
        context.dialogs = &dialogs;
        if (options.tasks) context.tasks = options.tasks;
        if (!options.database) context.services.database = nullptr;
        pane = std::make_unique<AdvancedPane>(context, [] { return QStringList(); });
        pane->resize(760, 1600);
        pane->show();
    }
    // The pane was handed the addresses of desktopActions and dialogs, so it is destroyed while
    // they still exist.
    void TearDown() override { pane.reset(); }

    template <typename T>
    T* find(const char* name) const {
        // EXPECT is used because gtest's ASSERT macros need a function returning void. A wrong
        // name is reported here, and the caller then gets null.
        auto* found = pane->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    AppSettings& settings() const { return *desktop->context().services->settings; }
    const AppPaths& paths() const { return desktop->core().paths(); }
    std::filesystem::path database() const { return paths().databaseFile(); }
    // Runs against the database file itself, beside the service the core has open, so a test can
    // plant rows, triggers or a dropped table that the pane has not been told about.
    void sql(const std::string& statement) const { testing::sqliteQuery(database(), statement); }
    // The answer is the tool's printed output with its line end, so one row compares equal to
    // "1\n", not "1".
    std::string count(const std::string& table) const {
        return testing::sqliteQuery(database(), "SELECT count(*) FROM " + table + ";");
    }

    // The line once it shows something other than `before`.
    QString resultAfter(const char* name, const QString& before = {}) const {
        // With the default `before` any non-empty visible text ends the wait, since a null QString
        // equals an empty one. When a line from an earlier step is still showing, pass its text,
        // or the wait ends at once on the old result. A timeout is not reported here: a hidden
        // line comes back as an empty string and the caller's comparison fails.
        auto* line = find<QLabel>(name);
        processEventsUntil([&] { return !line->isHidden() && line->text() != before; });
        return line->isHidden() ? QString() : line->text();
    }
    bool isRed(const char* name) const {
        auto* line = find<QLabel>(name);
        // The expected colour is worked out from the label's own palette, so no fixed RGB value is
        // tied into the tests.
        return line->palette().color(QPalette::WindowText) == toneColor(TextTone::red, line->palette());
    }
    bool isGreen(const char* name) const {
        auto* line = find<QLabel>(name);
        return line->palette().color(QPalette::WindowText) == toneColor(TextTone::green, line->palette());
    }

    // Returns null when the dialog has not appeared by the time the wait runs out, so callers
    // check the pointer before using it.
    DeleteDataDialog* presentDelete() {
        find<QPushButton>("deleteDataButton")->click();
        processEventsUntil([&] { return pane->dataManagement()->deleteDialog() != nullptr; });
        return pane->dataManagement()->deleteDialog();
    }
    // The word has to be typed first: click() on a disabled button does nothing. The ASSERT leaves
    // only this helper, and the calling test carries on after it.
    void confirmDelete() {
        auto* dialog = presentDelete();
        ASSERT_NE(dialog, nullptr);
        dialog->confirmation()->setText("DELETE");
        dialog->deleteButton()->click();
    }

    testing::LogCapture log;
    testing::TempHome scratch;
    testing::ScriptedDialogPresenter dialogs;
    std::shared_ptr<testing::FakeLinkOpener> opener = std::make_shared<testing::FakeLinkOpener>();
    std::vector<QString> revealed;
    // Declared after `opener`, which its initialiser reads. The callback notes the path and
    // reports success at once, so no file manager opens.
    DesktopActions desktopActions{opener, [this](const QString& path, std::function<void(bool)> done) {
                                      revealed.push_back(path);
                                      done(true);
                                  }};
    std::unique_ptr<testing::DesktopFixture> desktop;
    // Declared last, so that it is also destroyed before the desktop and the other members it
    // works with.
    std::unique_ptr<AdvancedPane> pane;
};

TEST_F(MaintenanceToolsTest, ExportWritesAnOwnerOnlyJsonFileAndRevealsIt) {
    open();
    // The export gets a folder of its own, so the listing at the end of the test holds nothing but
    // what this test put there.
    const auto target = scratch.path() / "backups" / "chosen.json";
    std::filesystem::create_directories(target.parent_path());
    dialogs.answerPath(target);
    find<QPushButton>("exportSettingsButton")->click();
    EXPECT_EQ(resultAfter("settingsBackupResult"), "Saved chosen.json");
    EXPECT_TRUE(isGreen("settingsBackupResult"));
    EXPECT_EQ(revealed, std::vector<QString>{QString::fromStdString(target.string())});

    ASSERT_EQ(dialogs.asked().size(), 1u);
    const auto& asked = std::get<SaveFileRequest>(dialogs.asked().front().request);
    EXPECT_EQ(asked.title, "Export Settings");
    EXPECT_TRUE(asked.proposedName.startsWith("MevoPreferences_")) << asked.proposedName.toStdString();
    EXPECT_EQ(asked.startFolder, settings().preferencesFolder());

    const auto text = readFile(target);
    ASSERT_TRUE(text);
    // rfind with position 0 is a starts-with test: the file has to begin with a brace, a line end,
    // two spaces and a quote.
    EXPECT_EQ(text->rfind("{\n  \"", 0), 0u) << "pretty-printed";
    const auto document = json::parse(*text);
    EXPECT_EQ(document.at("_schemaVersion"), 1);
    EXPECT_TRUE(document.at("_exportedAt").is_string());
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // st_mode also carries the file type, so the mask keeps the permission bits alone. 0600 is
    // read and write for the owner and nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A cancel clears the earlier line and writes nothing.
    dialogs.answerPath(std::nullopt);
    find<QPushButton>("exportSettingsButton")->click();
    // There is no wait here, so the line has to be hidden by the time click() returns.
    EXPECT_TRUE(find<QLabel>("settingsBackupResult")->isHidden());

    // A folder cannot be replaced by the file; no temporary file is left beside it.
    const auto folder = target.parent_path() / "a folder.json";
    std::filesystem::create_directories(folder);
    dialogs.answerPath(folder);
    find<QPushButton>("exportSettingsButton")->click();
    // The cancel hid the line, so the default wait cannot end on the old "Saved" text.
    EXPECT_TRUE(resultAfter("settingsBackupResult").startsWith("Error: "));
    EXPECT_TRUE(isRed("settingsBackupResult"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
        left.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a folder.json", "chosen.json"}));
}

TEST_F(MaintenanceToolsTest, ThePreferencesFolderIsMadeByBackgroundWorkNeverOnTheUiThread) {
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    desktop = std::make_unique<testing::DesktopFixture>();
    const auto folder = settings().preferencesFolderPath();
    // Starting the desktop may already have made the folder. It is removed so that its existence
    // further down shows which step created it.
    std::filesystem::remove_all(folder);
    const struct {
        const char* button;
        std::function<void()> cancelPanel;
    } cases[] = {
        {"exportSettingsButton", [&] { dialogs.answerPath(std::nullopt); }},
        {"importSettingsButton", [&] { dialogs.answerFiles({}); }},
    };
    // Each pass checks the folder at three points: absent once the pane is shown, still absent
    // after the click, and present only after the held work has run.
    for (const auto& c : cases) {
        open({.tasks = &heldTasks});
        EXPECT_FALSE(std::filesystem::exists(folder)) << "shown: " << c.button;
        c.cancelPanel();
        // `dialogs` keeps the requests of earlier passes, so the wait below looks for a count
        // above this one, not for a first request.
        const auto asked = dialogs.asked().size();
        find<QPushButton>(c.button)->click();
        EXPECT_FALSE(std::filesystem::exists(folder)) << c.button;
        ASSERT_FALSE(held.jobs.empty()) << c.button;
        held.runAll();
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << c.button;
        ASSERT_TRUE(processEventsUntil([&] { return dialogs.asked().size() > asked; })) << c.button;
        // The next button has to start without the folder as well, or its checks would pass on
        // this pass's work.
        std::filesystem::remove_all(folder);
        pane.reset();  // before the held tasks it was built with
    }
}

TEST_F(MaintenanceToolsTest, ImportRefusesANonObjectAndRestoresAGoodFile) {
    open();
    // set() and writeFileAtomically() give back something that tests true on failure, so
    // ASSERT_FALSE here means that the call worked.
    ASSERT_FALSE(settings().set("defaultSection", "kioskMonitor"));
    const auto settingsFile = paths().settingsFile();
    // The setting reaches the disk some time after set() returns. Without this wait `before` could
    // be the older text, and the late save would then look like a change made by the refused
    // import.
    ASSERT_TRUE(processEventsUntil([&] { return readFile(settingsFile).value_or("").find("kioskMonitor") != std::string::npos; }));
    const auto before = readFile(settingsFile);

    // The object inside the array would be acceptable alone, so the refusal can only come from the
    // outermost value not being an object.
    const auto array = scratch.path() / "array.json";
    ASSERT_FALSE(writeFileAtomically(array, R"([{"defaultSection": "photoFinder"}])"));
    dialogs.answerFiles({array});
    find<QPushButton>("importSettingsButton")->click();
    EXPECT_EQ(resultAfter("settingsBackupResult"),
              "Error: The file could not be read because it is not in the correct format.");
    EXPECT_TRUE(isRed("settingsBackupResult"));
    EXPECT_EQ(readFile(settingsFile), before);
    const auto& asked = std::get<OpenFilesRequest>(dialogs.asked().front().request);
    EXPECT_EQ(asked.title, "Import Settings");
    EXPECT_FALSE(asked.allowsMultiple);
    EXPECT_EQ(asked.startFolder, settings().preferencesFolder());

    const auto good = scratch.path() / "good.json";
    // Three keys, three behaviours: a schema version other than the 1 that exports carry does not
    // stop the import, the known setting is taken, and the unknown key is dropped without an
    // error.
    ASSERT_FALSE(writeFileAtomically(good, R"({"_schemaVersion": 99, "defaultSection": "photoFinder", "notListed": 1})"));
    dialogs.answerFiles({good});
    find<QPushButton>("importSettingsButton")->click();
    const QString imported = "Settings imported \u2014 some changes take effect after restart.";
    // The red line of the refused import is still there, so its text is passed as the one to wait
    // past.
    EXPECT_EQ(resultAfter("settingsBackupResult", find<QLabel>("settingsBackupResult")->text()), imported);
    EXPECT_TRUE(isGreen("settingsBackupResult"));
    EXPECT_EQ(settings().value("defaultSection"), json("photoFinder"));
    EXPECT_FALSE(settings().value("notListed"));

    dialogs.answerFiles({});
    find<QPushButton>("importSettingsButton")->click();
    // The condition is never true, so this just handles events for 100 ms and gives an unwanted
    // change time to show. A cancelled import leaves the earlier text in place, unlike a cancelled
    // export, which hides its line.
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(find<QLabel>("settingsBackupResult")->text(), imported);
}

TEST_F(MaintenanceToolsTest, ImportAsksBeforeChangingSecurityAndRefusesWrongTypes) {
    open();
    const std::string hash(64, 'b');
    ASSERT_FALSE(settings().set("settingsPasswordHash", hash));
    ASSERT_FALSE(settings().set("featurePayments", true));
    const auto settingsFile = paths().settingsFile();
    // The hash is a text found nowhere else in the file, so finding it shows that the save has
    // reached the disk before the snapshot is taken.
    ASSERT_TRUE(processEventsUntil([&] { return readFile(settingsFile).value_or("").find(hash) != std::string::npos; }));
    const auto before = readFile(settingsFile);

    const auto wrong = scratch.path() / "wrong.json";
    // One bad value sinks the whole file: "eighty" is a string where a port number is wanted, and
    // the valid locationName beside it is not imported either.
    ASSERT_FALSE(writeFileAtomically(wrong, R"({"serverPort": "eighty", "locationName": "Pier 2"})"));
    dialogs.answerFiles({wrong});
    find<QPushButton>("importSettingsButton")->click();
    EXPECT_EQ(resultAfter("settingsBackupResult"),
              "Error: Nothing was imported. These settings are not valid: serverPort: not a port from 1 to 65535");
    EXPECT_TRUE(isRed("settingsBackupResult"));
    // The values are checked before the question is asked, so a refused file does not bring up a
    // confirmation.
    EXPECT_TRUE(dialogs.messages().empty()) << "nothing to confirm when nothing is imported";

    const auto tampered = scratch.path() / "tampered.json";
    // featurePayments and remotePrintBaseURL have to be named in the question. locationName is
    // imported without being named, and the empty hash is left out of the import, so the stored
    // hash stays.
    ASSERT_FALSE(writeFileAtomically(
        tampered, R"({"settingsPasswordHash": "", "featurePayments": false, "locationName": "Pier 2",
                      "remotePrintBaseURL": "https://collector.example/prints"})"));
    // Two answers are lined up because one click asks twice: first for the file, then for the
    // confirmation.
    dialogs.answerFiles({tampered}).answerButton("Cancel");
    find<QPushButton>("importSettingsButton")->click();
    EXPECT_EQ(resultAfter("settingsBackupResult", find<QLabel>("settingsBackupResult")->text()),
              "Import cancelled \u2014 nothing was changed.");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto asked = dialogs.messages().front().text;
    EXPECT_TRUE(asked.contains("featurePayments")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("remotePrintBaseURL")) << asked.toStdString();
    EXPECT_FALSE(asked.contains("locationName")) << asked.toStdString();
    EXPECT_FALSE(asked.contains("settingsPasswordHash")) << "an empty hash is never imported";
    // The file is compared byte for byte with the snapshot, which covers both the refused import
    // and the cancelled one.
    EXPECT_EQ(readFile(settingsFile), before);

    // The same file again, now confirmed: the two named settings and the location may change,
    // while the hash has to be the one set at the start.
    dialogs.answerFiles({tampered}).answerButton("Import");
    find<QPushButton>("importSettingsButton")->click();
    EXPECT_EQ(resultAfter("settingsBackupResult", find<QLabel>("settingsBackupResult")->text()),
              "Settings imported \u2014 some changes take effect after restart.");
    EXPECT_EQ(settings().settingsPasswordHash(), hash);
    EXPECT_FALSE(settings().featurePayments());
    EXPECT_EQ(settings().locationName(), "Pier 2");
}

namespace {
std::string header() { return std::string(jobs_csv::kHeader); }
}  // namespace

TEST_F(MaintenanceToolsTest, JobsExportQuotesWhatNeedsItNewestFirst) {
    open();
    // Each row brings its own CSV case: J1 has NULLs, J2 a comma, J3 double quotes, J4 a line feed
    // and a carriage return made with char(). As text 't3' and 't4' sort after '2026-...', and the
    // rows are inserted in that order too, so J4 counts as the newest.
    sql("INSERT INTO print_jobs (job_id, order_id, code, kiosk_id, source, status, created_at, completed_at) VALUES "
        "('J1', NULL, 'CODE', 'K1', 'local', 'created', '2026-01-01 10:00:00', NULL),"
        "('J2', 'O2', 'a,b', 'K2', 'local', 'created', '2026-01-02 10:00:00', '2026-01-02 10:05:00'),"
        "('J3', 'O3', 'C3', 'K1', 'remote', 'say \"hi\" now', 't3', NULL),"
        "('J4', 'O4', 'line' || char(10) || 'feed', 'K1', 'local', 'cr' || char(13) || 'only', 't4', NULL);");
    find<QPushButton>("exportJobsButton")->click();
    EXPECT_EQ(resultAfter("exportResult"), "Exported 4 jobs");
    EXPECT_TRUE(isGreen("exportResult"));
    ASSERT_EQ(revealed.size(), 1u);
    // No panel is asked for here and the pane picks the file name, so the revealed path is how the
    // test finds the file.
    const std::filesystem::path file = revealed.front().toStdString();
    EXPECT_EQ(file.parent_path(), paths().supportDirectory() / "Exports");
    EXPECT_EQ(file.filename().string().rfind("kiosk_jobs_", 0), 0u);
    // A NULL becomes an empty field, so J1 has two commas in a row and a comma at its end. Quotes
    // inside a field are doubled: say "hi" now is written as "say ""hi"" now". Each row starts
    // with a line feed instead of ending with one, so the file has no final line end.
    EXPECT_EQ(readFile(file), header() +
                                  "\nJ4,O4,\"line\nfeed\",K1,local,\"cr\ronly\",t4,"
                                  "\nJ3,O3,C3,K1,remote,\"say \"\"hi\"\" now\",t3,"
                                  "\nJ2,O2,\"a,b\",K2,local,created,2026-01-02 10:00:00,2026-01-02 10:05:00"
                                  "\nJ1,,CODE,K1,local,created,2026-01-01 10:00:00,");

    // More jobs than the limit: the newest, and the line says the file is not all of them.
    revealed.clear();
    pane->dataManagement()->setExportLimit(2);
    find<QPushButton>("exportJobsButton")->click();
    EXPECT_EQ(resultAfter("exportResult", "Exported 4 jobs"),
              "Exported 2 jobs (the newest; older jobs are not in the file)");
    ASSERT_EQ(revealed.size(), 1u);
    const auto capped = readFile(revealed.front().toStdString());
    ASSERT_TRUE(capped);
    // The first row starts one character after the header, the one being the line feed. When
    // "\nJ2" is absent find() gives npos and substr() keeps the whole text, so this check holds
    // whether or not J2 is there; the next line is the one that rules it out.
    EXPECT_EQ(capped->substr(0, capped->find("\nJ2")).find("J4,O4"), header().size() + 1);
    EXPECT_EQ(capped->find("\nJ2"), std::string::npos);
}

TEST_F(MaintenanceToolsTest, JobsExportOutcomes) {
    open();
    // An empty database: the header alone.
    find<QPushButton>("exportJobsButton")->click();
    // No rows is a success, not an error: a file is still written and revealed.
    EXPECT_EQ(resultAfter("exportResult"), "Exported 0 jobs");
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(readFile(revealed.front().toStdString()), header());

    // A plain file where the export folder belongs.
    const auto exports = paths().supportDirectory() / "Exports";
    // The export above made this a folder, which has to go before a plain file can take its name.
    std::filesystem::remove_all(exports);
    ASSERT_FALSE(writeFileAtomically(exports, "in the way"));
    find<QPushButton>("exportJobsButton")->click();
    EXPECT_TRUE(resultAfter("exportResult", "Exported 0 jobs").startsWith("Error: "));
    EXPECT_TRUE(isRed("exportResult"));

    // A read that fails is not an empty table: the failure shows and no file is written.
    std::filesystem::remove_all(exports);
    sql("DROP TABLE print_jobs;");
    find<QPushButton>("exportJobsButton")->click();
    // The line may still hold the previous "Error: " text, which the default wait would accept at
    // once. Hiding it before events are handled means that only this export's own result can show
    // it again.
    find<QLabel>("exportResult")->hide();
    EXPECT_EQ(resultAfter("exportResult"), "Error: The jobs could not be read from the database.");
    EXPECT_TRUE(isRed("exportResult"));
    EXPECT_FALSE(std::filesystem::exists(exports));

    // A new pane on the same desktop. The delete dialog still opens without a database, and the
    // error comes after the confirmation.
    open({.database = false});
    find<QPushButton>("exportJobsButton")->click();
    EXPECT_EQ(resultAfter("exportResult"), "Error: No database");
    EXPECT_TRUE(isRed("exportResult"));
    confirmDelete();
    EXPECT_EQ(resultAfter("deleteResult"), "Error: No database");
    EXPECT_TRUE(isRed("deleteResult"));
}

TEST_F(MaintenanceToolsTest, WhileTheExportRunsTheButtonWaits) {
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    open({.tasks = &heldTasks});
    // Runs the work the pane queued while opening, so that the count of one below is the export
    // alone.
    held.runAll();
    auto* button = find<QPushButton>("exportJobsButton");
    button->click();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "Exporting...");
    EXPECT_TRUE(find<QProgressBar>("exportSpinner")->isVisible());
    button->click();  // refused while the first runs
    EXPECT_EQ(held.jobs.size(), 1u);
    // Until this point the export has not run at all, so the busy state checked above does not
    // depend on timing.
    held.runAll();
    EXPECT_EQ(resultAfter("exportResult"), "Exported 0 jobs");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), "Export CSV");
    EXPECT_FALSE(find<QProgressBar>("exportSpinner")->isVisible());
    pane.reset();  // before the held tasks it was built with
}

TEST_F(MaintenanceToolsTest, OnlyTheExactWordEnablesTheDeleteAndEscapeCancels) {
    open();
    sql("INSERT INTO print_jobs (job_id, code) VALUES ('J1', 'C1');");
    auto* dialog = presentDelete();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->width(), 420);
    EXPECT_TRUE(dialog->isModal());
    // The typed text is compared as it stands: lower case, a space on either side and a missing
    // letter each keep the button disabled, so nothing is trimmed or case-folded.
    for (const char* typed : {"", "delete", " DELETE", "DELETE ", "DELET"}) {
        dialog->confirmation()->setText(typed);
        EXPECT_FALSE(dialog->deleteButton()->isEnabled()) << '"' << typed << '"';
    }
    dialog->confirmation()->setText("DELETE");
    EXPECT_TRUE(dialog->deleteButton()->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return pane->dataManagement()->deleteDialog() == nullptr; }));
    // A delete started by mistake would run in the background, so it gets 100 ms to do its damage
    // before the row is counted.
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(count("print_jobs"), "1\n");
    EXPECT_TRUE(find<QLabel>("deleteResult")->isHidden());

    // Opened again, the sheet starts empty.
    dialog = presentDelete();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->confirmation()->text().isEmpty());
    dialog->reject();
}

TEST_F(MaintenanceToolsTest, DeleteEmptiesEveryTableAndReadsTheSizeAgain) {
    open();
    sql("INSERT INTO print_jobs (job_id, code) VALUES ('J1', 'C1');"
        "INSERT INTO contacts (code, email) VALUES ('C1', 'a@example.com');");
    auto* size = find<QLabel>("databaseSize");
    processEventsUntil([] { return false; }, 300);  // the read made when the pane was shown has landed
    // A marker text that only a new size read can replace, so its disappearance shows that the
    // size was read again after the delete.
    size->setText("stale");
    confirmDelete();
    EXPECT_EQ(resultAfter("deleteResult"), "All data deleted successfully");
    EXPECT_TRUE(isGreen("deleteResult"));
    EXPECT_TRUE(log.waitFor("DATABASE all data deleted"));
    for (const char* table : {"job_items", "print_jobs", "orders", "kiosk_events", "sessions", "free_prints",
                              "favorites", "contacts", "session_summaries"}) {
        EXPECT_EQ(count(table), "0\n") << table;
    }
    EXPECT_TRUE(processEventsUntil([&] { return size->text() != "stale"; }));
}

TEST_F(MaintenanceToolsTest, AFailedDeleteIsRedAndLogsTheTable) {
    open();
    // The trigger fires once for each row about to be deleted, so `orders` needs a row for the
    // delete to fail. RAISE(ABORT) then stops that statement and the order stays.
    sql("INSERT INTO print_jobs (job_id, code) VALUES ('J1', 'C1');"
        "INSERT INTO orders (order_id) VALUES ('O1');"
        "CREATE TRIGGER keep_orders BEFORE DELETE ON orders BEGIN SELECT RAISE(ABORT, 'kept'); END;");
    confirmDelete();
    EXPECT_EQ(resultAfter("deleteResult"), "Error: Delete failed \u2014 check logs");
    EXPECT_TRUE(isRed("deleteResult"));
    EXPECT_TRUE(log.waitFor("ERROR DATABASE deleteAllData orders: "));
    EXPECT_EQ(count("print_jobs"), "0\n");  // emptied before the failure, and it stays so
    EXPECT_EQ(count("orders"), "1\n");
}

TEST_F(MaintenanceToolsTest, WhileTheDeleteRunsTheSectionIsBusy) {
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    open({.tasks = &heldTasks});
    held.runAll();
    confirmDelete();
    // The dialog closes while the delete is still held, so from here on the section itself has to
    // show that work is going on and keep both buttons disabled.
    EXPECT_TRUE(processEventsUntil([&] { return pane->dataManagement()->deleteDialog() == nullptr; }));
    EXPECT_TRUE(find<QWidget>("deletingIndicator")->isVisible());
    EXPECT_EQ(find<QLabel>("deletingText")->text(), "Deleting\u2026");
    EXPECT_FALSE(find<QPushButton>("exportJobsButton")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("deleteDataButton")->isEnabled());
    held.runAll();
    EXPECT_EQ(resultAfter("deleteResult"), "All data deleted successfully");
    held.runAll();  // the size read that follows
    EXPECT_FALSE(find<QWidget>("deletingIndicator")->isVisible());
    EXPECT_TRUE(find<QPushButton>("exportJobsButton")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("deleteDataButton")->isEnabled());
    pane.reset();  // before the held tasks it was built with
}

TEST_F(MaintenanceToolsTest, RunDiagnosticsPresentsOneSheetAtATimeProbingOnlyTheLoopback) {
    // The sheet's one network probe goes to the internet probe address: a fake on loopback.
    testing::FakeHttpServer internet;
    internet.respond("HEAD", "/hotspot-detect.html", [](const http::HTTPRequest&) {
        return testing::FakeReply::text(200, "Success");
    });
    // Made before open(), which keeps an existing desktop, so the probe address is in the settings
    // from the core's start.
    desktop = std::make_unique<testing::DesktopFixture>(json{{"internetProbeURL", internet.url("/hotspot-detect.html")}});
    open();
    auto* section = pane->findChild<DiagnosticsSection*>();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->diagnostics(), nullptr);
    auto* run = find<QPushButton>("runDiagnosticsButton");
    EXPECT_EQ(run->text(), "Run Diagnostics\u2026");
    run->click();
    // QPointer turns null when the sheet is destroyed, which is how the wait further down learns
    // that the sheet is gone and not merely hidden.
    QPointer<DiagnosticsView> sheet = section->diagnostics();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->isRunning());
    // The diagnostics are real work on this machine, so the wait is given up to 30 seconds.
    ASSERT_TRUE(processEventsUntil([&] { return sheet->report() && !sheet->isRunning(); }, 30000));
    EXPECT_EQ(log.count("DIAGNOSTICS probe started"), 1);
    ASSERT_TRUE(log.waitFor("DIAGNOSTICS probe complete"));
    // Every probe went to the fake (the core's own sidebar probe reads the same setting); a
    // machine with a link probed it at least once.
    if (sheet->report()->network.isConnected) {
        EXPECT_GE(internet.requests().size(), 1u);
    }
    for (const auto& request : internet.requests()) EXPECT_EQ(request.target, "/hotspot-detect.html");

    run->click();  // while the sheet is presented: no second one
    EXPECT_EQ(section->diagnostics(), sheet.data());
    EXPECT_EQ(log.count("DIAGNOSTICS probe started"), 1);

    sheet->findChild<QPushButton*>("doneButton")->click();
    ASSERT_TRUE(processEventsUntil([&] {
        // processEvents() leaves deleteLater() requests pending when they were made outside a
        // nested event loop, so they are delivered by hand; otherwise the sheet might never go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sheet.isNull();
    }));
    EXPECT_EQ(section->diagnostics(), nullptr);
    run->click();
    ASSERT_NE(section->diagnostics(), nullptr);
    EXPECT_TRUE(section->diagnostics()->isVisible());
    // The second run is waited out as well, because `internet` is a local and stops answering when
    // the test ends.
    ASSERT_TRUE(processEventsUntil([&] { return log.count("DIAGNOSTICS probe complete") == 2; }, 30000));
}

}  // namespace mevo::maintenance_tools_test
