/*
 * Tests the sheet that shows one remote order and lets staff reprint it, queue it again on the
 * server or print its order sheet. Orders are built from rows in memory when only the display
 * matters; otherwise the print service processes them, so images, job folders and database rows
 * exist. A click starts background work that marks the sheet busy, and its end shows as a result
 * line, or as a closed sheet after an accepted re-queue. Two tests hold that work back to look at
 * the state in between.
 */
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTableView>
#include <QTest>

#include "state/SecretStore.h"
#include "ui/common/JobBadgeWidgets.h"
#include "ui/remoteprints/BusyButton.h"
#include "ui/remoteprints/RemoteOrdersModel.h"
#include "ui/remoteprints/RemotePrintOrderDetailView.h"
#include "ui/remoteprints/RemotePrintsFixture.h"
#include "ui/remoteprints/RemotePrintsView.h"

namespace mevo {
namespace remote_print_order_detail_view_test {

namespace fs = std::filesystem;
using testing::child;
using testing::labelTexts;
using testing::openRow;
using testing::processEventsUntil;

// Builds a record in memory and stores nothing. The order ID can be absent, and the code can be
// made empty to test what is shown in its place.
JobRecord row(std::string jobId, std::optional<std::string> orderId, std::string code = "AB12") {
    JobRecord record;
    record.jobId = std::move(jobId);
    record.orderId = std::move(orderId);
    record.code = std::move(code);
    record.status = "processed";
    record.source = "remote";
    record.createdAt = "2026-03-01 10:00:00";
    return record;
}

// Adds to the pane fixture the ways to make an order and open its sheet. The change counter tells
// whether a sheet reported that stored orders changed.
class RemotePrintOrderDetailViewTest : public testing::RemotePrintsViewFixture {
protected:
    // The task runner is a parameter so that a test can pass one whose jobs it releases itself. It
    // is used by reference and must outlive the sheet.
    std::unique_ptr<RemotePrintOrderDetailView> open(RemoteOrderGroup group, BackgroundTask& with) {
        auto sheet = std::make_unique<RemotePrintOrderDetailView>(std::move(group), context(with).services, with,
                                                                  [this] { ++changes; });
        sheet->show();
        return sheet;
    }
    std::unique_ptr<RemotePrintOrderDetailView> open(RemoteOrderGroup group) { return open(std::move(group), tasks); }

    // The order as the pane groups it, from its rows in kiosk.db.
    RemoteOrderGroup stored(const std::string& orderId) {
        // Rows first, then the items for their job IDs, then the grouping, which is the form a
        // sheet is opened with.
        const auto rows = database->remoteJobs(orderId);
        std::vector<std::string> ids;
        for (const auto& record : rows) ids.push_back(record.jobId);
        auto groups = groupOrders(rows, database->jobItemsForJobs(ids));
        // A function that returns a value can't use a fatal assertion, so a missing order fails
        // here and then yields an empty group in place of a read past the end.
        EXPECT_FALSE(groups.empty());
        return groups.empty() ? RemoteOrderGroup{} : groups.front();
    }
    // An order of `prints` prints handled by the remote print service: images downloaded
    // from the fake, job folders written, rows recorded.
    RemoteOrderGroup processed(const std::string& orderId, int prints) {
        // The prints of an order share one served picture, but each has its own job ID, such as
        // O1-P1 and O1-P2. Later queries find them by that prefix.
        const auto url = serveImage("/img/" + orderId + ".jpg", imageOfSize(60000));
        std::vector<RemotePrintItem> items;
        for (int n = 1; n <= prints; ++n) items.push_back(item(orderId + "-P" + std::to_string(n), "AB12", url));
        remotePrint->processJob(order(orderId, RemotePrintRoute::pickup, items));
        return stored(orderId);
    }
    fs::path imageOf(const RemoteOrderGroup& group, std::size_t index) const {
        // Needs an index inside the group and a row with a recorded item; the path in the record
        // is relative to the images folder.
        return images / group.itemFor(group.rows.at(index))->imagePath;
    }
    static QString resultText(const RemotePrintOrderDetailView& sheet) {
        auto* label = sheet.findChild<QLabel*>("resultText");
        // Empty until the sheet has a result to show.
        return label ? label->text() : QString();
    }
    static bool settle(const RemotePrintOrderDetailView& sheet) {
        // Call it after the click: the sheet is busy from the click on, and an idle sheet would
        // satisfy this at once.
        return processEventsUntil([&] { return sheet.busy().empty(); });
    }
    static BusyButton* button(const QWidget& sheet, const char* name) { return child<BusyButton>(sheet, name); }
    int changes = 0;
};

TEST_F(RemotePrintOrderDetailViewTest, ShowsTheOrderItsCustomerAndEachPrint) {
    auto first = row("J1", "O1", "");
    auto second = row("J2", "O1", "");
    auto third = row("J3", "O1", "");
    // The details are spread over the three rows on purpose. The order takes each from a row that
    // has it: the table from the second, the name also from the second because the first is empty,
    // the address from the third.
    first.remoteRoute = "boat";
    second.remoteTable = "T4";
    first.remoteCustomerName = "";
    second.remoteCustomerName = "<i>x</i>";
    third.remoteShipAddress = "1 Pier Road\nHarbour Town";
    // Only J2 has an item, so the other two prints must be shown without a picture or PLU.
    RemoteOrderGroup::Items items;
    items["J2"].pluCode = "4x6";
    items["J2"].imagePath = "missing.jpg";
    const auto group = groupOrders({first, second, third}, items).front();
    auto sheet = open(group);
    EXPECT_EQ(child<QLabel>(*sheet, "orderTitle")->text(), "Order O1");
    EXPECT_EQ(child<QLabel>(*sheet, "printCount")->text(), "3 prints");
    // None of the rows has a code, so the line is left out and not shown empty.
    EXPECT_EQ(sheet->findChild<QWidget*>("codeLine"), nullptr);
    EXPECT_EQ(child<QWidget>(*sheet, "tableLine")->accessibleName(), "Table: T4");
    EXPECT_EQ(child<QLabel>(*sheet, "customerName")->text(), "<i>x</i>");
    // Customer text is shown as plain text, so markup in a name appears letter by letter.
    EXPECT_EQ(child<QLabel>(*sheet, "customerName")->textFormat(), Qt::PlainText);
    EXPECT_EQ(child<QWidget>(*sheet, "shipToBlock")->accessibleName(), "Ship to 1 Pier Road\nHarbour Town");
    EXPECT_TRUE(child<QLabel>(*sheet, "shipAddress")->wordWrap());

    const auto rows = sheet->findChildren<QWidget*>("itemRow");
    ASSERT_EQ(rows.size(), 3);
    // J1: no item, an unknown route: the placeholder, no PLU, no route badge, the status.
    EXPECT_EQ(rows[0]->findChild<QLabel*>("pluText"), nullptr);
    EXPECT_TRUE(rows[0]->findChildren<RouteBadge*>().isEmpty());
    EXPECT_EQ(rows[0]->findChildren<StatusBadge*>().size(), 1);
    // An empty code is shown as a dash in the print's own row.
    EXPECT_EQ(child<QLabel>(*rows[0], "itemCode")->text(), "\u2014");
    EXPECT_EQ(child<QLabel>(*rows[1], "pluText")->text(), "PLU 4x6");
    EXPECT_EQ(child<BusyButton>(*rows[1], "reprintItemButton")->property("jobId").toString(), "J2");

    // A lone print without an order ID: the title has a dash, the count is singular, and the code
    // line is there because this row has a code.
    auto one = row("J9", std::nullopt);
    one.remoteCustomerPhone = "555 1234";
    auto single = open(groupOrders({one}, {}).front());
    EXPECT_EQ(child<QLabel>(*single, "orderTitle")->text(), "Order \u2014");
    EXPECT_EQ(child<QLabel>(*single, "printCount")->text(), "1 print");
    EXPECT_EQ(child<QWidget>(*single, "codeLine")->accessibleName(), "Code: AB12");
    // The block holds its heading and the phone number, with no blank lines for the missing name
    // or other details.
    EXPECT_EQ(labelTexts(*child<QWidget>(*single, "customerBlock")), (QStringList{"Customer", "555 1234"}));
}

TEST_F(RemotePrintOrderDetailViewTest, CustomerDetailsFollowTheStoredSwitch) {
    auto record = row("J1", "O1");
    record.remoteCustomerName = "Ann";
    record.remoteShipAddress = "1 Pier Road";
    const auto group = groupOrders({record}, {}).front();
    // A stored boolean false hides the customer's details. An absent setting shows them, and so
    // does the text "no", which is not read as a boolean.
    const struct {
        const char* name;
        std::optional<nlohmann::json> stored;
        bool shown;
    } cases[] = {{"absent", std::nullopt, true}, {"false", false, false}, {"text no", "no", true}, {"true", true, true}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        if (entry.stored) {
            set("orderDetailsShowCustomerDetails", *entry.stored);
        } else {
            ASSERT_FALSE(settings->remove("orderDetailsShowCustomerDetails"));
        }
        auto sheet = open(group);
        EXPECT_EQ(sheet->findChild<QWidget*>("customerBlock") != nullptr, entry.shown);
        EXPECT_EQ(sheet->findChild<QWidget*>("shipToBlock") != nullptr, entry.shown);
    }
}

TEST_F(RemotePrintOrderDetailViewTest, ReprintsFromTheImagesOnDisk) {
    const auto group = processed("O1", 3);
    // A reprint adds a job folder per print, so the growth of this count shows how many were sent.
    const auto jobsBefore = names(fulfillment).size();
    auto sheet = open(group);
    auto rows = sheet->findChildren<BusyButton*>("reprintItemButton");
    ASSERT_EQ(rows.size(), 3);
    rows[0]->click();
    ASSERT_TRUE(settle(*sheet));
    EXPECT_EQ(resultText(*sheet), "Reprinted 1 print.");
    EXPECT_EQ(child<QWidget>(*sheet, "resultLine")->property("tone").toString(), "green");
    EXPECT_EQ(names(fulfillment).size(), jobsBefore + 1);
    EXPECT_TRUE(log.waitFor("REMOTE PRINT: local reprint order O1 \u2014 1 sent, 0 unavailable"));

    // Two of the three pictures are left, so the result names both numbers, and the tone is orange
    // although two prints went out.
    fs::remove(imageOf(group, 2));
    button(*sheet, "reprintAllButton")->click();
    ASSERT_TRUE(settle(*sheet));
    EXPECT_EQ(resultText(*sheet), "Reprinted 2; 1 couldn't be reprinted locally \u2014 use Re-queue on Server.");
    EXPECT_EQ(child<QWidget>(*sheet, "resultLine")->property("tone").toString(), "orange");

    fs::remove(imageOf(group, 0));
    fs::remove(imageOf(group, 1));
    button(*sheet, "reprintAllButton")->click();
    ASSERT_TRUE(settle(*sheet));
    EXPECT_EQ(resultText(*sheet),
              "Couldn't reprint locally \u2014 the image is no longer on disk. Use Re-queue on Server.");
    // A local reprint leaves the stored orders alone, so the pane is not asked to reload.
    EXPECT_EQ(changes, 0);
}

// A secret store whose every read throws: the service's log line reads the station code.
class ThrowingSecrets final : public SecretBackend {
public:
    Loaded load(const std::string&) override { throw std::runtime_error("secret store gone"); }
    std::optional<std::string> save(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> remove(const std::string&) override { return std::nullopt; }
    std::string description() const override { return "throwing"; }
};

TEST_F(RemotePrintOrderDetailViewTest, AReprintThatThrowsEndsItsBusyStateWithTheFailureLine) {
    // Processed with the fixture's working service; the throwing one comes in afterwards, for the
    // reprint.
    const auto group = processed("O1", 1);
    auto throwing = AppSettings::open(home.paths(), systemClock(),
                                      std::make_shared<SecretStore>(std::make_unique<ThrowingSecrets>()));
    // A copy of the services, so the replacement below affects this sheet and not the fixture.
    auto services = context(tasks).services;
    services.remotePrint =
        std::make_shared<RemotePrintService>(client, appState, loop, throwing, shortTimeouts(), work());
    RemotePrintOrderDetailView sheet(group, services, tasks, [] {});
    sheet.show();
    button(sheet, "reprintAllButton")->click();
    // Busy straight after the click, before the failure can have been delivered.
    EXPECT_FALSE(sheet.busy().empty());
    ASSERT_TRUE(settle(sheet));
    EXPECT_EQ(resultText(sheet), "The action failed: secret store gone");
    EXPECT_EQ(child<QWidget>(sheet, "resultLine")->property("tone").toString(), "orange");
    // The exception has become a result line and the button works again; a busy state left behind
    // would lock the sheet.
    EXPECT_TRUE(button(sheet, "reprintAllButton")->isEnabled());
}

TEST_F(RemotePrintOrderDetailViewTest, OneActionAtATimeAndOnlyItsButtonBusy) {
    const auto group = processed("O1", 2);
    set(settings_catalogue::orderSheetEnabled.key, true);
    // Jobs given to this executor wait until runAll(), which keeps the action unfinished while the
    // buttons are checked.
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    auto sheet = open(group, heldTasks);
    held.runAll();  // the thumbnails
    // The condition is never true, so this handles events for 50 ms and lets the results of the
    // thumbnails arrive.
    processEventsUntil([] { return false; }, 50);
    auto items = sheet->findChildren<BusyButton*>("reprintItemButton");
    items[1]->click();
    // Both prints' own buttons and the three for the whole order. Order sheets are switched on
    // above, because otherwise that button would stay disabled at the end as well.
    std::vector<BusyButton*> all(items.begin(), items.end());
    for (const char* name : {"reprintAllButton", "requeueButton", "orderSheetButton"}) all.push_back(button(*sheet, name));
    for (auto* each : all) {
        EXPECT_FALSE(each->isEnabled()) << each->objectName().toStdString();
        // Each button is disabled, but the busy look belongs to the one that was clicked.
        EXPECT_EQ(each->isBusy(), each == items[1]) << each->objectName().toStdString();
    }
    held.runAll();
    ASSERT_TRUE(settle(*sheet));
    for (auto* each : all) {
        EXPECT_TRUE(each->isEnabled()) << each->objectName().toStdString();
        EXPECT_FALSE(each->isBusy());
    }
}

TEST_F(RemotePrintOrderDetailViewTest, AnAcceptedRequeueForgetsTheOrderAndReloadsThePane) {
    processed("O1", 2);
    processed("O2", 1);
    // The fake server has to know the order, or it would have nothing to reset.
    pickup.offer(order("O1", RemotePrintRoute::pickup, {print("O1-P1", "AB12")}));  // known to the fake
    RemotePrintsView pane(context());
    pane.resize(1100, 600);
    pane.show();
    ASSERT_TRUE(processEventsUntil([&] { return pane.orders().groups().size() == 2; }));
    auto* table = child<QTableView>(pane, "ordersTable");
    // The order of the groups is looked up, not assumed.
    const int rowOfO1 = pane.orders().groups()[0].id == "O1" ? 0 : 1;
    openRow(*table, rowOfO1);
    ASSERT_NE(pane.detailSheet(), nullptr);
    EXPECT_EQ(pane.detailGroup()->id, "O1");
    // An accepted re-queue closes and deletes the sheet. The guarded pointer turns null then,
    // which is the sign waited for below.
    QPointer<RemotePrintOrderDetailView> sheet = pane.detailSheet();
    button(*sheet, "requeueButton")->click();
    ASSERT_TRUE(processEventsUntil([&] { return sheet.isNull(); }));
    const auto posts = pickup.posts("resetjob/");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].at("orderid"), "O1");
    // The request also names the station, once.
    EXPECT_EQ(posts[0].count("locationcode"), 1u);
    EXPECT_TRUE(log.waitFor("REMOTE PRINT: reset job O1 (status: 200)"));
    // The order's local rows and items are gone, so the server can send it again as a new one. The
    // other order keeps its row.
    EXPECT_EQ(query("SELECT COUNT(*) FROM print_jobs WHERE source = 'remote' AND order_id = 'O1'"), "0");
    EXPECT_EQ(query("SELECT COUNT(*) FROM job_items WHERE job_id LIKE 'O1-%'"), "0");
    EXPECT_EQ(query("SELECT COUNT(*) FROM print_jobs WHERE order_id = 'O2'"), "1");
    // The pane has read the database again; its selection and open order went with the removed
    // rows.
    ASSERT_TRUE(processEventsUntil([&] { return pane.orders().groups().size() == 1; }));
    EXPECT_EQ(pane.orders().groups()[0].id, "O2");
    EXPECT_FALSE(pane.detailGroup().has_value());
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
}

TEST_F(RemotePrintOrderDetailViewTest, ARefusedRequeueChangesNothing) {
    const auto group = processed("O1", 1);
    // Applies to the next reset request, so the sheet meets an answer that is not a success.
    pickup.answerNext("resetjob/", testing::FakeReply::text(500, "busy"));
    auto sheet = open(group);
    button(*sheet, "requeueButton")->click();
    ASSERT_TRUE(settle(*sheet));
    const QString refused = "The server did not accept the re-queue. Check the network and try again.";
    EXPECT_EQ(resultText(*sheet), refused);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(button(*sheet, "requeueButton")->isEnabled());
    // Without the server's consent the local rows must stay, or the order would be lost on both
    // sides.
    EXPECT_EQ(query("SELECT COUNT(*) FROM print_jobs WHERE order_id = 'O1'"), "1");

    // Nobody listening.
    setBaseUrl("http://127.0.0.1:1/prints");
    button(*sheet, "requeueButton")->click();
    ASSERT_TRUE(settle(*sheet));
    EXPECT_EQ(resultText(*sheet), refused);
    EXPECT_EQ(query("SELECT COUNT(*) FROM print_jobs WHERE order_id = 'O1'"), "1");
    // Neither a refusal nor an unreachable server counts as a change, so the pane gets no call to
    // reload.
    EXPECT_EQ(changes, 0);
}

TEST_F(RemotePrintOrderDetailViewTest, AnOrderWithoutIdActsOnItsOwnJobsOnly) {
    set(settings_catalogue::orderSheetEnabled.key, true);
    for (const char* id : {"L1", "L2"}) {
        testing::writeJpeg(images / "day" / (std::string(id) + ".jpg"), 64, 48);
        // Both orders have an empty ID, so the job IDs L1 and L2 are all that tells them apart.
        auto job = order("", RemotePrintRoute::pickup, {print(id, "AB12")});
        database->recordRemoteJob(job, job.items.front(), "day/" + std::string(id) + ".jpg");
    }
    // Rows with an empty order ID are not merged into one order: two rows give two groups.
    const auto groups = groupOrders(database->remoteJobs(""), database->jobItemsForJobs({"L1", "L2"}));
    ASSERT_EQ(groups.size(), 2u);
    auto sheet = open(groups[0]);
    for (const char* name : {"requeueButton", "orderSheetButton"}) {
        // These two actions need an order ID, so they are disabled and the tooltip gives the
        // reason, even with order sheets switched on.
        EXPECT_FALSE(button(*sheet, name)->isEnabled()) << name;
        EXPECT_EQ(button(*sheet, name)->toolTip(), "This order has no order ID") << name;
    }
    const auto before = names(fulfillment).size();
    button(*sheet, "reprintAllButton")->click();
    ASSERT_TRUE(settle(*sheet));
    EXPECT_EQ(resultText(*sheet), "Reprinted 1 print.");
    // One new folder, not two: the reprint went by the group's own job and left the other order
    // without an ID alone.
    EXPECT_EQ(names(fulfillment).size(), before + 1);
}

TEST_F(RemotePrintOrderDetailViewTest, OrderSheetsFollowTheirSettings) {
    const auto group = processed("O1", 1);
    // Opened before the setting is switched on, so it shows the button as it is by default.
    auto off = open(group);
    EXPECT_FALSE(button(*off, "orderSheetButton")->isEnabled());
    EXPECT_EQ(button(*off, "orderSheetButton")->toolTip(), "Turn on order sheets in Settings \u2192 Printing first");

    set(settings_catalogue::orderSheetEnabled.key, true);
    auto on = open(group);
    ASSERT_TRUE(button(*on, "orderSheetButton")->isEnabled());
    // The button needs order sheets to be on but not a package to be chosen; the missing package
    // comes out as a failed action.
    button(*on, "orderSheetButton")->click();
    ASSERT_TRUE(settle(*on));
    EXPECT_EQ(resultText(*on),
              "Couldn't create the order sheet \u2014 check the order-sheet package in Settings \u2192 Printing.");
    EXPECT_TRUE(log.waitFor("ORDER SHEET: no media package configured; set one in Settings \u2192 Printing"));

    set(settings_catalogue::orderSheetPackagePlu.key, "4x6");
    // The same sheet is used after the package is set, so the action has to read that setting when
    // it runs, not when the sheet opens.
    const auto before = names(fulfillment).size();
    button(*on, "orderSheetButton")->click();
    ASSERT_TRUE(settle(*on));
    EXPECT_EQ(resultText(*on), "Order sheet sent to print.");
    EXPECT_EQ(names(fulfillment).size(), before + 1);
}

TEST_F(RemotePrintOrderDetailViewTest, ClosingWhileAnActionRunsLetsItFinish) {
    processed("O1", 1);
    processed("O2", 1);
    pickup.offer(order("O1", RemotePrintRoute::pickup, {print("O1-P1", "AB12")}));
    testing::HeldJobs held;
    BackgroundTask heldTasks(held.executor());
    // The pane runs on the held tasks too, so each of its loads waits for a runAll() in this test.
    RemotePrintsView pane(context(heldTasks));
    pane.resize(1100, 600);
    pane.show();
    held.runAll();
    // Waits for the end of the load as well as for the rows, so no earlier load is mixed up with
    // the reload checked at the end.
    ASSERT_TRUE(processEventsUntil([&] { return pane.orders().groups().size() == 2 && !pane.isLoading(); }));
    held.runAll();  // thumbnails
    // Works out the row at each call; it relies on exactly two groups being listed.
    const auto rowOf = [&](const std::string& id) { return pane.orders().groups()[0].id == id ? 0 : 1; };

    // A reprint, then Escape: the job is written all the same.
    openRow(*child<QTableView>(pane, "ordersTable"), rowOf("O2"));
    QPointer<RemotePrintOrderDetailView> sheet = pane.detailSheet();
    ASSERT_FALSE(sheet.isNull());
    // Clears the jobs started by opening the sheet, so the reprint is what waits in the queue
    // next.
    held.runAll();
    const auto before = names(fulfillment).size();
    button(*sheet, "reprintAllButton")->click();
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    // The sheet is gone while its reprint is still held, so the job below runs without it and must
    // not depend on it.
    ASSERT_TRUE(processEventsUntil([&] { return sheet.isNull(); }));
    held.runAll();
    // Gives the result 50 ms to arrive, which also shows that delivering it to a closed sheet does
    // no harm.
    processEventsUntil([] { return false; }, 50);
    EXPECT_EQ(names(fulfillment).size(), before + 1);

    // An accepted re-queue, then Escape: the rows go and the pane reloads.
    openRow(*child<QTableView>(pane, "ordersTable"), rowOf("O1"));
    sheet = pane.detailSheet();
    ASSERT_FALSE(sheet.isNull());
    held.runAll();
    button(*sheet, "requeueButton")->click();
    // Closed before the request has even been sent, so the pane has to learn of the accepted
    // re-queue without the sheet.
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return sheet.isNull(); }));
    held.runAll();  // the re-queue
    // The end of the re-queue comes through the event loop and puts the pane's reload in the
    // queue, so a second runAll() is needed once that job is there.
    ASSERT_TRUE(processEventsUntil([&] { return !held.jobs.empty(); }));
    held.runAll();  // the reload it asked for
    ASSERT_TRUE(processEventsUntil([&] { return pane.orders().groups().size() == 1; }));
    EXPECT_EQ(pane.orders().groups()[0].id, "O2");
}

}  // namespace remote_print_order_detail_view_test
}  // namespace mevo
