/*
 * Tests the registrations pane against a real database in a temporary home, from the query through
 * the model to the table, badge and placeholder pages. Some tests let the background tasks run and
 * poll until the load has ended. Others give the pane an executor that only collects jobs, which
 * makes it possible to count queries or finish them in a chosen order. Contacts are addressed by
 * id, which in a fresh database follows the order of insertion from 1.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "ui/common/Badge.h"
#include "ui/operations/PaneFixture.h"
#include "ui/settings/RegistrationsModel.h"
#include "ui/settings/RegistrationsPane.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace registrations_pane_test {

using namespace std::chrono_literals;
using testing::HeldJobs;
using testing::processEventsUntil;

// The code, email and phone are what a search looks at; the kiosk has a default because few tests
// care about it.
void addContact(DatabaseService& database, const std::string& code, std::optional<std::string> email,
                std::optional<std::string> phone, const std::string& kiosk = "Kiosk-1") {
    ASSERT_TRUE(database.insertContact(code, email, phone, std::nullopt, std::nullopt, kiosk));
}

// The order of the members matters, as they are destroyed in reverse: the database goes before the
// home that holds its file, and the application goes last. A pane declared after the fixture is
// gone before any of them.
struct PaneFixture {
    testing::TestApplication app;
    testing::TempHome home;
    std::shared_ptr<DatabaseService> database = testing::openDatabase(home);
    BackgroundTask tasks;
};

// Reads the rows left after filtering, in display order, whereas rows() holds everything that was
// loaded.
std::vector<std::string> shownCodes(const RegistrationsPane& pane) {
    std::vector<std::string> codes;
    for (const auto& row : pane.model().shown()) codes.push_back(row.code);
    return codes;
}

// Both conditions are needed: the count shows that the expected data arrived, and the loading flag
// that no load is still under way.
bool loaded(const RegistrationsPane& pane, std::size_t rows) {
    return processEventsUntil([&] { return !pane.isLoading() && pane.model().rows().size() == rows; });
}

// The page the pane shows in place of the table, or the table itself.
QString shownPage(const RegistrationsPane& pane) {
    return pane.findChild<QStackedWidget*>("content")->currentWidget()->objectName();
}

// Empty when the current page lacks the two labels.
QString shownDescription(const RegistrationsPane& pane) {
    auto* page = pane.findChild<QStackedWidget*>("content")->currentWidget();
    auto* title = page->findChild<QLabel*>("contentUnavailableTitle");
    auto* text = page->findChild<QLabel*>("contentUnavailableDescription");
    return title && text ? title->text() + " / " + text->text() : QString();
}

// Of 205 contacts, the 200 newest are 6 to 205. The pending ones among them are 10, 20 and so on
// up to 200, which makes 20; counting the whole table would add contacts 1 to 5 and give 25.
TEST(RegistrationsPaneTest, ListsTheNewestTwoHundredAndCountsOnlyTheirPendingRows) {
    PaneFixture fixture;
    // Contacts 1-5 and every tenth one stay pending; the rest are uploaded.
    for (int n = 1; n <= 205; ++n) {
        addContact(*fixture.database, "CODE" + std::to_string(n), "guest" + std::to_string(n) + "@example.com", std::nullopt);
        if (n > 5 && n % 10 != 0) fixture.database->markContactUploaded(n);
    }
    RegistrationsPane pane(fixture.database, fixture.tasks);
    pane.resize(900, 600);
    pane.show();
    ASSERT_TRUE(loaded(pane, 200));
    EXPECT_EQ(pane.model().rows().front().code, "CODE205");
    EXPECT_EQ(pane.model().rows().back().code, "CODE6");
    EXPECT_EQ(shownPage(pane), "registrationsTable");
    auto* badge = pane.findChild<Badge*>("pendingBadge");
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->content().text, "20 pending");

    // This uploads each pending row in the loaded range. The badge must then hide although
    // contacts 1 to 5 are still pending in the database, because they lie outside the 200.
    for (int n = 10; n <= 205; n += 10) fixture.database->markContactUploaded(n);
    QTest::mouseClick(pane.findChild<QToolButton*>("refreshButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return badge->isHidden(); }));
    EXPECT_EQ(pane.model().rows().size(), 200u);
}

TEST(RegistrationsPaneTest, SearchAndPendingOnlyActOnTheLoadedRowsAndClearRestoresThem) {
    PaneFixture fixture;
    addContact(*fixture.database, "abc123", "ann@example.com", "+1 555 0100", "FrontDesk");
    addContact(*fixture.database, "XYZ9", std::nullopt, "0412 345 678", "FrontDesk");
    addContact(*fixture.database, "K77", "Ann   Lee@example.com", std::nullopt, "Lobby");
    // Id 1 is abc123, the first one inserted, which makes it the row that the pending filter
    // removes.
    fixture.database->markContactUploaded(1);
    RegistrationsPane pane(fixture.database, fixture.tasks);
    pane.show();
    ASSERT_TRUE(loaded(pane, 3));
    auto* field = pane.findChild<QLineEdit*>("searchField");
    auto* clear = pane.findChild<QToolButton*>("clearSearchButton");
    EXPECT_TRUE(clear->isHidden());

    field->setText("ABC");
    EXPECT_EQ(shownCodes(pane), (std::vector<std::string>{"abc123"}));
    EXPECT_FALSE(clear->isHidden());
    field->setText("345 6");
    EXPECT_EQ(shownCodes(pane), (std::vector<std::string>{"XYZ9"}));
    // FrontDesk is the kiosk of two rows, and kiosks are not searched, so nothing matches and the
    // placeholder replaces the table.
    field->setText("FrontDesk");
    EXPECT_TRUE(shownCodes(pane).empty());
    EXPECT_EQ(shownPage(pane), "noMatches");
    EXPECT_EQ(shownDescription(pane), "No Registrations / No rows match your filter.");
    // Three spaces are a real search: they match the gap in K77's email and are not trimmed to an
    // empty filter.
    field->setText("   ");
    EXPECT_EQ(shownCodes(pane), (std::vector<std::string>{"K77"}));

    field->setText("ann");
    EXPECT_EQ(shownCodes(pane), (std::vector<std::string>{"K77", "abc123"}));
    pane.findChild<QCheckBox*>("pendingOnlySwitch")->setChecked(true);
    EXPECT_EQ(shownCodes(pane), (std::vector<std::string>{"K77"}));

    // Clearing resets the text alone. The pending switch stays on, so XYZ9 returns while the
    // uploaded abc123 stays out until the switch is turned off.
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(clear->isHidden());
    EXPECT_EQ(shownCodes(pane), (std::vector<std::string>{"K77", "XYZ9"}));
    pane.findChild<QCheckBox*>("pendingOnlySwitch")->setChecked(false);
    EXPECT_EQ(shownCodes(pane), (std::vector<std::string>{"K77", "XYZ9", "abc123"}));
    EXPECT_EQ(shownPage(pane), "registrationsTable");
}

TEST(RegistrationsPaneTest, TableCellsShowContactStatusAndFailureAsPlainText) {
    PaneFixture fixture;
    addContact(*fixture.database, "NONE", std::nullopt, std::nullopt);
    // Stored as an empty string, not as null, to check that the difference survives the trip
    // through the database: this cell is blank and NONE shows a dash.
    addContact(*fixture.database, "BLANK", std::string(), std::nullopt);
    addContact(*fixture.database, "BOTH", "<i>a</i>@b.c", "555");
    // Id 3 is BOTH. A recorded failure is what turns its status from Pending into Retrying.
    fixture.database->recordContactFailure(3, "<b>x</b>");
    fixture.database->recordContactFailure(3, "<b>x</b>");
    RegistrationsPane pane(fixture.database, fixture.tasks);
    pane.show();
    ASSERT_TRUE(loaded(pane, 3));
    const auto& model = pane.model();
    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) { return model.data(model.index(row, column), role); };
    // Newest first: BOTH, BLANK, NONE.
    EXPECT_EQ(cell(0, RegistrationsModel::contact).toString(), "<i>a</i>@b.c\n555");
    // The display text joins email and phone with a line break, while these roles give each one
    // separately.
    EXPECT_EQ(cell(0, RegistrationsModel::contact, RegistrationsModel::emailRole).toString(), "<i>a</i>@b.c");
    EXPECT_EQ(cell(0, RegistrationsModel::contact, RegistrationsModel::phoneRole).toString(), "555");
    EXPECT_EQ(cell(1, RegistrationsModel::contact).toString(), "");
    EXPECT_EQ(cell(2, RegistrationsModel::contact).toString(), "\u2014");
    EXPECT_EQ(cell(0, RegistrationsModel::status).toString(), "Retrying");
    EXPECT_EQ(cell(1, RegistrationsModel::status).toString(), "Pending");
    // An invalid value, not an empty string, is how the model says that there is no tooltip.
    EXPECT_FALSE(cell(1, RegistrationsModel::status, Qt::ToolTipRole).isValid());
    // Qt may read a tooltip as rich text, so the stored error has to arrive with its markup
    // escaped.
    const QString tip = cell(0, RegistrationsModel::status, Qt::ToolTipRole).toString();
    EXPECT_FALSE(tip.contains("<b>")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("&lt;b&gt;x&lt;/b&gt;")) << tip.toStdString();
    EXPECT_EQ(cell(0, RegistrationsModel::kiosk).toString(), "Kiosk-1");
    // Drawn without trouble, markup and all.
    EXPECT_FALSE(pane.grab().isNull());
}

TEST(RegistrationsPaneTest, WithoutADatabaseNothingIsEverQueried) {
    testing::TestApplication app;
    testing::TempHome home;
    HeldJobs held;
    // The executor keeps jobs without running them, so an empty list proves that no query was even
    // started.
    BackgroundTask tasks(held.executor());
    RegistrationsPane pane(testing::databaseBlockedByAFolder(home), tasks);
    pane.setReloadInterval(20ms);
    pane.show();
    EXPECT_EQ(shownPage(pane), "databaseUnavailable");
    EXPECT_EQ(shownDescription(pane), "Database Unavailable / The database isn't ready. Check that the Kiosk folder is "
                                      "configured in Settings.");
    QTest::mouseClick(pane.findChild<QToolButton*>("refreshButton"), Qt::LeftButton);
    // Long enough for several 20 ms intervals, so the timer is covered as well as the button
    // press.
    QTest::qWait(100);
    EXPECT_TRUE(held.jobs.empty());
    EXPECT_TRUE(pane.findChild<Badge*>("pendingBadge")->isHidden());
}

TEST(RegistrationsPaneTest, AnEmptyTableSaysNoCustomerDataYet) {
    PaneFixture fixture;
    RegistrationsPane pane(fixture.database, fixture.tasks);
    pane.show();
    // The row count is zero before and after this load, so only the loading flag can tell that it
    // has ended.
    ASSERT_TRUE(processEventsUntil([&] { return !pane.isLoading(); }));
    EXPECT_EQ(shownPage(pane), "noRegistrations");
    EXPECT_EQ(shownDescription(pane), "No Registrations / No customer data has been submitted yet.");
}

TEST(RegistrationsPaneTest, ReloadsOnItsTimerOnlyWhileShown) {
    PaneFixture fixture;
    addContact(*fixture.database, "FIRST", "a@b.c", std::nullopt);
    RegistrationsPane pane(fixture.database, fixture.tasks);
    pane.setReloadInterval(50ms);
    pane.show();
    ASSERT_TRUE(loaded(pane, 1));
    addContact(*fixture.database, "SECOND", "d@e.f", std::nullopt);
    ASSERT_TRUE(loaded(pane, 2));
    EXPECT_EQ(shownCodes(pane), (std::vector<std::string>{"SECOND", "FIRST"}));

    pane.hide();
    // A load already running when the pane is hidden may still finish. It has to end before THIRD
    // is inserted, or it could read that row and look like a reload.
    ASSERT_TRUE(processEventsUntil([&] { return !pane.isLoading(); }));
    addContact(*fixture.database, "THIRD", "g@h.i", std::nullopt);
    // Six intervals of 50 ms, ample time for a timer that was still running to load the third row.
    QTest::qWait(300);
    EXPECT_EQ(pane.model().rows().size(), 2u);
}

TEST(RegistrationsPaneTest, OnlyAShownPaneQueries) {
    testing::TestApplication app;
    testing::TempHome home;
    HeldJobs held;
    BackgroundTask tasks(held.executor());
    RegistrationsPane pane(testing::openDatabase(home), tasks);
    pane.setReloadInterval(20ms);
    QTest::qWait(100);
    EXPECT_TRUE(held.jobs.empty());

    pane.show();
    // Showing the pane queues its first load at once, without waiting for the timer or the event
    // loop.
    EXPECT_EQ(held.jobs.size(), 1u);
    // None of the held loads ever finishes, so reaching three also shows that the timer does not
    // wait for an earlier load to end.
    ASSERT_TRUE(processEventsUntil([&] { return held.jobs.size() >= 3; }));  // the timer's loads
    pane.hide();
    // Emptied after hiding, so that any job found later must have been started by a hidden pane.
    held.jobs.clear();
    QTest::qWait(100);
    EXPECT_TRUE(held.jobs.empty());
}

TEST(RegistrationsPaneTest, ALoadEndingAfterANewerOneIsDropped) {
    testing::TestApplication app;
    testing::TempHome home;
    auto database = testing::openDatabase(home);
    addContact(*database, "OLD", "a@b.c", std::nullopt);
    HeldJobs held;
    BackgroundTask tasks(held.executor());
    RegistrationsPane pane(database, tasks);
    // Showing starts the older load and the explicit call the newer one; both are held, so the
    // test decides which ends first.
    pane.show();
    pane.loadContacts();
    ASSERT_EQ(held.jobs.size(), 2u);

    held.runLast();  // the newer load ends first
    ASSERT_TRUE(processEventsUntil([&] { return pane.model().rows().size() == 1; }));
    // Added between the two runs so that the results differ: the newer load saw only OLD, while
    // the older one now reads both rows and would show NEW if it were applied.
    addContact(*database, "NEW", "d@e.f", std::nullopt);
    held.runFirst();  // the older one reads more, but ends last
    QTest::qWait(50);
    EXPECT_EQ(shownCodes(pane), (std::vector<std::string>{"OLD"}));
    // Dropping the late result must not leave the pane marked as loading.
    EXPECT_FALSE(pane.isLoading());
}

}  // namespace registrations_pane_test
}  // namespace mevo
