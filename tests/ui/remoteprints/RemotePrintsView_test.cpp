/*
 * Drives the orders view through its search field, buttons, date filter and table, and checks
 * which orders it lists, which page it shows and when it reloads. Orders are recorded straight
 * into the database or offered to the pickup fake, and the view loads them through a
 * BackgroundTask. Where the order of jobs matters, a test passes in tasks over held jobs: a load
 * then runs only when the test releases it, and its result shows once events are handled. The
 * other tests use the fixture's own tasks and wait for loading to end.
 */
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>

#include "ui/common/SettingsWriter.h"
#include "ui/remoteprints/BusyButton.h"
#include "ui/remoteprints/RemoteOrdersModel.h"
#include "ui/remoteprints/RemotePrintOrderDetailView.h"
#include "ui/remoteprints/RemotePrintsView.h"
#include "ui/remoteprints/RemotePrintsFixture.h"

namespace mevo {
namespace remote_prints_view_test {

using testing::child;
using testing::labelTexts;
using testing::processEventsUntil;

class RemotePrintsViewTest : public testing::RemotePrintsViewFixture {
protected:
    // Does not wait for the first load, since with held jobs that load cannot end until the test
    // runs it. The tasks passed in are declared before the view in the tests, so they outlive it.
    std::unique_ptr<RemotePrintsView> open(BackgroundTask& with) {
        auto view = std::make_unique<RemotePrintsView>(context(with));
        view->resize(1200, 700);
        view->show();
        return view;
    }
    std::unique_ptr<RemotePrintsView> open() {
        auto view = open(tasks);
        EXPECT_TRUE(settle(*view));
        return view;
    }
    // Returns at once when nothing is loading, so it belongs after the action that starts a load,
    // not before it.
    static bool settle(const RemotePrintsView& view) {
        return processEventsUntil([&] { return !view.isLoading(); });
    }
    static std::vector<std::string> orderIds(const RemotePrintsView& view) {
        std::vector<std::string> ids;
        for (const auto& group : view.orders().groups()) ids.push_back(group.id);
        return ids;
    }
    static QString cell(const RemotePrintsView& view, int row, int column, int role = Qt::DisplayRole) {
        const auto& model = view.orders();
        return model.data(model.index(row, column), role).toString();
    }
    static QWidget* shown(const RemotePrintsView& view) { return child<QStackedWidget>(view, "content")->currentWidget(); }
    // A failed ASSERT leaves only this helper, not the test that called it; it also requires the
    // helper to return void.
    static void search(RemotePrintsView& view, const QString& text) {
        child<QLineEdit>(view, "searchField")->setText(text);
        ASSERT_TRUE(settle(view));
    }
};

TEST_F(RemotePrintsViewTest, ListsOrdersAndFindsThemByPhoneDigits) {
    auto first = order("O1", RemotePrintRoute::ship, {print("J1", "AB12"), print("J2", "CD34", "5x7")});
    first.customerPhone = "555 123 4567";
    first.account = "<b>x</b>";
    first.table = "T4";
    record(first);
    auto second = order("O2", RemotePrintRoute::pickup, {print("J3", "EF56")});
    second.customerPhone = "555 999 0000";
    record(second);

    auto view = open();
    // O2 was recorded last and comes first, so in the checks below row 0 is O2 and row 1 is O1.
    ASSERT_EQ(orderIds(*view), (std::vector<std::string>{"O2", "O1"}));
    EXPECT_EQ(shown(*view)->objectName(), "ordersTable");
    using M = RemoteOrdersModel;
    EXPECT_EQ(cell(*view, 1, M::orderId), "O1");
    EXPECT_EQ(cell(*view, 1, M::code), "AB12, CD34");
    // The table number travels in a role of its own on the code cell, so the displayed codes stay
    // free of it.
    EXPECT_EQ(cell(*view, 1, M::code, M::tableRole), "T4");
    EXPECT_EQ(cell(*view, 1, M::prints), "2");
    EXPECT_EQ(cell(*view, 1, M::prints, Qt::AccessibleTextRole), "2 prints");
    EXPECT_EQ(cell(*view, 0, M::prints, Qt::AccessibleTextRole), "1 print");
    EXPECT_EQ(cell(*view, 1, M::products), "4x6, 5x7");
    // Outside text stays text, in the cell and in its tooltip.
    EXPECT_EQ(cell(*view, 1, M::accountLocation), "<b>x</b>");
    // Reading the tooltip as HTML gives the tags back only if they were escaped; otherwise just
    // "x" would be left.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(cell(*view, 1, M::accountLocation, Qt::ToolTipRole)).toPlainText(), "<b>x</b>");
    // The test gives O2 no account, and the cell shows a dash instead of staying blank.
    EXPECT_EQ(cell(*view, 0, M::accountLocation), "\u2014");
    EXPECT_EQ(cell(*view, 1, M::status), "processed");

    // The phone number was recorded as "555 123 4567". Both spellings come down to the digits
    // 5551234567, which O2's number does not contain.
    search(*view, "(555) 123-4567");
    EXPECT_EQ(orderIds(*view), (std::vector<std::string>{"O1"}));
    // A search and the date filter exclude each other: while there is search text the toggle is
    // disabled, and its tooltip says how to get it back.
    EXPECT_FALSE(child<QToolButton>(*view, "byDateToggle")->isEnabled());
    EXPECT_FALSE(child<QDateEdit>(*view, "orderDateEdit")->isVisible());
    EXPECT_EQ(child<QToolButton>(*view, "byDateToggle")->toolTip(), "Clear the search to filter by date");

    search(*view, "nobody");
    EXPECT_EQ(shown(*view)->objectName(), "emptyView");
    EXPECT_TRUE(labelTexts(*shown(*view)).contains("No orders match your search."));

    // Blanks alone count as no search, so both orders return and the toggle can be clicked again;
    // a click on a disabled button would do nothing.
    search(*view, "  ");
    EXPECT_EQ(orderIds(*view).size(), 2u);
    child<QToolButton>(*view, "byDateToggle")->click();
    EXPECT_TRUE(child<QDateEdit>(*view, "orderDateEdit")->isVisible());
    ASSERT_TRUE(settle(*view));
    EXPECT_EQ(orderIds(*view).size(), 2u);  // today's
    // A day without orders has its own message, distinct from that of a search without matches.
    child<QDateEdit>(*view, "orderDateEdit")->setDate(QDate(2001, 1, 1));
    ASSERT_TRUE(settle(*view));
    EXPECT_TRUE(labelTexts(*shown(*view)).contains("No remote print orders were received on this day."));
}

// Arrows move through the orders and open nothing; Return or a double click opens the row's.
TEST_F(RemotePrintsViewTest, ReturnOrADoubleClickOpensAnOrderAndArrowsOnlyMove) {
    record(order("O1", RemotePrintRoute::pickup, {print("J1", "AB12")}));
    record(order("O2", RemotePrintRoute::pickup, {print("J2", "CD34")}));
    record(order("O3", RemotePrintRoute::pickup, {print("J3", "EF56")}));
    auto view = open();
    ASSERT_EQ(view->orders().groups().size(), 3u);
    auto* table = child<QTableView>(*view, "ordersTable");
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    // From row 0 the keys lead to rows 1, 2 and back to 1.
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(table->currentIndex().row(), 1);
    EXPECT_EQ(view->detailSheet(), nullptr);

    QTest::keyClick(table, Qt::Key_Return);
    // The guarded pointer turns null when the sheet is deleted, which is what the wait after
    // Escape looks for; a plain pointer would be left dangling.
    QPointer<RemotePrintOrderDetailView> sheet = view->detailSheet();
    ASSERT_FALSE(sheet.isNull());
    // Compared with the id the model has at row 1, so the check does not depend on how the orders
    // are sorted.
    EXPECT_EQ(view->detailGroup()->id, view->orders().groups()[1].id);
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return sheet.isNull(); }));

    // A double click is a click, then the second press: the click alone opens nothing.
    const auto rowRect = table->visualRect(table->model()->index(2, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowRect.center());
    EXPECT_EQ(view->detailSheet(), nullptr);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rowRect.center());
    ASSERT_NE(view->detailSheet(), nullptr);
    EXPECT_EQ(view->detailGroup()->id, view->orders().groups()[2].id);
}

TEST_F(RemotePrintsViewTest, AnEmptyListAndRemotePrintingSwitchedOff) {
    auto view = open();
    EXPECT_TRUE(labelTexts(*shown(*view)).contains("No remote print orders have been processed yet."));
    EXPECT_TRUE(child<BusyButton>(*view, "pollNowButton")->isEnabled());

    set(settings_catalogue::remotePrintEnabled.key, false);
    // The setting was changed behind the view's back, so the test asks for a reload before looking
    // at the page.
    child<QToolButton>(*view, "refreshButton")->click();
    ASSERT_TRUE(settle(*view));
    EXPECT_EQ(shown(*view)->objectName(), "disabledView");
    EXPECT_TRUE(labelTexts(*shown(*view)).contains("Remote Prints Disabled"));
    EXPECT_TRUE(labelTexts(*shown(*view))
                    .contains("Enable remote print polling in Settings to start receiving online print orders."));
    // With remote printing off there is nothing to poll, yet the status box stays visible beside
    // the disabled page.
    EXPECT_FALSE(child<BusyButton>(*view, "pollNowButton")->isEnabled());
    EXPECT_TRUE(child<QWidget>(*view, "statusBox")->isVisible());
}

TEST_F(RemotePrintsViewTest, AResultOfAnOlderLoadNeverReplacesANewerOne) {
    record(order("O1", RemotePrintRoute::pickup, {print("J1", "AB12")}));
    record(order("O2", RemotePrintRoute::pickup, {print("J2", "CD34")}));
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    auto view = open(heldTasks);
    // Finishes the first load, so that the two searches below are the loads in question.
    held.runAll();
    ASSERT_TRUE(settle(*view));
    child<QLineEdit>(*view, "searchField")->setText("AB12");
    child<QLineEdit>(*view, "searchField")->setText("CD34");
    // The two texts queued two loads. Running the last one first delivers O2 for CD34 while the
    // older load for AB12 is still held.
    held.runLast();
    ASSERT_TRUE(processEventsUntil([&] { return orderIds(*view) == std::vector<std::string>{"O2"}; }));
    held.runAll();
    // Gives the older result time to arrive. Without this pause the last check could pass before
    // O1 had any chance to replace O2.
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(orderIds(*view), (std::vector<std::string>{"O2"}));
}

// A search keystroke reloads up to 400 orders, and the rows on screen ask for their pictures.
// Those reads never queue on the pool the panes share: a settings write made after 20
// keystrokes waits on no more than one job there.
TEST_F(RemotePrintsViewTest, PictureReadsOfManyReloadsNeverQueueAheadOfASettingsWrite) {
    for (int n = 0; n < 400; ++n) {
        const auto id = std::to_string(n);
        // Each code starts with AB, so both search texts used below match all 400 orders, and each
        // order has an image path to ask for.
        record(order("O" + id, RemotePrintRoute::pickup, {print("J" + id, "AB" + id)}), {"O" + id + ".jpg"});
    }
    testing::HeldJobs held;
    // The view and the settings writer share this one queue, so whatever the view leaves in it
    // would run before the write.
    BackgroundTask shared(held.executor());
    SettingsWriter writer(settings, shared);
    auto view = open(shared);
    held.runAll();
    ASSERT_TRUE(settle(*view));
    auto* table = child<QTableView>(*view, "ordersTable");
    auto* field = child<QLineEdit>(*view, "searchField");
    for (int keystroke = 0; keystroke < 20; ++keystroke) {
        // The text alternates because a line edit reports a change only when its text differs from
        // before; the same text again would start no load.
        field->setText(keystroke % 2 == 0 ? "A" : "AB");
        held.runLast();  // this keystroke's read of the orders
        ASSERT_TRUE(settle(*view)) << keystroke;
        ASSERT_EQ(view->orders().groups().size(), 400u) << keystroke;
        // repaint() paints immediately, where update() would wait for the event loop, so the
        // picture requests of this round are made before the next keystroke.
        table->viewport()->repaint();  // the rows on screen ask for their pictures now
    }
    // Counted before save() is called, so the write's own job is not included.
    const auto ahead = held.jobs.size();
    bool saved = false;
    // The setter changes nothing; what matters is only that the write gets its turn and reports
    // back.
    const SettingsWriter::Setter nothing = [](AppSettings&) { return std::optional<std::string>(); };
    writer.save(view.get(), "a marker", nothing, [&] { saved = true; });
    EXPECT_LE(ahead, 1u) << "jobs queued ahead of the write";
    held.runAll();
    EXPECT_TRUE(processEventsUntil([&] { return saved; }));
}

TEST_F(RemotePrintsViewTest, PollNowHandlesTheWaitingOrderAndReloads) {
    const auto url = serveImage("/img/1.jpg", imageOfSize(60000));
    auto job = order("W1", RemotePrintRoute::pickup, {item("P1", "AB12", url), item("P2", "AB12", url)});
    pickup.offer(job);
    auto view = open();
    // Opening the view must not fetch the offered order by itself, or the button press below would
    // prove nothing.
    ASSERT_TRUE(orderIds(*view).empty());

    auto* button = child<BusyButton>(*view, "pollNowButton");
    button->click();
    // Checked before any events are handled: the press itself must disable the button, so that a
    // second press cannot start another poll.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isBusy());
    ASSERT_TRUE(processEventsUntil([&] { return !view->isPolling(); }));
    EXPECT_TRUE(button->isEnabled());
    // The end of the poll, the reloaded list and the processed count need not arrive together, so
    // each has its own wait.
    ASSERT_TRUE(processEventsUntil([&] { return orderIds(*view) == std::vector<std::string>{"W1"}; }));
    ASSERT_TRUE(processEventsUntil([&] { return child<QLabel>(*view, "processedValue")->text() == "1"; }));
    // Uses findChild because the label may not exist yet; child() would record a failure on each
    // try until it does.
    ASSERT_TRUE(processEventsUntil([&] { return view->findChild<QLabel*>("lastJobOrder") != nullptr; }));
    EXPECT_EQ(child<QLabel>(*view, "lastJobOrder")->text(), "Order W1");
    EXPECT_EQ(child<QLabel>(*view, "lastJobCount")->text(), "2 prints");
    ASSERT_TRUE(processEventsUntil([&] { return child<QLabel>(*view, "lastJobOutcomeText")->text() == "Printed"; }));
}

TEST_F(RemotePrintsViewTest, PollNowSkipsThePollWhenSwitchedOffAfterThePress) {
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    auto view = open(heldTasks);
    held.runAll();
    ASSERT_TRUE(settle(*view));
    // Recorded after the first load has finished, so only a reload can bring O1 into the list.
    record(order("O1", RemotePrintRoute::pickup, {print("J1", "AB12")}));
    auto* button = child<BusyButton>(*view, "pollNowButton");
    // The press only queues the job. Since it is held, the setting can be switched off between the
    // press and the poll.
    button->click();
    EXPECT_FALSE(button->isEnabled());
    set(settings_catalogue::remotePrintEnabled.key, false);
    held.runAll();
    ASSERT_TRUE(processEventsUntil([&] { return !view->isPolling(); }));
    // The reload follows the end of the poll, so its job can come too late for the earlier
    // runAll() and needs this second one.
    held.runAll();
    ASSERT_TRUE(settle(*view));
    // No request for a next job reached the pickup fake, so the setting was looked at when the job
    // ran and not just at the press.
    EXPECT_TRUE(pickup.posts("getnextjob/").empty());
    EXPECT_EQ(orderIds(*view), (std::vector<std::string>{"O1"}));  // reloaded
    EXPECT_FALSE(button->isBusy());
}

TEST_F(RemotePrintsViewTest, ANewLastJobReloadsAndTheSameOneAgainDoesNot) {
    auto view = open();
    // Recording goes straight to the database, and the view is already open with an empty list;
    // the new last job below is what makes it load again.
    record(order("O1", RemotePrintRoute::pickup, {print("J1", "AB12")}));
    RemotePrintJobSummary summary;
    summary.orderId = "O1";
    summary.itemCount = 1;
    changeState([&](AppState& state) { state.setRemotePrintLastJob(summary); });
    ASSERT_TRUE(processEventsUntil([&] { return orderIds(*view).size() == 1; }));

    // O2 is now in the database, so a reload would show two orders. Setting an equal summary again
    // must not cause one.
    record(order("O2", RemotePrintRoute::pickup, {print("J2", "CD34")}));
    changeState([&](AppState& state) { state.setRemotePrintLastJob(summary); });
    // Waits the full 300 ms so that an unwanted reload would have time to show up in the count.
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(orderIds(*view).size(), 1u);
}

}  // namespace remote_prints_view_test
}  // namespace mevo
