/*
 * Runs the diagnostics sheet against a made-up machine and checks its rows, buttons, copied text,
 * log lines and folder grants. FakeMachine supplies the files and the options the probes use,
 * FakeHttpServer answers the internet probe, and ScriptedDialogPresenter answers the folder
 * panels. Showing the view starts a run, so whatever the first report should see has to be in
 * place before open(). Reports arrive while the event loop turns; reported() waits for them, and
 * the small query functions then read the rows by object name.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/MainLoop.h"
#include "platform/http/HttpClient.h"
#include "server/ServiceSet.h"
#include "services/housekeeping/DiagnosticsService.h"
#include "state/BookmarkService.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "ui/common/ToneColors.h"
#include "ui/maintenance/DiagnosticsRows.h"
#include "ui/maintenance/DiagnosticsView.h"
#include "ui/pane/PaneContext.h"
#include "ui/support/DesktopFixture.h"
#include "ui/support/ScriptedDialogPresenter.h"

namespace mevo {
namespace diagnostics_view_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::FakeHttpServer;
using testing::FakeReply;
using testing::LogCapture;
using testing::processEventsUntil;

// The machine the probes look at: its /proc and /sys under the test's home, with neither
// sibling application running, linked over Ethernet or with no default route.
struct FakeMachine {
    fs::path root;

    // Writes the files at once, so they are complete before a probe can read them. Without a link
    // the route table holds just its heading, while eth0 itself still exists and is up; the two
    // cases differ in the default route alone.
    FakeMachine(fs::path at, bool linked) : root(std::move(at)) {
        fs::create_directories(root / "proc/net");
        std::ofstream routes(root / "proc/net/route");
        routes << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        // Destination and mask are both zero, which makes this the default route; flags 0003 mean
        // up (1) and through a gateway (2).
        if (linked) routes << "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
        const auto eth0 = root / "sys/class/net/eth0";
        // In sysfs a "device" entry marks an interface backed by hardware; virtual ones lack it.
        fs::create_directories(eth0 / "device");
        std::ofstream(eth0 / "operstate") << "up\n";
        // Type 1 is the kernel's number for Ethernet.
        std::ofstream(eth0 / "type") << "1\n";
        // This proc tree has no numbered process directories, so a search for either sibling
        // application finds nothing.
        std::ofstream(root / "proc/stat") << "btime 1700000000\n";
    }

    // Returns a function that makes fresh options, with a new HTTP client, on each call. It
    // captures copies of the root and the URL, so it does not depend on the FakeMachine staying
    // alive.
    DiagnosticsRuns::OptionsSource options(std::string probeURL) const {
        return [root = root, probeURL] {
            DiagnosticsOptions options;
            options.client = std::make_shared<http::HttpClient>();
            options.internetProbeURL = probeURL;
            options.internetProbeTimeout = 2s;
            options.procRoot = root / "proc";
            options.sysRoot = root / "sys";
            return options;
        };
    }
};

// Member order matters: members are built top to bottom, and both context and machine are made
// from desktop, so they have to follow it.
struct SheetFixture {
    explicit SheetFixture(bool linked = true) : machine(desktop.core().paths().home / "machine", linked) {
        // Routes the sheet's folder panels to the script, so that no real dialog opens and waits
        // for a person.
        context.dialogs = &script;
        // One readable probe (the job backlog) beside four that are not.
        fs::create_directories(desktop.core().paths().mapPlatformPath("/Users/Shared/Corvanta/ZEMA/Jobs/Pending"));
        // Replies are queued per request. No test here starts more than two runs against this
        // path, so three are enough.
        fake.enqueue("HEAD", "/hotspot-detect.html", FakeReply::text(200, "Success"));
        fake.enqueue("HEAD", "/hotspot-detect.html", FakeReply::text(200, "Success"));
        fake.enqueue("HEAD", "/hotspot-detect.html", FakeReply::text(200, "Success"));
    }

    // Each call builds a new sheet over the same core, owned by the caller, and show() starts its
    // first run. Folders and grants made later are not certain to be seen by that run.
    std::unique_ptr<DiagnosticsView> open() {
        auto view = std::make_unique<DiagnosticsView>(context, machine.options(fake.url("/hotspot-detect.html")));
        view->show();
        return view;
    }

    BookmarkService& bookmarks() { return *context.services.bookmarks; }
    // Asks on the main loop, where the bookmark service is used, and hands the answer back to the
    // calling thread. The key is compared as text, not by pointer; a key other than the share
    // folder's is taken to mean the logs folder.
    bool stored(const char* key) {
        return context.services.mainLoop->call([&] {
            return key == std::string(BookmarkService::kShareFolderBookmark) ? bookmarks().hasShareFolderBookmark()
                                                                             : bookmarks().hasZemaLogsBookmark();
        });
    }
    // Saves a grant straight through the service, as if it had been given on an earlier occasion,
    // without the panels.
    void grant(const fs::path& folder, const char* key) {
        ASSERT_TRUE(context.services.mainLoop->call([&] { return bookmarks().saveBookmark(folder, key); }));
    }

    LogCapture log;
    testing::DesktopFixture desktop;
    PaneContext context = PaneContext::from(desktop.context());
    testing::ScriptedDialogPresenter script;
    FakeHttpServer fake;
    FakeMachine machine;
};

QPushButton* button(const DiagnosticsView& view, const char* name) { return view.findChild<QPushButton*>(name); }

// Needs both conditions: during a second run report() still holds the earlier result, so its
// presence alone would end the wait too soon.
bool reported(const DiagnosticsView& view) {
    return processEventsUntil([&] { return view.report() && !view.isRunning(); }, 30000);
}

// Rows are named after their label, as in "row:Internet". The result is null when the report has
// no such row.
QWidget* row(const DiagnosticsView& view, const QString& label) { return view.findChild<QWidget*>("row:" + label); }

// A missing row gives text such as "<no row Internet>", so a failing comparison says what was
// absent.
QString value(const DiagnosticsView& view, const QString& label) {
    auto* found = row(view, label);
    return found ? found->findChild<QLabel*>("rowValue")->text() : QString("<no row " + label + ">");
}

// Reads the icon's accessible name, which also checks what a screen reader would be told.
bool healthy(const DiagnosticsView& view, const QString& label) {
    return row(view, label)->findChild<QLabel*>("statusIcon")->accessibleName() == "OK";
}

// Takes the colour from the label's own palette, to be compared with what toneColor() gives for
// the view's palette.
QColor valueColour(const DiagnosticsView& view, const QString& label) {
    return row(view, label)->findChild<QLabel*>("rowValue")->palette().color(QPalette::WindowText);
}

bool granted(const DiagnosticsView& view, const char* name) { return view.findChild<GrantIndicator*>(name)->isGranted(); }

// Goes by whether the widget exists, not by whether it is visible.
bool hasNotice(const DiagnosticsView& view) { return view.findChild<QWidget*>("grantNotice") != nullptr; }

// Checks the sheet in its two states: while running, with both buttons disabled and the waiting
// text, and afterwards, with rows in place of that text.
TEST(DiagnosticsViewTest, TheFirstShowRunsTheProbeAndLaysOutItsReport) {
    SheetFixture fixture;
    auto view = fixture.open();
    EXPECT_TRUE(view->isRunning());
    EXPECT_EQ(view->findChild<QLabel*>("waitingText")->text(), "Running diagnostics\u2026");
    EXPECT_FALSE(button(*view, "copyButton")->isEnabled());
    EXPECT_EQ(button(*view, "runButton")->text(), "Running\u2026");
    EXPECT_FALSE(button(*view, "runButton")->isEnabled());

    ASSERT_TRUE(reported(*view));
    // The waiting text must be removed, not just hidden, since findChild() also finds hidden
    // widgets.
    EXPECT_EQ(view->findChild<QLabel*>("waitingText"), nullptr);
    EXPECT_EQ(button(*view, "runButton")->text(), "Run Diagnostics");
    EXPECT_TRUE(button(*view, "runButton")->isEnabled());
    EXPECT_TRUE(button(*view, "copyButton")->isEnabled());

    EXPECT_EQ(value(*view, "Connection"), "Ethernet \u2014 connected");
    EXPECT_TRUE(healthy(*view, "Connection"));
    EXPECT_EQ(value(*view, "Internet"), "Reachable");
    EXPECT_EQ(value(*view, "ZEMA-Rendex"), "Not running");
    EXPECT_FALSE(healthy(*view, "ZEMA-Rendex"));
    EXPECT_EQ(valueColour(*view, "ZEMA-Rendex"), toneColor(TextTone::red, view->palette()));
    // The fixture creates this folder but puts nothing in it, hence readable with 0 items.
    EXPECT_EQ(value(*view, "Rendex job backlog"), "readable \u2014 0 items");
    EXPECT_TRUE(healthy(*view, "Rendex job backlog"));
    EXPECT_EQ(value(*view, "Rendex log"), "not found (or access denied \u2014 grant the folder to be sure)");
    EXPECT_TRUE(hasNotice(*view));

    int readable = 0;
    for (const auto& probe : view->report()->files) readable += probe.accessible ? 1 : 0;
    // Agrees with "1/5 paths readable" in the log line below: the job backlog is the one folder
    // that exists.
    EXPECT_EQ(readable, 1);
    ASSERT_TRUE(fixture.log.waitFor("DIAGNOSTICS probe complete"));
    EXPECT_EQ(fixture.log.count("DIAGNOSTICS probe started"), 1);
    EXPECT_EQ(fixture.log.count("DIAGNOSTICS probe complete \u2014 network up, 0/2 apps running, 1/5 paths readable"), 1)
        << fixture.log.text();
}

TEST(DiagnosticsViewTest, WithoutALinkTheConnectionRowIsRed) {
    SheetFixture fixture(false);
    auto view = fixture.open();
    ASSERT_TRUE(reported(*view));
    EXPECT_EQ(value(*view, "Connection"), "No active connection");
    EXPECT_FALSE(healthy(*view, "Connection"));
    EXPECT_EQ(valueColour(*view, "Connection"), toneColor(TextTone::red, view->palette()));
    // The fake server has a 200 reply queued all the same, so a missing link is enough to make the
    // row say this.
    EXPECT_EQ(value(*view, "Internet"), "Not reachable");
}

// The button's "Copied" label belongs to the report just copied, so it must go back to "Copy
// Report" as soon as another run starts.
TEST(DiagnosticsViewTest, CopyReportPutsTheTextOnTheClipboardUntilTheNextRun) {
    SheetFixture fixture;
    auto view = fixture.open();
    ASSERT_TRUE(reported(*view));
    QTest::mouseClick(button(*view, "copyButton"), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("ZEMA Kiosk Mevo \u2014 Service Diagnostics\n")) << copied.toStdString();
    // The copied text marks a healthy row with [OK ] and an unhealthy one with [XX ], matching the
    // readable backlog folder and the missing log.
    EXPECT_TRUE(copied.contains("\n  [OK ] Rendex job backlog")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("\n  [XX ] Rendex log")) << copied.toStdString();
    EXPECT_EQ(button(*view, "copyButton")->text(), "Copied");

    QTest::mouseClick(button(*view, "runButton"), Qt::LeftButton);
    EXPECT_EQ(button(*view, "copyButton")->text(), "Copy Report");
    // The report stays on screen while the new run goes on.
    EXPECT_TRUE(button(*view, "copyButton")->isEnabled());
    EXPECT_NE(row(*view, "Connection"), nullptr);
    // Lets the second run finish before the view and the fixture are destroyed.
    ASSERT_TRUE(reported(*view));
}

// Cancelling the first panel must not skip the second, and a new run must follow even though
// nothing was granted.
TEST(DiagnosticsViewTest, CancellingBothPanelsStoresNothingAndStillRuns) {
    SheetFixture fixture;
    auto view = fixture.open();
    ASSERT_TRUE(reported(*view));
    // nullopt is a cancelled panel. The answers are used in order: the share folder first, then
    // the logs folder.
    fixture.script.answerPath(std::nullopt).answerPath(std::nullopt);
    QTest::mouseClick(button(*view, "grantButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return fixture.script.asked().size() == 2; }));
    const auto& asked = fixture.script.asked();
    const auto& share = std::get<FolderChooser>(asked[0].request);
    EXPECT_EQ(share.title, "Grant Access \u2014 ZEMA Share Folder");
    EXPECT_EQ(share.message, "Select the ZEMA OS X Share Folder so Mevo can read the Spoolwick job folders.");
    EXPECT_EQ(share.acceptLabel, "Grant Access");
    EXPECT_TRUE(share.startFolder.empty());  // the share folder does not exist here
    const auto& logs = std::get<FolderChooser>(asked[1].request);
    EXPECT_EQ(logs.title, "Grant Access \u2014 ZEMA Logs Folder");
    EXPECT_EQ(logs.message, "Select the ZEMA logs folder so Mevo can read the Rendex and Spoolwick logs.");
    EXPECT_EQ(logs.acceptLabel, "Grant Access");

    EXPECT_TRUE(view->isRunning());
    EXPECT_EQ(button(*view, "runButton")->text(), "Running\u2026");
    EXPECT_FALSE(button(*view, "runButton")->isEnabled());
    EXPECT_FALSE(fixture.stored(BookmarkService::kShareFolderBookmark));
    EXPECT_FALSE(fixture.stored(BookmarkService::kZemaLogsBookmark));
    EXPECT_FALSE(granted(*view, "shareGrant"));
    EXPECT_FALSE(granted(*view, "logsGrant"));
    ASSERT_TRUE(reported(*view));
}

// Grants the share folder alone and expects the next run to look inside it. The printed queue then
// turns from unhealthy to readable, with job-1 as its 1 item.
TEST(DiagnosticsViewTest, AGrantedShareFolderIsProbedInPlaceOfTheDefault) {
    SheetFixture fixture;
    const fs::path logsFolder = fixture.desktop.core().paths().mapPlatformPath("~/Library/Logs/Zema");
    // Created so that the second panel has a folder to start in; a default folder that does not
    // exist leaves startFolder empty, as the cancelling test shows for the share folder.
    fs::create_directories(logsFolder);
    const fs::path share = fixture.desktop.core().paths().home / "granted share";
    fs::create_directories(share / "Zema-Spoolwick Folder/Jobs Printed---NEW/job-1");
    auto view = fixture.open();
    ASSERT_TRUE(reported(*view));
    EXPECT_FALSE(healthy(*view, "Spoolwick queue \u2014 printed"));

    fixture.script.answerPath(share).answerPath(std::nullopt);
    QTest::mouseClick(button(*view, "grantButton"), Qt::LeftButton);
    // The indicator changes once the panels are answered and the grant is saved, so the stored
    // bookmarks are read after this wait.
    ASSERT_TRUE(processEventsUntil([&] { return granted(*view, "shareGrant"); }));
    EXPECT_EQ(std::get<FolderChooser>(fixture.script.asked()[1].request).startFolder, logsFolder);
    EXPECT_FALSE(granted(*view, "logsGrant"));
    EXPECT_TRUE(fixture.stored(BookmarkService::kShareFolderBookmark));
    EXPECT_FALSE(fixture.stored(BookmarkService::kZemaLogsBookmark));
    ASSERT_TRUE(reported(*view));
    EXPECT_TRUE(healthy(*view, "Spoolwick queue \u2014 printed"));
    EXPECT_EQ(value(*view, "Spoolwick queue \u2014 printed"), "readable \u2014 1 item");
    // Checks the path as well as the health: the probe must have read below the granted folder and
    // not at the default location.
    EXPECT_EQ(view->report()->files[4].path, (share / "Zema-Spoolwick Folder/Jobs Printed---NEW").string());
    EXPECT_TRUE(hasNotice(*view));  // the logs folder is still not granted
}

TEST(DiagnosticsViewTest, AFolderGoneBeforeItIsSavedIsNotGranted) {
    SheetFixture fixture;
    const fs::path share = fixture.desktop.core().paths().home / "vanishing";
    fs::create_directories(share);
    auto view = fixture.open();
    ASSERT_TRUE(reported(*view));
    // The empty callback belongs to the first panel and the second one to the logs panel. The
    // share folder is thus chosen while it exists and removed before the save, which comes after
    // both panels.
    fixture.script.answerPath(share).whileOpen([] {}).whileOpen([&] { fs::remove_all(share); }).answerPath(std::nullopt);
    QTest::mouseClick(button(*view, "grantButton"), Qt::LeftButton);
    // The panels and the save wait for the UI thread's events.
    ASSERT_TRUE(processEventsUntil([&] { return view->isRunning(); }));
    EXPECT_EQ(fixture.log.count("ERROR BookmarkService: failed to create bookmark for " + share.string()), 1)
        << fixture.log.text();
    // Choosing a folder is not enough: the indicator and the store must both go by whether the
    // bookmark was saved.
    EXPECT_FALSE(granted(*view, "shareGrant"));
    EXPECT_FALSE(fixture.stored(BookmarkService::kShareFolderBookmark));
    ASSERT_TRUE(reported(*view));
}

// The same folder is granted under both keys, one after the other, since the grant is tracked per
// key and not per path.
TEST(DiagnosticsViewTest, TheNoticeShowsUntilBothFoldersAreGranted) {
    SheetFixture fixture;
    const fs::path folder = fixture.desktop.core().paths().home / "granted";
    fs::create_directories(folder);
    fixture.grant(folder, BookmarkService::kShareFolderBookmark);
    {
        auto view = fixture.open();
        ASSERT_TRUE(reported(*view));
        EXPECT_TRUE(granted(*view, "shareGrant"));
        EXPECT_FALSE(granted(*view, "logsGrant"));
        EXPECT_TRUE(hasNotice(*view));
    }
    fixture.grant(folder, BookmarkService::kZemaLogsBookmark);
    auto view = fixture.open();
    ASSERT_TRUE(reported(*view));
    EXPECT_TRUE(granted(*view, "shareGrant"));
    EXPECT_TRUE(granted(*view, "logsGrant"));
    EXPECT_FALSE(hasNotice(*view));

    // Return must trigger the sheet's closing button, leaving Accepted as the dialog's result.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->result(), QDialog::Accepted);
}

// A run cannot be assumed to stop with its sheet. Its result must be dropped both when the sheet
// is merely closed and when it has been destroyed.
TEST(DiagnosticsViewTest, AReportEndingAfterTheSheetClosedIsDropped) {
    SheetFixture fixture;
    auto view = fixture.open();
    ASSERT_TRUE(view->isRunning());
    QTest::mouseClick(button(*view, "doneButton"), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
    ASSERT_TRUE(fixture.log.waitFor("DIAGNOSTICS probe complete"));
    // The log line shows that the probe has ended; turning the event loop a little longer gives a
    // result still on its way the chance to be delivered wrongly.
    QTest::qWait(100);
    EXPECT_FALSE(view->report());

    // And a sheet destroyed while its probe runs.
    auto gone = fixture.open();
    ASSERT_TRUE(gone->isRunning());
    gone.reset();
    // Waits for two such lines, because the closed sheet's run has already logged one.
    ASSERT_TRUE(fixture.log.waitFor("DIAGNOSTICS probe complete", 2));
    // Nothing is left to query here; the point is that delivering a late result must not touch the
    // destroyed view.
    QTest::qWait(100);
}

TEST(DiagnosticsViewTest, OnlyTheNewestRunsReportIsShown) {
    SheetFixture fixture;
    // The first run's internet probe is held and then fails; the second run's answers at once,
    // so the older report ends last and would show "Not reachable".
    auto gate = std::make_shared<testing::ReplyGate>();
    FakeReply held = FakeReply::misbehaving(FakeReply::Fault::drop);
    held.heldUntil = gate;
    fixture.fake.enqueue("HEAD", "/held", held);
    // Shared, so that copies of the options source count together. fetch_add() returns the value
    // before adding: 0 picks the held address for the first run, and later calls get the one that
    // answers.
    auto runs = std::make_shared<std::atomic<int>>(0);
    DiagnosticsRuns::OptionsSource options = [runs, first = fixture.machine.options(fixture.fake.url("/held")),
                                              later = fixture.machine.options(fixture.fake.url("/hotspot-detect.html"))] {
        auto chosen = runs->fetch_add(1) == 0 ? first() : later();
        chosen.internetProbeTimeout = 60s;  // held, never timed out
        return chosen;
    };
    auto view = std::make_unique<DiagnosticsView>(fixture.context, options);
    int ended = 0;
    // Counts the end of each run, outdated ones included, which the view itself does not show.
    QObject::connect(view->findChild<DiagnosticsRuns*>(), &DiagnosticsRuns::runEnded, [&] { ++ended; });
    view->show();
    // Makes sure the first run has reached the held address before the second begins, so the two
    // cannot swap options.
    ASSERT_TRUE(fixture.fake.waitForRequests(1));
    view->runDiagnostics();  // a second run while the first is held
    // The gate is still closed, so the one run that has ended must be the second.
    ASSERT_TRUE(processEventsUntil([&] { return ended == 1; }, 30000));
    ASSERT_TRUE(view->report());
    // The first run is still held at this point; the sheet counts as running for its newest run
    // only.
    EXPECT_FALSE(view->isRunning());
    EXPECT_EQ(value(*view, "Internet"), "Reachable");

    gate->release();
    // Waiting for the second end proves that the old report has arrived, so the unchanged row
    // below means it was ignored and not merely late.
    ASSERT_TRUE(processEventsUntil([&] { return ended == 2; }, 30000));
    EXPECT_TRUE(view->report()->network.internetReachable);
    EXPECT_EQ(value(*view, "Internet"), "Reachable");
    EXPECT_FALSE(view->isRunning());
    // Both probes run to completion and log it; being outdated affects what is shown, not the run
    // itself.
    EXPECT_EQ(fixture.log.count("DIAGNOSTICS probe complete"), 2);
}

}  // namespace diagnostics_view_test
}  // namespace mevo
