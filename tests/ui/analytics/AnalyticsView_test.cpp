/*
 * Drives the whole analytics pane over a real database and checks its cards, tables, code lookup,
 * trends and sessions export. Rows are written through the fixture first, then the view is shown
 * and loaded() waits for its background loads. Rows added after that need a click on Refresh, or a
 * new lookup for the code card. Figures are read from tiles, labels and table models found by
 * object name, so they can be checked on a tab that is not in front. Two derived fixtures prepare
 * the lookup and the export, each with its own rows, clock or folder.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "platform/AtomicFile.h"
#include "support/LogCapture.h"
#include "ui/analytics/FigureTable.h"
#include "ui/analytics/FunnelCard.h"
#include "ui/analytics/AnalyticsFixture.h"

namespace mevo {
namespace analytics_view_test {

using testing::processEventsUntil;

// Adds nothing to the shared fixture, but gives these tests a suite name and a base for the two
// fixtures below.
class AnalyticsViewTest : public testing::AnalyticsFixture {};

QString cell(const FigureTable& table, int row, int column, int role = Qt::DisplayRole) {
    return table.model()->index(row, column).data(role).toString();
}

// The first column holds what a row is about, a code or a day, so this lists the rows in the order
// shown.
QStringList column0(const FigureTable& table) {
    QStringList values;
    for (int row = 0; row < table.model()->rowCount(); ++row) values << cell(table, row, 0);
    return values;
}

// True only when the page sits directly in a stack and is its current page. It doesn't ask whether
// the stack itself can be seen, so it also works for a tab in the background.
bool showsPage(const QWidget& page) {
    const auto* stack = qobject_cast<const QStackedWidget*>(page.parentWidget());
    return stack && stack->currentWidget() == &page;
}

TEST_F(AnalyticsViewTest, WithoutADatabaseTheCardsShowTheirEmptyTextsAndTheButtonsDoNothing) {
    auto view = shownView(false);
    // Without a database the email card stays hidden and loaded() could not succeed, so the loop
    // just runs for a fixed time.
    processEventsUntil([] { return false; }, 50);
    EXPECT_TRUE(showsPage(*view->findChild<QLabel*>("funnelEmpty")));
    EXPECT_EQ(view->findChild<QLabel*>("funnelEmpty")->text(), "No funnel data");
    EXPECT_TRUE(showsPage(*view->findChild<QLabel*>("sessionsEmpty")));
    EXPECT_EQ(view->findChild<QLabel*>("sessionsEmpty")->text(), "No session data");
    EXPECT_TRUE(view->findChild<QGroupBox*>("emailInsightBox")->isHidden());

    QTest::mouseClick(view->findChild<QToolButton*>("refreshButton"), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QToolButton*>("exportSessionsButton"), Qt::LeftButton);
    processEventsUntil([] { return false; }, 50);
    // The export button must not even open a save panel when there is nothing to export from.
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_TRUE(view->findChild<QGroupBox*>("emailInsightBox")->isHidden());
}

TEST_F(AnalyticsViewTest, TheTabPickerOffersSixSegmentsInOrder) {
    auto view = shownView();
    const auto* picker = view->findChild<QTabBar*>("tabPicker");
    QStringList labels;
    for (int index = 0; index < picker->count(); ++index) labels << picker->tabText(index);
    EXPECT_EQ(labels, (QStringList{"Funnel", "Code Activity", "Trends", "Merchandising", "Day Report", "Behavior"}));
    // The pane opens on the first segment, Funnel.
    EXPECT_EQ(view->selectedTab(), 0);
}

TEST_F(AnalyticsViewTest, AnEmptyDatabaseShowsFiveMinimumBarsNoSessionsAndAZeroEmailCard) {
    auto view = shownView();
    ASSERT_TRUE(loaded(*view));
    const auto bars = view->findChildren<FunnelBar*>();
    ASSERT_EQ(bars.size(), 5);
    for (const auto* bar : bars) {
        // With no searches there is nothing to measure against; each bar falls back to its minimum
        // width instead of dividing by zero.
        EXPECT_EQ(bar->filledWidth(), FunnelBar::kMinimumWidth) << bar->objectName().toStdString();
        // A bar's count label is named after the bar with "Count" added, so the two names must
        // change together.
        EXPECT_EQ(view->findChild<QLabel*>(bar->objectName() + "Count")->text(), "0");
    }
    // The abandoned line appears only once there is a checkout to report; the next test has one.
    EXPECT_TRUE(view->findChild<QWidget*>("abandonedCheckouts")->isHidden());
    EXPECT_TRUE(showsPage(*view->findChild<QLabel*>("sessionsEmpty")));
    for (const char* name : {"withEmailFigure0", "withEmailFigure1", "noEmailFigure0", "noEmailFigure1"}) {
        EXPECT_EQ(view->findChild<QLabel*>(name)->text(), "0") << name;
    }
    EXPECT_EQ(view->findChild<QLabel*>("withEmailFigure2")->text(), "$0.00");
    EXPECT_EQ(view->findChild<QLabel*>("noEmailFigure2")->text(), "$0.00");
    EXPECT_EQ(view->findChild<QLabel*>("withEmailFigure2")->property("tone").toString(), "green");
}

TEST_F(AnalyticsViewTest, FunnelBarsAreMeasuredAgainstTheSearches) {
    // Ten searches are the full width. One completed checkout is then a tenth of it, and fifteen
    // image views would be one and a half.
    for (int index = 0; index < 10; ++index) event("search", "ABC12");
    event("checkout_complete", "ABC12");
    event("checkout_abandon", "ABC12");
    for (int index = 0; index < 15; ++index) event("image_view", "ABC12");
    auto view = shownView();
    ASSERT_TRUE(loaded(*view));
    const auto* complete = view->findChild<FunnelBar*>("completeStage");
    // Makes sure that the bar has been laid out; on a very narrow one a tenth could not be told
    // from the minimum width.
    ASSERT_GT(complete->width(), 100);
    // Whole pixels, cut off: a bar 645 wide would be filled for 64.
    EXPECT_EQ(complete->filledWidth(), complete->width() / 10);
    EXPECT_EQ(view->findChild<FunnelBar*>("searchesStage")->filledWidth(), complete->width());
    EXPECT_EQ(complete->property("tone").toString(), "green");
    EXPECT_EQ(view->findChild<FunnelBar*>("imageViewsStage")->property("tone").toString(), "indigo");
    EXPECT_EQ(view->findChild<FunnelBar*>("startCheckoutStage")->property("tone").toString(), "pink");
    // More image views than searches: kept inside the strip.
    EXPECT_EQ(view->findChild<FunnelBar*>("imageViewsStage")->filledWidth(), complete->width());
    // Only the bar is capped; the label keeps the true count.
    EXPECT_EQ(view->findChild<QLabel*>("imageViewsStageCount")->text(), "15");
    EXPECT_FALSE(view->findChild<QWidget*>("abandonedCheckouts")->isHidden());
    EXPECT_EQ(view->findChild<QLabel*>("abandonedText")->text(), "Abandoned checkouts: 1");
}

TEST_F(AnalyticsViewTest, SessionTilesCutSecondsAndShowScanToCheckoutOnlyWhenThereIsOne) {
    database->startSession("S1", "K1", "ABC12");
    // restamp() sets any column, not just times; here it supplies figures that a session just
    // started doesn't have.
    restamp("sessions", "duration_seconds", "95.9");
    restamp("sessions", "images_viewed", "3");
    auto view = shownView();
    ASSERT_TRUE(loaded(*view));
    const auto* card = view->findChild<QWidget*>("SessionsCard");
    // Eight tiles while no session has a scan-to-checkout time; the ninth comes with the second
    // load below.
    EXPECT_EQ(tileLabels(*card), (QStringList{"Total", "Avg Duration", "Purchased", "Abandoned", "Browse Only",
                                              "Avg Images", "Avg Cart Items", "Avg Scans"}));
    // 95.9 seconds shows as 95s: the fraction is cut, not rounded up to 96.
    EXPECT_EQ(tileValues(*card).mid(0, 2), (QStringList{"1", "95s"}));
    EXPECT_EQ(tileValues(*card)[5], "3.0");

    // The session is ended before its figures are set, so that nothing endSession() stores can
    // replace them.
    database->endSession("S1", "purchased", 10.0);
    testing::sqliteQuery(database->filePath(), "UPDATE sessions SET duration_seconds = 95.9, scan_to_checkout_seconds = 12.4;");
    QTest::mouseClick(view->findChild<QToolButton*>("refreshButton"), Qt::LeftButton);
    // loaded() would be true at once from the first load, so the ninth tile serves as the sign
    // that the refresh has landed.
    ASSERT_TRUE(processEventsUntil([&] { return tileLabels(*card).size() == 9; }));
    EXPECT_EQ(tileLabels(*card).last(), "Scan\u2192Checkout");
    EXPECT_EQ(tileValues(*card).last(), "12s");
}

class CodeActivityTest : public AnalyticsViewTest {
protected:
    void SetUp() override {
        // Eight searches in all, of which three remain today once five are moved back a day. The
        // lookup counts all eight and the table only the three, which keeps the two ranges apart.
        // The subquery picks the rows because a plain SQLite UPDATE takes no LIMIT unless built
        // for it.
        for (int index = 0; index < 8; ++index) event("search", "ABC12");
        // Five of the searches were yesterday.
        testing::sqliteQuery(database->filePath(), "UPDATE kiosk_events SET created_at = datetime('now','localtime','-1 day') "
                                          "WHERE id IN (SELECT id FROM kiosk_events ORDER BY id LIMIT 5);");
        // Three orders today, 5 + 5 + 2.5 = $12.50.
        order("o1", "ABC12", 5.0);
        order("o2", "ABC12", 5.0);
        order("o3", "ABC12", 2.5);
        view = shownView();
        view->selectTab(AnalyticsView::codeActivityTab);
        // When this fails, GoogleTest skips the test body, so the pointers set below are not used
        // while null. The wait works with this tab in front, as it asks for the email card's own
        // hidden state.
        ASSERT_TRUE(loaded(*view));
        field = view->findChild<QLineEdit*>("codeLookupField");
        card = view->findChild<QGroupBox*>("codeCard");
        table = view->findChild<FigureTable*>("topCodesTable");
    }
    // Types `code` and submits it; waits for a card of that code.
    bool lookUp(const QString& code, bool withReturn) {
        field->setText(code);
        if (withReturn) {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            QTest::mouseClick(view->findChild<QPushButton*>("goButton"), Qt::LeftButton);
        }
        // The title names the code, so a card left from a different code does not end the wait.
        return processEventsUntil([&] { return card->title() == "Code: " + code && !card->isHidden(); });
    }

    // Owns the widgets that the three pointers below refer to.
    std::unique_ptr<AnalyticsView> view;
    QLineEdit* field = nullptr;
    QGroupBox* card = nullptr;
    FigureTable* table = nullptr;
};

TEST_F(CodeActivityTest, ACodeAsTypedShowsTenTilesOverAllDays) {
    // The button and the Return key must lead to the same card.
    for (const bool withReturn : {false, true}) {
        ASSERT_TRUE(lookUp("ABC12", withReturn));
        EXPECT_EQ(tileLabels(*card), (QStringList{"Searches", "Img Views", "Tmplt Views", "Added", "Removed", "Orders",
                                                  "Revenue", "Sessions", "Avg Time", "Conversion"}));
        // Conversion is orders over searches, 3 / 8 = 37.5%, cut to 37%.
        EXPECT_EQ(tileValues(*card), (QStringList{"8", "0", "0", "0", "0", "3", "$12.50", "0", "0s", "37%"}));
    }
    // The table counts today only.
    EXPECT_EQ(column0(*table), QStringList{"ABC12"});
    // Today's three searches against three orders make 100%, where the card above has 37%.
    EXPECT_EQ(cell(*table, 0, 1), "3");
    EXPECT_EQ(cell(*table, 0, 3), "100%");
}

TEST_F(CodeActivityTest, OtherCaseOrALeadingSpaceFindNothingAndAnEmptyFieldAsksNothing) {
    // The code is matched exactly as typed: neither the case nor the leading space is adjusted.
    for (const QString code : {"abc12", " ABC12"}) {
        ASSERT_TRUE(lookUp(code, false)) << code.toStdString();
        // A code without any rows still gets a card. With no searches there is no rate, so
        // Conversion shows a dash, not 0%.
        EXPECT_EQ(tileValues(*card), (QStringList{"0", "0", "0", "0", "0", "0", "$0.00", "0", "0s", "\u2014"}));
    }
    field->clear();
    QTest::mouseClick(view->findChild<QPushButton*>("goButton"), Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_Return);
    processEventsUntil([] { return false; }, 100);
    // The title still has two spaces, one of its own and one from the code " ABC12": submitting an
    // empty field leaves the last card in place.
    EXPECT_EQ(card->title(), "Code:  ABC12");
}

TEST_F(CodeActivityTest, RefreshLeavesTheCardAsItWas) {
    ASSERT_TRUE(lookUp("ABC12", false));
    event("search", "ABC12");
    QTest::mouseClick(view->findChild<QToolButton*>("refreshButton"), Qt::LeftButton);
    // The table going from 3 to 4 proves that the refresh is finished; only then does an unchanged
    // card mean anything.
    ASSERT_TRUE(processEventsUntil([&] { return cell(*table, 0, 1) == "4"; }));
    // A new lookup would count 9.
    EXPECT_EQ(tileValues(*card)[0], "8");
}

TEST_F(AnalyticsViewTest, TopCodesListAtMostTwentyWithTheirConversion) {
    // With four searches each these two rank above the codes searched once, so they are sure to be
    // among the twenty listed.
    for (int index = 0; index < 4; ++index) {
        event("search", "NONE4");
        event("search", "ONE4");
    }
    order("o1", "ONE4", 1.0);
    // Twenty more codes and the one with markup bring the total to 23, three over the limit.
    for (int code = 0; code < 20; ++code) event("search", "C" + std::to_string(code));
    event("search", "<b>x</b>");
    auto view = shownView();
    ASSERT_TRUE(loaded(*view));
    const auto* table = view->findChild<FigureTable*>("topCodesTable");
    ASSERT_EQ(table->model()->rowCount(), 20);
    const QStringList codes = column0(*table);
    // indexOf() gives -1 for a missing code, so both rows are asserted before they are used as
    // indexes.
    const int none = static_cast<int>(codes.indexOf("NONE4"));
    const int one = static_cast<int>(codes.indexOf("ONE4"));
    ASSERT_GE(none, 0);
    ASSERT_GE(one, 0);
    EXPECT_EQ(cell(*table, none, 3), "0%");
    EXPECT_EQ(cell(*table, none, 3, FigureTableModel::ToneRole), "secondary");
    // One order for four searches is 25%. Any sale turns the tone green here, while the code
    // without orders stays secondary.
    EXPECT_EQ(cell(*table, one, 3), "25%");
    EXPECT_EQ(cell(*table, one, 3, FigureTableModel::ToneRole), "green");
    // Read from the keyboard a row at a time, never edited.
    EXPECT_EQ(table->table()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table->table()->accessibleName(), "Top Codes Today");
    // The rows keep the order in which the load delivered them; a click on a header must not
    // change it.
    EXPECT_FALSE(table->table()->isSortingEnabled());
}

TEST_F(AnalyticsViewTest, ACodeWithMarkupShowsLiterally) {
    event("search", "<b>x</b>");
    auto view = shownView();
    ASSERT_TRUE(loaded(*view));
    const auto* table = view->findChild<FigureTable*>("topCodesTable");
    // The code must come through unchanged, neither escaped nor stripped, in the table as well as
    // in the title.
    EXPECT_EQ(column0(*table), QStringList{"<b>x</b>"});
    view->findChild<QLineEdit*>("codeLookupField")->setText("<b>x</b>");
    QTest::mouseClick(view->findChild<QPushButton*>("goButton"), Qt::LeftButton);
    const auto* card = view->findChild<QGroupBox*>("codeCard");
    ASSERT_TRUE(processEventsUntil([&] { return !card->isHidden(); }));
    EXPECT_EQ(card->title(), "Code: <b>x</b>");
    // The lookup finds the one search, so the markup also reached the query as typed.
    EXPECT_EQ(tileValues(*card)[0], "1");
}

TEST_F(AnalyticsViewTest, AnEmptyDayHasNoCodeActivity) {
    auto view = shownView();
    ASSERT_TRUE(loaded(*view));
    const auto* placeholder = view->findChild<QWidget*>("noCodeActivity");
    EXPECT_TRUE(showsPage(*placeholder));
    // The texts are collected from all labels inside the placeholder, so the check does not depend
    // on their names or order.
    QStringList texts;
    for (const auto* label : placeholder->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("No Code Activity"));
    EXPECT_TRUE(texts.contains("No search events recorded today"));
}

TEST_F(AnalyticsViewTest, TrendsListTheDaysOfTheLastWeekThatHadPrintsOrOrders) {
    // The rows are written with the real time, so both tables are restamped below to fall on this
    // clock's day.
    clock->set(testing::localTime(2024, 5, 3, 15, 0, 0));
    for (int index = 0; index < 4; ++index) localJob("job-" + std::to_string(index));
    // The first order is 1223.5 and the other eleven are 1.0 each, 1234.5 in total. The sum passes
    // a thousand to show that no separator is put in.
    for (int index = 0; index < 12; ++index) order("o" + std::to_string(index), "X", index == 0 ? 1234.5 - 11 : 1.0);
    restamp("print_jobs", "created_at", "2024-05-03 10:00:00");
    restamp("orders", "created_at", "2024-05-03 11:00:00");
    auto view = shownView();
    view->selectTab(AnalyticsView::trendsTab);
    ASSERT_TRUE(loaded(*view));
    const auto* prints = view->findChild<FigureTable*>("dailyPrintsTable");
    const auto* revenue = view->findChild<FigureTable*>("dailyRevenueTable");
    ASSERT_TRUE(prints->showsTable());
    // Only the day with rows is listed; the other days of the week are not filled in with zeros.
    ASSERT_EQ(prints->model()->rowCount(), 1);
    // The four local jobs count in the second and the last column and leave the third at 0.
    EXPECT_EQ((QStringList{cell(*prints, 0, 0), cell(*prints, 0, 1), cell(*prints, 0, 2), cell(*prints, 0, 3)}),
              (QStringList{"2024-05-03", "4", "0", "4"}));
    EXPECT_TRUE(prints->model()->index(0, 3).data(Qt::FontRole).value<QFont>().bold());
    ASSERT_EQ(revenue->model()->rowCount(), 1);
    EXPECT_EQ(cell(*revenue, 0, 1), "12");
    EXPECT_EQ(cell(*revenue, 0, 2), "$1234.50");
    EXPECT_EQ(cell(*revenue, 0, 2, FigureTableModel::ToneRole), "green");
}

TEST_F(AnalyticsViewTest, TheTrendRangeStartsSevenCalendarDaysBack) {
    struct Case {
        int year;
        std::string listed;
        std::string left;
    };
    // Going back seven days from March 1 crosses the end of February: February 23 in the leap year
    // 2024, February 22 in 2023.
    for (const Case& c : {Case{2024, "2024-02-23", "2024-02-22"}, Case{2023, "2023-02-22", "2023-02-21"}}) {
        // Both rounds share one database and use the same job ids, so the rows of the first round
        // have to go.
        testing::sqliteQuery(database->filePath(), "DELETE FROM print_jobs;");
        clock->set(testing::localTime(c.year, 3, 1, 9, 0, 0));
        localJob("in");
        localJob("out");
        // 08:00 is earlier than the clock's 09:00, so the job is more than seven times 24 hours
        // old. It still counts, because the range starts at the beginning of the day. The other
        // job, from the last minute of the day before, does not.
        restamp("print_jobs", "created_at", c.listed + " 08:00:00", "job_id = 'in'");
        restamp("print_jobs", "created_at", c.left + " 23:59:00", "job_id = 'out'");
        auto view = shownView();
        ASSERT_TRUE(loaded(*view));
        EXPECT_EQ(column0(*view->findChild<FigureTable*>("dailyPrintsTable")), QStringList{QString::fromStdString(c.listed)});
    }
}

TEST_F(AnalyticsViewTest, EmptyTrendsSayNoDataInEachBox) {
    auto view = shownView();
    view->selectTab(AnalyticsView::trendsTab);
    ASSERT_TRUE(loaded(*view));
    // Each table has its own empty text, so a box without rows doesn't depend on the other one.
    for (const char* name : {"dailyPrintsTable", "dailyRevenueTable"}) {
        const auto* table = view->findChild<FigureTable*>(name);
        EXPECT_FALSE(table->showsTable()) << name;
        EXPECT_EQ(table->emptyLabel()->text(), "No data");
    }
}

TEST_F(AnalyticsViewTest, SwitchingTabsDoesNotReloadOnlyRefreshDoes) {
    auto view = shownView();
    ASSERT_TRUE(loaded(*view));
    const auto* prints = view->findChild<FigureTable*>("dailyPrintsTable");
    EXPECT_FALSE(prints->showsTable());
    // Written after the load, so the open pane does not know of it yet.
    localJob("late");
    view->selectTab(AnalyticsView::trendsTab);
    view->selectTab(AnalyticsView::funnelTab);
    view->selectTab(AnalyticsView::trendsTab);
    // Gives a load that should not happen the time to show up before the table is checked.
    processEventsUntil([] { return false; }, 200);
    EXPECT_FALSE(prints->showsTable());
    QTest::mouseClick(view->findChild<QToolButton*>("refreshButton"), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return prints->showsTable(); }));
}

class SessionsExportTest : public AnalyticsViewTest {
protected:
    void SetUp() override {
        // The export covers 31 days with both ends counted: from December 6, 2024 to January 5,
        // 2025, across the turn of the year.
        clock->set(testing::localTime(2025, 1, 5, 18, 0, 0));
        folder = home.path() / "exports";
        std::filesystem::create_directories(folder);
        target = folder / "sessions.csv";
    }
    // Presses the export button and waits for the background write to finish.
    void exportTo(const AnalyticsView& view) {
        QTest::mouseClick(view.findChild<QToolButton*>("exportSessionsButton"), Qt::LeftButton);
        // Queue the panel's answer before calling this. A file that is missing or still has other
        // contents does not begin with the header, so the wait ends only when the new text is in
        // place; rfind() at position 0 tests just the beginning.
        processEventsUntil([&] { return readFile(target).value_or("").rfind("session_id", 0) == 0; }, 5000);
        // The file is there before the pane has dealt with the result, so the loop runs a little
        // longer.
        processEventsUntil([] { return false; }, 100);
    }

    std::filesystem::path folder;
    std::filesystem::path target;
};

TEST_F(SessionsExportTest, WritesTheLast31DaysExactlyAsTheDatabaseGivesThem) {
    database->startSession("in-range", "K1", "A,B");
    database->startSession("too-early", "K1", "C");
    // The two sessions start two seconds apart on either side of midnight, which pins the first
    // day of the range.
    restamp("sessions", "started_at", "2024-12-06 00:00:01", "session_id = 'in-range'");
    restamp("sessions", "started_at", "2024-12-05 23:59:59", "session_id = 'too-early'");
    // The old file is much longer than the new text, so any remainder of it would show up in the
    // comparison below.
    ASSERT_TRUE(writeFileAtomically(target, std::string(5000, 'x')) == std::nullopt);
    auto view = shownView();
    dialogs.answerPath(target);
    exportTo(*view);

    ASSERT_EQ(dialogs.asked().size(), 1u);
    const auto& request = std::get<SaveFileRequest>(dialogs.asked()[0].request);
    EXPECT_EQ(request.proposedName, "ZEMA Sessions 2025-01-05.csv");
    ASSERT_EQ(request.nameFilters.size(), 1);
    EXPECT_TRUE(request.nameFilters[0].contains("*.csv"));
    const auto written = readFile(target);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, database->sessionsCSV("2024-12-06", "2025-01-05"));
    EXPECT_NE(written->find("in-range"), std::string::npos);
    EXPECT_EQ(written->find("too-early"), std::string::npos);
    // A code with a comma is quoted, or it would split into two columns.
    EXPECT_NE(written->find("\"A,B\""), std::string::npos);
    // No line break after the last row and no byte order mark in front: the file holds just what
    // the database returned.
    EXPECT_NE(written->back(), '\n');
    EXPECT_NE(written->rfind("\xEF\xBB\xBF", 0), 0u);
}

TEST_F(SessionsExportTest, AnEmptyRangeWritesTheHeaderAloneAndCancelWritesNothing) {
    auto view = shownView();
    // The first panel is cancelled, which must leave the folder empty.
    dialogs.answerPath(std::nullopt);
    QTest::mouseClick(view->findChild<QToolButton*>("exportSessionsButton"), Qt::LeftButton);
    processEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(dialogs.unanswered(), 0u);

    dialogs.answerPath(target);
    exportTo(*view);
    // The header alone, again without a line break at its end.
    EXPECT_EQ(readFile(target), "session_id,kiosk_id,code,started_at,ended_at,duration_seconds,outcome,images_viewed,"
                                "items_added,items_removed,order_total,scan_count,scan_to_checkout_seconds");
    // A successful export brings up no message.
    EXPECT_EQ(dialogs.messages().size(), 0u);
}

TEST_F(SessionsExportTest, AFailedWriteIsLoggedAndShownAndLeavesNoTempFile) {
    const auto targets = failingTargets(folder, "sessions.csv");
    // Listed after the two targets are set up, since they add entries of their own to the folder.
    const auto before = entries(folder);
    testing::LogCapture log;
    auto view = shownView();
    for (const auto& [what, badTarget] : targets) {
        SCOPED_TRACE(what);
        // The first round's message is still in the list during the second, so the wait is for one
        // more than before.
        const auto shown = dialogs.messages().size();
        dialogs.answerPath(badTarget).answerButton("OK");
        QTest::mouseClick(view->findChild<QToolButton*>("exportSessionsButton"), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return dialogs.messages().size() > shown; }));
        const auto message = dialogs.messages().back();
        EXPECT_EQ(message.icon, QMessageBox::Warning);
        EXPECT_TRUE(message.text.startsWith("Couldn't save the sessions file: ")) << message.text.toStdString();
        // Longer than the fixed opening, so a reason for the failure must follow it.
        EXPECT_GT(message.text.size(), QString("Couldn't save the sessions file: ").size());
        EXPECT_TRUE(log.waitFor("ERROR ANALYTICS sessions export to " + badTarget.string() + " failed: "));
        // Checked in each round: neither the failure before the temp file exists nor the one at
        // the rename may leave anything behind.
        EXPECT_EQ(entries(folder), before);
    }
}

}  // namespace analytics_view_test
}  // namespace mevo
