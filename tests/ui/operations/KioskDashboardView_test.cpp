/*
 * Shows a KioskDashboardView on an in-process state loop and checks what its cards, boxes and
 * labels read. Its figures arrive on two paths. State changes go in through loop.change and reach
 * the view by way of the AppStateModel once events are pumped, while sales, packages and sessions
 * are loaded from the database through a BackgroundTask, with isLoading telling when a load has
 * ended. The helpers find widgets by object name, so those names are part of what the tests depend
 * on.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <atomic>
#include <stdexcept>

#include "platform/SettingsStore.h"
#include "state/AppSettings.h"
#include "support/SqliteTool.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/JobBadgeWidgets.h"
#include "ui/common/StatusDisc.h"
#include "ui/common/ToneColors.h"
#include "ui/operations/KioskDashboardView.h"
#include "ui/operations/PaneFixture.h"
#include "ui/operations/StatCard.h"
#include "ui/support/StateLoop.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace {

using testing::processEventsUntil;

// Member order matters: the model is built from the loop and its state, and the settings from the
// paths of home, so loop and home are declared before them. Destruction runs in reverse, so the
// model goes before the loop it refers to.
class KioskDashboardViewTest : public ::testing::Test {
protected:
    testing::TestApplication app;
    testing::TempHome home;
    testing::StateLoop loop;
    AppStateModel model{loop.loop(), loop.state(), systemClock()};
    std::shared_ptr<AppSettings> settings = std::make_shared<AppSettings>(SettingsStore::inMemory(), home.paths());

    void SetUp() override {
        // The model's first deliveries are the state as it is.
        loop.change([](AppState& state) { state.setIsRunning(false); });
        // The predicate never holds, so this pumps events for its whole time limit. The deliveries
        // caused by the change above are then over before a test builds its view.
        processEventsUntil([] { return false; }, 50);
    }
};

// Tests pick single figures by position: 0 is prints, 1 revenue and 4 sessions, so the order of
// the names has to stay as it is.
std::vector<QString> cardValues(const KioskDashboardView& view) {
    std::vector<QString> values;
    for (const char* name : {"printsTodayCard", "revenueCard", "ordersCard", "avgOrderCard", "sessionsCard", "discountsCard"}) {
        values.push_back(view.findChild<StatCard*>(name)->value());
    }
    return values;
}

// Every text a box shows, in layout order.
QStringList boxTexts(const KioskDashboardView& view, const char* box) {
    QStringList texts;
    const auto* group = view.findChild<QGroupBox*>(box);
    for (const QWidget* child : group->findChildren<QWidget*>()) {
        // Labels without text are left out, so a label that is not filled in adds no entry to the
        // list.
        if (const auto* label = qobject_cast<const QLabel*>(child); label && !label->text().isEmpty()) {
            texts << label->text();
        } else if (const auto* elided = qobject_cast<const ElidedLabel*>(child)) {
            // ElidedLabel is not a QLabel and needs its own cast. Its text() is the full text,
            // even where the drawn one is cut.
            texts << elided->text();
        }
    }
    return texts;
}

// Returns false if the load is still running when the wait times out. Call it after show(): before
// a load has begun, isLoading is already false and the wait ends at once.
bool settled(const KioskDashboardView& view) {
    return processEventsUntil([&] { return !view.isLoading(); });
}

// The totals 12.50 and 7.50 give a revenue of $20.00 over 2 orders, an average of $10.00. The two
// jobs differ in which of the fourth and fifth arguments is filled, which gives the packages box
// one row of each form.
void seedSales(DatabaseService& database) {
    OrderInfo first;
    first.total = 12.5;
    OrderInfo second;
    second.total = 7.5;
    database.recordOrder("order-1", "ABC", std::string("K1"), "local", 1, first);
    database.recordOrder("order-2", "DEF", std::string("K1"), "local", 1, second);
    database.recordLocalJob("job-1", "ABC", std::string("K1"), "", "P-4x6", "/t", "/i1.jpg");
    database.recordLocalJob("job-2", "ABC", std::string("K1"), "pkg-frame", "", "/t", "/i2.jpg");
}

TEST_F(KioskDashboardViewTest, WithoutADatabaseTheCardsReadZeroAndTheStateStillFollows) {
    auto database = testing::databaseBlockedByAFolder(home);
    ASSERT_EQ(database, nullptr);
    BackgroundTask tasks;
    KioskDashboardView view(model, settings, database, tasks);
    view.resize(1000, 800);
    view.show();
    // With a null database there is nothing to load, so this holds right after show(), with no
    // events pumped.
    EXPECT_FALSE(view.isLoading());
    // The discounts card keeps its minus sign even at zero.
    EXPECT_EQ(cardValues(view), (std::vector<QString>{"0", "$0.00", "0", "$0.00", "0", "-$0.00"}));
    EXPECT_EQ(boxTexts(view, "sessionsBox"), QStringList{"No sessions today"});
    EXPECT_EQ(boxTexts(view, "packagesPrinted"), QStringList{"No prints recorded yet today"});
    EXPECT_EQ(boxTexts(view, "recentRequests"), QStringList{"No requests yet"});
    EXPECT_TRUE(view.findChild<QTimer*>("refreshTimer")->isActive());
    EXPECT_EQ(view.findChild<QLabel*>("serverState")->text(), "Server Stopped");

    loop.change([](AppState& state) {
        state.setIsRunning(true);
        state.recordRequest("GET", "/status", 200);
        state.incrementPrintCount("K2");
    });
    // All three effects are awaited together, as they need not arrive in the same delivery. The
    // prints card reaches 1 with no database, so its figure comes from the state.
    ASSERT_TRUE(processEventsUntil([&] {
        return view.findChild<QLabel*>("serverState")->text() == "Server Running" &&
               boxTexts(view, "recentRequests").contains("/status") && cardValues(view)[0] == "1";
    }));
    EXPECT_EQ(boxTexts(view, "printsByKiosk"), (QStringList{"K2", "1"}));
}

TEST_F(KioskDashboardViewTest, AKioskIdShowsAsItCameNeverAsMarkup) {
    BackgroundTask tasks;
    KioskDashboardView view(model, settings, nullptr, tasks);
    view.resize(1000, 800);
    view.show();
    // Read as rich text the id would lose its tags, and read as a mnemonic it would lose its
    // ampersand, so either mistake changes what the checks below see.
    loop.change([](AppState& state) { state.incrementPrintCount("<b>K1</b>&x"); });
    const QString id = "<b>K1</b>&x";
    ASSERT_TRUE(processEventsUntil([&] { return boxTexts(view, "printsByKiosk").contains(id); }));
    // The id is painted by an ElidedLabel, which draws its text as it is: what it draws and
    // what it tells a screen reader are the id, neither read as markup nor as a mnemonic.
    const auto* box = view.findChild<QWidget*>("printsByKiosk");
    const auto names = box->findChildren<ElidedLabel*>("label");
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0]->text(), id);
    // What is drawn depends on the room the label gets, so it is waited for, unlike text().
    EXPECT_TRUE(processEventsUntil([&] { return names[0]->shownText() == id; })) << names[0]->shownText().toStdString();
    EXPECT_EQ(names[0]->accessibleName(), id);
    // QLabel guesses by default whether its text is rich text, so the id must not turn up in one
    // anywhere in the box.
    for (const auto* label : box->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains("K1")) << "also shown by a QLabel: " << label->text().toStdString();
    }
}

TEST_F(KioskDashboardViewTest, ASeededDayShowsItsFiguresAndANewSessionAfterShowingAgain) {
    testing::TempHome dataHome;
    auto database = testing::openDatabase(dataHome);
    seedSales(*database);
    BackgroundTask tasks;
    KioskDashboardView view(model, settings, database, tasks);
    view.resize(1000, 800);
    view.show();
    ASSERT_TRUE(settled(view));
    // Prints stay at 0 although two jobs were stored: that card follows the state's count, which
    // this test leaves alone.
    EXPECT_EQ(cardValues(view), (std::vector<QString>{"0", "$20.00", "2", "$10.00", "0", "-$0.00"}));
    // Loaded, but no session today.
    EXPECT_EQ(boxTexts(view, "sessionsBox"), QStringList{"No sessions today"});
    const QStringList packages = boxTexts(view, "packagesPrinted");
    // Joining the cells lets one string check a whole row, including the order of its cells.
    EXPECT_TRUE(packages.join('|').contains("P-4x6|P-4x6|1")) << packages.join('|').toStdString();
    EXPECT_TRUE(packages.join('|').contains(QStringLiteral("pkg-frame|\u2014|1"))) << packages.join('|').toStdString();

    // Sessions stored while the pane shows: seen once it is hidden and shown again.
    database->startSession("s1", "K1", "ABC");
    database->startSession("s2", "K1", "DEF");
    // Both sessions get the same values, so each average equals the stored number: 95.9 seconds
    // shows as 95s, cut and not rounded, and 4.26 images shows as 4.3, rounded to one decimal.
    testing::sqliteQuery(database->filePath(), "UPDATE sessions SET duration_seconds = 95.9, images_viewed = 4.26");
    view.hide();
    EXPECT_FALSE(view.findChild<QTimer*>("refreshTimer")->isActive());
    view.show();
    // Showing the pane starts a load at once, so the new sessions appear without waiting for the
    // refresh timer.
    EXPECT_TRUE(view.isLoading());
    EXPECT_TRUE(view.findChild<QTimer*>("refreshTimer")->isActive());
    ASSERT_TRUE(settled(view));
    EXPECT_EQ(cardValues(view)[4], "2");
    const QStringList sessions = boxTexts(view, "sessionsBox");
    EXPECT_TRUE(sessions.join('|').contains("Avg Duration|95s|Avg Images|4.3")) << sessions.join('|').toStdString();
}

TEST_F(KioskDashboardViewTest, TheLastTenRequestsNewestFirstWithTheirStatusColours) {
    BackgroundTask tasks;
    KioskDashboardView view(model, settings, nullptr, tasks);
    view.show();
    loop.change([](AppState& state) {
        std::deque<AppState::LogEntry> log;
        // The log is filled oldest first with twelve entries, two more than the box shows. The two
        // newest carry 399 and 400, either side of the point where the colour changes.
        for (int n = 1; n <= 12; ++n) {
            log.push_back({"id-" + std::to_string(n), Clock::TimePoint{}, "GET", "/r" + std::to_string(n),
                           n == 12 ? 399 : (n == 11 ? 400 : 200)});
        }
        state.setRequestLog(std::move(log));
    });
    ASSERT_TRUE(processEventsUntil([&] { return boxTexts(view, "recentRequests").contains("/r12"); }));
    const auto* box = view.findChild<QGroupBox*>("recentRequests");
    QStringList paths;
    for (const auto* path : box->findChildren<ElidedLabel*>()) paths << path->text();
    // Reversed and cut to ten, the list runs from /r12 down to /r3, and /r1 and /r2 drop out.
    EXPECT_EQ(paths, (QStringList{"/r12", "/r11", "/r10", "/r9", "/r8", "/r7", "/r6", "/r5", "/r4", "/r3"}));
    const auto statuses = box->findChildren<QLabel*>("status");
    ASSERT_EQ(statuses.size(), 10);
    const QPalette palette = view.palette();
    EXPECT_EQ(statuses[0]->text(), "399");
    // 399 still counts as good and is green; red starts at exactly 400.
    EXPECT_EQ(statuses[0]->palette().color(QPalette::WindowText), toneColor(TextTone::green, palette));
    EXPECT_EQ(statuses[1]->text(), "400");
    EXPECT_EQ(statuses[1]->palette().color(QPalette::WindowText), toneColor(TextTone::red, palette));
}

TEST_F(KioskDashboardViewTest, RemotePrintsOnlyWhileEnabledWithTheStateAndLastJob) {
    BackgroundTask tasks;
    loop.change([](AppState& state) {
        state.setRemotePrintStatus(RemotePrintStatus::error);
        state.setRemotePrintLastError(std::string("Station code refused"));
        RemotePrintJobSummary job;
        job.orderId = "77";
        job.routes = {RemotePrintRoute::ship};
        job.outcome = RemotePrintJobSummary::Outcome::failed("no paper");
        state.setRemotePrintLastJob(job);
    });
    // The views below are checked straight after show(), so the model must already hold the job
    // before they are built.
    processEventsUntil([&] { return model.state().remotePrintLastJob.has_value(); });
    {
        KioskDashboardView view(model, settings, nullptr, tasks);
        view.show();
        EXPECT_TRUE(view.findChild<QGroupBox*>("remotePrints")->isHidden());
    }
    // The setting changes between two views: the first was built while it was unset and hides the
    // box, the second is built with it on.
    settings->store().set("remotePrintEnabled", true);
    KioskDashboardView view(model, settings, nullptr, tasks);
    view.resize(1000, 800);
    view.show();
    auto* box = view.findChild<QGroupBox*>("remotePrints");
    EXPECT_FALSE(box->isHidden());
    const QString texts = boxTexts(view, "remotePrints").join('|');
    EXPECT_TRUE(texts.contains("Status: error|Processed: 0|Station code refused")) << texts.toStdString();
    // No poll time has been set yet, so its line is absent and not shown empty. It appears once
    // the change further down sets one.
    EXPECT_FALSE(texts.contains("Last poll"));
    EXPECT_TRUE(texts.contains("Last job: Order 77|Failed")) << texts.toStdString();
    // The job's own failure reason stays off the dashboard, which says just "Failed"; the error
    // text above is the one set on the connection.
    EXPECT_FALSE(texts.contains("no paper"));
    EXPECT_EQ(box->findChild<StatusDisc*>("remoteStatusDisc")->colour(), toneColor(TextTone::red, view.palette()));
    const auto badges = box->findChildren<RouteBadge*>();
    ASSERT_EQ(badges.size(), 1);
    EXPECT_EQ(badges[0]->accessibleName(), "Delivery: Ship to home");

    loop.change([](AppState& state) { state.setRemotePrintLastPoll(Clock::TimePoint{std::chrono::hours(1)}); });
    ASSERT_TRUE(processEventsUntil([&] { return boxTexts(view, "remotePrints").join('|').contains("Last poll: "); }));
}

TEST_F(KioskDashboardViewTest, HeldLoadsNeitherPileUpNorLandAfterThePaneIsGone) {
    testing::TempHome dataHome;
    auto database = testing::openDatabase(dataHome);
    seedSales(*database);
    // HeldJobs stores the load instead of running it, so the test decides when it runs and can
    // destroy the view first.
    testing::HeldJobs held;
    BackgroundTask tasks(held.executor());
    auto view = std::make_unique<KioskDashboardView>(model, settings, database, tasks);
    view->show();
    ASSERT_EQ(held.jobs.size(), 1u);
    view->hide();
    view->show();
    EXPECT_EQ(held.jobs.size(), 1u);  // the first load still waits: no second one

    view.reset();
    // The load now runs with its view already destroyed, and the pumping afterwards gives a queued
    // result the chance to arrive.
    held.runAll();
    processEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(held.jobs.empty());  // nothing chained on after the pane went
}

TEST_F(KioskDashboardViewTest, AFailedReadKeepsTheFiguresAndSaysSoUntilAGoodRefresh) {
    testing::TempHome dataHome;
    auto database = testing::openDatabase(dataHome);
    seedSales(*database);
    // The flag is shared and atomic because the query that reads it may run off the test's thread,
    // while the test flips it between loads.
    auto failing = std::make_shared<std::atomic<bool>>(false);
    DashboardQueries queries;
    // Just the sessions query is replaced; the others keep their defaults, so a load can read its
    // sales and then fail.
    queries.sessions = [failing](DatabaseService& db) {
        if (*failing) throw std::runtime_error("database disk image is malformed");
        return db.sessionSummary();
    };
    BackgroundTask tasks;
    KioskDashboardView view(model, settings, database, tasks, queries);
    view.show();
    ASSERT_TRUE(settled(view));
    auto* error = view.findChild<QLabel*>("readError");
    EXPECT_TRUE(error->isHidden());

    *failing = true;
    OrderInfo third;
    // The third order brings revenue to 12.50 + 7.50 + 10.00 = $30.00. Seeing that sum later
    // proves the failing load had still read the orders.
    third.total = 10;
    database->recordOrder("order-3", "GHI", std::string("K1"), "local", 1, third);
    view.hide();
    view.show();
    ASSERT_TRUE(settled(view));
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), "Could not read today's figures: database disk image is malformed");
    // The revenue read before the failure is shown; nothing reads as an empty day.
    EXPECT_EQ(cardValues(view)[1], "$30.00");
    // An empty box would hold one text. Two package rows of three cells make up six of these nine,
    // so the table is still there.
    EXPECT_EQ(boxTexts(view, "packagesPrinted").size(), 9);

    *failing = false;
    view.hide();
    view.show();
    ASSERT_TRUE(settled(view));
    EXPECT_TRUE(error->isHidden());
}

}  // namespace
}  // namespace mevo
