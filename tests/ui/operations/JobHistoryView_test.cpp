/*
 * Works the job history view as a user would, with its source buttons, search field and clear
 * button, over a real database of 205 seeded jobs. A trigger starts a load on the BackgroundTask,
 * settle() waits for it to end, and rows() then reads what the model holds. The last two tests
 * hold the work by hand, to control the order of answers and to show that none is queued without a
 * database.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "models/RemotePrintJob.h"
#include "support/SqliteTool.h"
#include "ui/operations/JobHistoryModel.h"
#include "ui/operations/JobHistoryView.h"
#include "ui/operations/PaneFixture.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

using testing::processEventsUntil;

// 205 jobs, oldest first: every fifth one remote. Codes "CODE<n>", job ids "job-<n>".
void seedJobs(DatabaseService& database) {
    // 205 is five more than the view shows. Every fifth job is remote, which gives 41 remote and
    // 164 local ones; job-205 is the newest remote job and job-204 the newest local one.
    for (int n = 1; n <= 205; ++n) {
        const std::string id = "job-" + std::to_string(n);
        const std::string code = "CODE" + std::to_string(n);
        if (n % 5 == 0) {
            RemotePrintJob order;
            order.orderId = "order-" + std::to_string(n);
            order.account = "Studio";
            RemotePrintItem item;
            item.printId = id;
            item.code = code;
            item.route = RemotePrintRoute::ship;
            database.recordRemoteJob(order, item, "/images/" + code + ".jpg");
        } else {
            database.recordLocalJob(id, code, "K1", "pkg", "PLU1", "/t", "/images/" + code + ".jpg");
        }
    }
}

struct JobHistoryFixture {
    testing::TestApplication app;
    testing::TempHome home;
    std::shared_ptr<DatabaseService> database = testing::openDatabase(home);
    BackgroundTask tasks;

    // The rows are in place before a test builds its view, so the first load already finds all of
    // them.
    JobHistoryFixture() { seedJobs(*database); }
};

// A reference into the model, so call it again after a reload instead of keeping the result.
const std::vector<JobRecord>& rows(const JobHistoryView& view) { return view.model().jobs(); }

// A click or Return marks the view as loading before it returns, so calling this straight
// afterwards does not end on the earlier load. False means that the wait ran out.
bool settle(const JobHistoryView& view) {
    return processEventsUntil([&] { return !view.isLoading(); });
}

void click(JobHistoryView& view, const char* name) {
    // QAbstractButton is the common base of push and tool buttons, so one helper finds both kinds
    // by name.
    auto* button = view.findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void typeAndReturn(JobHistoryView& view, const QString& text) {
    auto* field = view.findChild<QLineEdit*>("searchField");
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST(JobHistoryViewTest, ShowsTheNewestTwoHundredAndFiltersBySource) {
    JobHistoryFixture fixture;
    JobHistoryView view(fixture.database, fixture.tasks);
    view.resize(1000, 600);
    view.show();
    ASSERT_TRUE(settle(view));
    ASSERT_EQ(rows(view).size(), 200u);
    EXPECT_EQ(rows(view).front().jobId, "job-205");
    // Jobs 205 down to 6 make 200 rows, so the five oldest are the ones left out.
    EXPECT_EQ(rows(view).back().jobId, "job-6");

    click(view, "sourceRemote");
    ASSERT_TRUE(settle(view));
    ASSERT_EQ(rows(view).size(), 41u);
    for (const auto& job : rows(view)) EXPECT_EQ(job.source, "remote") << job.jobId;

    click(view, "sourceLocal");
    ASSERT_TRUE(settle(view));
    EXPECT_EQ(rows(view).size(), 164u);
    EXPECT_EQ(rows(view).front().jobId, "job-204");
}

TEST(JobHistoryViewTest, SearchIgnoresLetterCaseAndTheSourceAndKeepsTwoHundred) {
    JobHistoryFixture fixture;
    JobHistoryView view(fixture.database, fixture.tasks);
    view.show();
    ASSERT_TRUE(settle(view));
    click(view, "sourceRemote");
    ASSERT_TRUE(settle(view));

    typeAndReturn(view, "code17");
    ASSERT_TRUE(settle(view));
    std::vector<std::string> found;
    for (const auto& job : rows(view)) found.push_back(job.jobId);
    // Local jobs too, although Remote is chosen: a search looks at every job.
    EXPECT_EQ(found, (std::vector<std::string>{"job-179", "job-178", "job-177", "job-176", "job-175", "job-174",
                                               "job-173", "job-172", "job-171", "job-170", "job-17"}));

    // The text is in all 205 job ids and in no code, so this shows both that ids are searched and
    // that a search stops at 200 rows.
    typeAndReturn(view, "job-");
    ASSERT_TRUE(settle(view));
    EXPECT_EQ(rows(view).size(), 200u);

    // A search with the source changed reloads the same search.
    click(view, "sourceLocal");
    ASSERT_TRUE(settle(view));
    EXPECT_EQ(rows(view).size(), 200u);
    // job-205 is remote, so its place at the top shows that choosing Local did not narrow the
    // search.
    EXPECT_EQ(rows(view).front().jobId, "job-205");
}

TEST(JobHistoryViewTest, DeletingTheTextByHandKeepsTheRowsUntilReturnAndClearReloadsAtOnce) {
    JobHistoryFixture fixture;
    JobHistoryView view(fixture.database, fixture.tasks);
    view.show();
    ASSERT_TRUE(settle(view));
    auto* field = view.findChild<QLineEdit*>("searchField");
    auto* clear = view.findChild<QToolButton*>("clearSearchButton");
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isHidden());

    typeAndReturn(view, "CODE20");
    ASSERT_TRUE(settle(view));
    EXPECT_EQ(rows(view).size(), 7u);  // 20, 200..205
    EXPECT_FALSE(clear->isHidden());

    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(field->text().isEmpty());
    // Gives a reload wrongly tied to the text change the chance to start before the view is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(rows(view).size(), 7u);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(settle(view));
    EXPECT_EQ(rows(view).size(), 200u);

    typeAndReturn(view, "CODE20");
    ASSERT_TRUE(settle(view));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(field->text().isEmpty());
    // Checked before any events are handled: the clear button starts the reload itself, with no
    // Return needed.
    EXPECT_TRUE(view.isLoading());
    ASSERT_TRUE(settle(view));
    EXPECT_EQ(rows(view).size(), 200u);
}

TEST(JobHistoryViewTest, SearchTextIsOnlyEverAValue) {
    JobHistoryFixture fixture;
    const auto countJobs = [&] {
        // Counts in the database file directly, not through the service or the view under test.
        return testing::sqliteQuery(fixture.database->filePath(), "SELECT COUNT(*) FROM print_jobs");
    };
    const auto before = countJobs();
    JobHistoryView view(fixture.database, fixture.tasks);
    view.show();
    ASSERT_TRUE(settle(view));
    for (const QString& text : {QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("'); DELETE FROM print_jobs; --"),
                               QStringLiteral("   ")}) {
        SCOPED_TRACE(text.toStdString());
        typeAndReturn(view, text);
        ASSERT_TRUE(settle(view));
        // LIKE's wildcards in the text match as the database's LIKE makes them; nothing is
        // changed and the query still answers.
        EXPECT_EQ(countJobs(), before);
    }
    typeAndReturn(view, "'); --");
    ASSERT_TRUE(settle(view));
    // No stored text contains these characters, so an empty result shows that they were searched
    // for as text and did not end the statement early.
    EXPECT_TRUE(rows(view).empty());
    EXPECT_TRUE(view.findChild<QStackedWidget*>()->currentWidget()->objectName() == "emptyState");
}

TEST(JobHistoryViewTest, AnOlderSearchReleasedAfterALaterClearLeavesTheRecentList) {
    testing::TestApplication app;
    testing::TempHome home;
    auto database = testing::openDatabase(home);
    seedJobs(*database);
    // This test builds its parts by hand because the shared fixture's task runner cannot hold work
    // back.
    testing::HeldJobs held;
    BackgroundTask tasks(held.executor());
    JobHistoryView view(database, tasks);
    view.show();
    held.runAll();
    ASSERT_TRUE(settle(view));

    typeAndReturn(view, "CODE20");
    ASSERT_EQ(held.jobs.size(), 1u);
    QTest::mouseClick(view.findChild<QToolButton*>("clearSearchButton"), Qt::LeftButton);
    ASSERT_EQ(held.jobs.size(), 2u);
    held.runLast();  // the clear's recent list answers first
    held.runFirst();  // then the search it replaced
    ASSERT_TRUE(settle(view));
    QCoreApplication::processEvents();
    // 200 rows and not the 7 that "CODE20" finds: the late answer of the replaced search was
    // dropped.
    EXPECT_EQ(rows(view).size(), 200u);
    EXPECT_EQ(rows(view).front().jobId, "job-205");
}

TEST(JobHistoryViewTest, WithoutADatabaseItShowsNoJobsAndTriggersDoNothing) {
    testing::TestApplication app;
    testing::TempHome home;
    // A folder stands where the database file belongs, so opening fails and the view is given a
    // null service.
    auto database = testing::databaseBlockedByAFolder(home);
    ASSERT_EQ(database, nullptr);
    testing::HeldJobs held;
    BackgroundTask tasks(held.executor());
    JobHistoryView view(database, tasks);
    view.show();
    auto* content = view.findChild<QStackedWidget*>();
    EXPECT_EQ(content->currentWidget()->objectName(), "emptyState");
    click(view, "refreshButton");
    typeAndReturn(view, "CODE1");
    click(view, "sourceRemote");
    // Still empty after showing the view and using all three triggers, so no load was queued that
    // would need the missing database.
    EXPECT_TRUE(held.jobs.empty());
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(content->currentWidget()->objectName(), "emptyState");
}

}  // namespace
}  // namespace mevo
