/*
 * Checks the Behavior, Merchandising and Day Report tabs of the analytics pane by what their
 * widgets and files hold. A test writes rows through the fixture's helpers, moves them to another
 * day where needed, opens the pane or a single tab, and then runs the event loop until the
 * background load has shown its answer. Widgets are found by object name, so renaming one breaks
 * the lookups here. One group holds the background jobs back and releases them out of order;
 * another fixes the clock so that the day in the report and in the proposed file name is known.
 */
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "platform/AtomicFile.h"
#include "support/LogCapture.h"
#include "ui/analytics/AnalyticsFixture.h"
#include "ui/analytics/BehaviorTab.h"
#include "ui/analytics/DayReportTab.h"
#include "ui/analytics/FigureTable.h"
#include "ui/analytics/MerchandisingTab.h"
#include "ui/operations/PaneFixture.h"

namespace mevo {
namespace analytics_tabs_test {

using testing::processEventsUntil;

class AnalyticsTabsTest : public testing::AnalyticsFixture {
protected:
    // Reads through the model, so the text can be checked whether or not the table is on screen;
    // pass ToneRole to get the tone instead.
    static QString cell(const FigureTable& table, int row, int column, int role = Qt::DisplayRole) {
        return table.model()->index(row, column).data(role).toString();
    }
    static QStringList row(const FigureTable& table, int index) {
        QStringList cells;
        for (int column = 0; column < table.model()->columnCount(); ++column) cells << cell(table, index, column);
        return cells;
    }
    // The condition can't come true, so the event loop runs for the full limit of 100. Use it
    // where no visible change marks the end of the work.
    static void settle() { processEventsUntil([] { return false; }, 100); }
};

TEST_F(AnalyticsTabsTest, ScreenTimesShowSecondsBelowAMinuteAndMinutesFrom) {
    // The values are milliseconds: 12340 shows as 12.3s and 90000 as 1.5m. They are written out of
    // order, so the rows below also prove that the longest time comes first.
    event("screen_exit", "A", 12340.0, "gallery");
    event("screen_exit", "A", 60000.0, "editor");
    event("screen_exit", "A", 90000.0, "cart");
    // 59.99 seconds is under a minute and keeps its unit, although one decimal rounds it to 60.0s.
    // The unit is chosen before the rounding.
    event("screen_exit", "A", 59990.0, "welcome");
    auto view = shownView();
    view->selectTab(AnalyticsView::behaviorTab);
    const auto* table = view->findChild<FigureTable*>("screenTimeTable");
    ASSERT_TRUE(processEventsUntil([&] { return table->showsTable(); }));
    ASSERT_EQ(table->model()->rowCount(), 4);
    EXPECT_EQ(row(*table, 0), (QStringList{"cart", "1", "1.5m"}));
    EXPECT_EQ(row(*table, 1), (QStringList{"editor", "1", "1.0m"}));
    EXPECT_EQ(row(*table, 2), (QStringList{"welcome", "1", "60.0s"}));
    EXPECT_EQ(row(*table, 3), (QStringList{"gallery", "1", "12.3s"}));
}

TEST_F(AnalyticsTabsTest, BehaviorWithoutScreenTimesSaysSoAndTheCartCardFollowsTheSessions) {
    // Two sessions with opposite changes make the tiles read 1 / 2 and 50%.
    event("cart_qty_change", "A", 1.0, std::nullopt, "S1");
    event("cart_qty_change", "A", -1.0, std::nullopt, "S2");
    auto view = shownView();
    ASSERT_TRUE(loaded(*view));
    const auto* cartBox = view->findChild<QGroupBox*>("cartBehaviorBox");
    // The pane's own load is done by now, yet the card is still hidden: its figures are fetched
    // when the Behavior tab is shown.
    EXPECT_TRUE(cartBox->isHidden());
    view->selectTab(AnalyticsView::behaviorTab);
    ASSERT_TRUE(processEventsUntil([&] { return !cartBox->isHidden(); }));
    const auto* table = view->findChild<FigureTable*>("screenTimeTable");
    EXPECT_FALSE(table->showsTable());
    EXPECT_EQ(table->emptyLabel()->text(), "No screen-time data \u2014 requires kiosks running the current build.");
    // The pane's summary is there, with no scan-to-checkout time: three tiles.
    EXPECT_EQ(tileValues(*cartBox), (QStringList{"1 / 2", "50%", "0.0"}));
    EXPECT_EQ(cartBox->findChildren<StatTile*>()[0]->tone(), TextTone::orange);
    EXPECT_EQ(cartBox->findChildren<StatTile*>()[1]->tone(), TextTone::orange);
}

TEST_F(AnalyticsTabsTest, BehaviorLoadsEachTimeItIsShownButNotOnRefresh) {
    auto view = shownView();
    ASSERT_TRUE(loaded(*view));
    view->selectTab(AnalyticsView::behaviorTab);
    const auto* cartBox = view->findChild<QGroupBox*>("cartBehaviorBox");
    ASSERT_TRUE(processEventsUntil([&] { return !cartBox->isHidden(); }));
    const auto* table = view->findChild<FigureTable*>("screenTimeTable");
    EXPECT_FALSE(table->showsTable());

    // Written after the tab's first load, so it can appear only if the tab loads again.
    event("screen_exit", "A", 2000.0, "gallery");
    QTest::mouseClick(view->findChild<QToolButton*>("refreshButton"), Qt::LeftButton);
    // A load that must not happen gives nothing to wait for, so the loop runs for a fixed time
    // before the table is checked.
    processEventsUntil([] { return false; }, 300);
    EXPECT_FALSE(table->showsTable());

    // Leaving and coming back shows the tab anew, which starts the load that Refresh did not.
    view->selectTab(AnalyticsView::funnelTab);
    view->selectTab(AnalyticsView::behaviorTab);
    ASSERT_TRUE(processEventsUntil([&] { return table->showsTable(); }));
    EXPECT_EQ(row(*table, 0), (QStringList{"gallery", "1", "2.0s"}));
}

TEST_F(AnalyticsTabsTest, MerchandisingShowsATableOnlyWhenSomethingWasShown) {
    auto view = shownView();
    view->selectTab(AnalyticsView::merchandisingTab);
    auto* tab = view->findChild<MerchandisingTab*>();
    const auto* table = view->findChild<FigureTable*>("merchTable");
    // Three entries come back even for an empty day, so the size tells that the load has answered,
    // not that there is activity.
    ASSERT_TRUE(processEventsUntil([&] { return tab->merchStats().size() == 3; }));
    EXPECT_FALSE(table->showsTable());
    EXPECT_EQ(table->emptyLabel()->text(),
              "No merchandising activity recorded for this date. (Requires kiosks on the current build.)");
    EXPECT_LE(view->findChild<QDateEdit*>("merchDateEdit")->maximumWidth(), 220);

    // Accepted but not shown: two acceptances alone must leave the empty text in place.
    event("nudge_accepted", "A", 5.0);
    event("nudge_accepted", "A", 5.0);
    tab->load();
    // Waits on the stats, because the table isn't expected to change here and can't signal the end
    // of the load.
    ASSERT_TRUE(processEventsUntil([&] { return tab->merchStats()[0].accepted == 2; }));
    EXPECT_FALSE(table->showsTable());

    // One showing of any kind is enough to bring up the table, with all three rows.
    event("upsell_shown", "A");
    tab->load();
    ASSERT_TRUE(processEventsUntil([&] { return table->showsTable(); }));
    ASSERT_EQ(table->model()->rowCount(), 3);
    // Two accepted out of none shown gives 0% instead of a division by zero, while the amounts
    // still add up: 5 + 5 = $10.00.
    EXPECT_EQ(row(*table, 0), (QStringList{"Checkout nudge", "0", "2", "0%", "$10.00"}));
    EXPECT_EQ(row(*table, 1), (QStringList{"Suggested add-ons", "1", "0", "0%", "$0.00"}));
    EXPECT_EQ(row(*table, 2), (QStringList{"Premium backgrounds", "0", "0", "0%", "$0.00"}));
    EXPECT_EQ(cell(*table, 1, 3, FigureTableModel::ToneRole), "primary");

    // Four more make five showings, so one acceptance is 1 / 5 = 20%, and the rate's tone goes
    // from primary to green.
    for (int index = 0; index < 4; ++index) event("upsell_shown", "A");
    event("upsell_accepted", "A", 4.0);
    tab->load();
    // The table is already showing, so the wait looks for the new accepted count; showsTable()
    // would be true at once with the old rows.
    ASSERT_TRUE(processEventsUntil([&] { return cell(*table, 1, 2) == "1"; }));
    EXPECT_EQ(row(*table, 1), (QStringList{"Suggested add-ons", "5", "1", "20%", "$4.00"}));
    EXPECT_EQ(cell(*table, 1, 3, FigureTableModel::ToneRole), "green");
}

// Two date changes whose loads finish in the opposite order: the later date stays.
class OutOfOrderTest : public AnalyticsTabsTest {
protected:
    // Must stay above heldTasks, which is built from its executor: members are initialised in the
    // order they are declared.
    testing::HeldJobs held;
    BackgroundTask heldTasks{held.executor()};

    AnalyticsSources heldSources() {
        // This local hides the member of the same name. Only the task runner is swapped; database,
        // clock and dialogs remain the fixture's.
        auto held = sources();
        held.tasks = &heldTasks;
        return held;
    }
    // Runs the newest job first and then the others from the oldest on, so three jobs finish as 3,
    // 1, 2. Settling after each one lets its answer reach the tab before the next job runs.
    void release() {
        held.runLast();
        settle();
        while (!held.jobs.empty()) {
            held.runFirst();
            settle();
        }
    }
    // Runs jobs that are still held, as when a failed ASSERT ends a test before release().
    void TearDown() override { held.runAll(); }
};

TEST_F(OutOfOrderTest, TheLaterDateStaysInMerchandising) {
    event("nudge_shown", "A");
    // With no condition given this moves every row, which is only the nudge so far. The second
    // call names its event type, so the nudge stays on May 1.
    restamp("kiosk_events", "created_at", "2024-05-01 10:00:00");
    event("upsell_shown", "A");
    restamp("kiosk_events", "created_at", "2024-05-02 10:00:00", "event_type = 'upsell_shown'");
    MerchandisingTab tab(heldSources());
    tab.show();
    auto* date = tab.findChild<QDateEdit*>("merchDateEdit");
    date->setDate(QDate(2024, 5, 1));
    date->setDate(QDate(2024, 5, 2));
    // One job from opening the tab and one for each date change.
    ASSERT_EQ(held.jobs.size(), 3u);
    release();
    ASSERT_EQ(tab.merchStats().size(), 3u);
    // The answer for May 1 arrives last and would give 1 and 0 here; the expected 0 and 1 belong
    // to May 2.
    EXPECT_EQ(tab.merchStats()[0].shown, 0);
    EXPECT_EQ(tab.merchStats()[1].shown, 1);
}

TEST_F(OutOfOrderTest, TheLaterDateStaysInTheDayReport) {
    DayReportTab tab(heldSources());
    tab.show();
    auto* date = tab.findChild<QDateEdit*>("reportDateEdit");
    date->setDate(QDate(2024, 5, 1));
    date->setDate(QDate(2024, 5, 2));
    ASSERT_EQ(held.jobs.size(), 3u);
    release();
    // The heading carries the date, so it tells whose answer was kept without any rows in the
    // database.
    EXPECT_TRUE(tab.reportText().startsWith("ZEMA DAY REPORT \u2014 2024-05-02\n")) << tab.reportText().toStdString();
}

class DayReportTabTest : public AnalyticsTabsTest {
protected:
    void SetUp() override {
        // Set before the view is built: the tab takes its first day from this clock.
        clock->set(testing::localTime(2024, 5, 3, 9, 0, 0));
        folder = home.path() / "reports";
        std::filesystem::create_directories(folder);
    }
    // Keep the returned view alive while using tab, text and saved, as they point to its children.
    std::unique_ptr<AnalyticsView> reportView(bool withDatabase = true) {
        auto view = shownView(withDatabase);
        view->selectTab(AnalyticsView::dayReportTab);
        tab = view->findChild<DayReportTab*>();
        text = view->findChild<QPlainTextEdit*>("reportView");
        saved = view->findChild<QLabel*>("reportSaved");
        return view;
    }
    std::filesystem::path folder;
    DayReportTab* tab = nullptr;
    QPlainTextEdit* text = nullptr;
    QLabel* saved = nullptr;
};

TEST_F(DayReportTabTest, CopyAndExportTheReportOfTheChosenDay) {
    order("o1", "A", 12.5);
    // The order was stamped with the real time; without the move it would be missing from the
    // report of May 3.
    restamp("orders", "created_at", "2024-05-03 10:00:00");
    auto view = reportView();
    ASSERT_TRUE(processEventsUntil([&] { return !tab->reportText().isEmpty(); }));
    EXPECT_EQ(text->toPlainText(), tab->reportText());
    EXPECT_TRUE(tab->reportText().contains("  Revenue:       $12.50"));
    EXPECT_TRUE(text->isReadOnly());

    QTest::mouseClick(view->findChild<QPushButton*>("copyButton"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), tab->reportText());
    EXPECT_EQ(saved->text(), "Copied");

    const auto target = folder / "report.txt";
    // Answers are used in the order given: the first click is cancelled, the second gets the
    // target.
    dialogs.answerPath(std::nullopt).answerPath(target);
    QTest::mouseClick(view->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
    settle();
    // Cancelling writes no file and leaves the earlier "Copied" standing.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(saved->text(), "Copied");
    QTest::mouseClick(view->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return saved->text() == "Saved"; }));
    // Index 1 is the second panel; the cancelled one was index 0.
    const auto& request = std::get<SaveFileRequest>(dialogs.asked()[1].request);
    EXPECT_EQ(request.proposedName, "ZEMA Report 2024-05-03.txt");
    EXPECT_TRUE(request.nameFilters.isEmpty());
    EXPECT_EQ(readFile(target), tab->reportText().toStdString());
}

TEST_F(DayReportTabTest, AFailedSaveIsLoggedAndShownAndSavedIsNotClaimed) {
    const auto targets = failingTargets(folder, "report.txt");
    // Taken after failingTargets() has put its own file and folder there, so any further entry
    // would be a leftover temp file.
    const auto before = entries(folder);
    testing::LogCapture log;
    auto view = reportView();
    ASSERT_TRUE(processEventsUntil([&] { return !tab->reportText().isEmpty(); }));
    for (const auto& [what, badTarget] : targets) {
        SCOPED_TRACE(what);
        // Messages pile up over both rounds, so the wait needs the count from before the click.
        const auto shown = dialogs.messages().size();
        // The path answers the save panel, the button closes the warning that follows.
        dialogs.answerPath(badTarget).answerButton("OK");
        QTest::mouseClick(view->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return dialogs.messages().size() > shown; }));
        EXPECT_TRUE(dialogs.messages().back().text.startsWith("Couldn't save the report: "));
        EXPECT_TRUE(log.waitFor("ERROR ANALYTICS day report export to " + badTarget.string() + " failed: "));
        EXPECT_TRUE(saved->isHidden());
        EXPECT_EQ(entries(folder), before);
    }
}

TEST_F(DayReportTabTest, WithoutADatabaseTheReportStaysGeneratingAndCopyAndExportUseTheEmptyText) {
    // A known text on the clipboard proves that Copy really replaced it with the empty report.
    QGuiApplication::clipboard()->setText("before");
    auto view = reportView(false);
    settle();
    // The placeholder stands only in the text widget. Copy and Export take the report's own text,
    // which is still empty.
    EXPECT_EQ(text->toPlainText(), "Generating\u2026");
    QTest::mouseClick(view->findChild<QPushButton*>("copyButton"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
    EXPECT_EQ(saved->text(), "Copied");
    const auto target = folder / "empty.txt";
    dialogs.answerPath(target);
    QTest::mouseClick(view->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return saved->text() == "Saved"; }));
    // A missing file would not equal the empty string, so this also shows that the file was
    // created.
    EXPECT_EQ(readFile(target), "");
}

}  // namespace analytics_tabs_test
}  // namespace mevo
