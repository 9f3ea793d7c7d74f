/*
 * Stages remote print orders for screenshots by writing pictures and job records once per process,
 * then opening the orders list or one order's sheet over them. The sheet does not get the jobs as
 * they were built here: it reads them back from the database and groups them again. A separate
 * function fills the app state with a matching status and last job.
 */
#include "RemotePrintSamples.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>

#include "models/RemotePrintJob.h"
#include "server/ServiceSet.h"
#include "services/database/DatabaseService.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "ui/remoteprints/RemotePrintOrderDetailView.h"
#include "ui/remoteprints/RemotePrintsView.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {
namespace {

// A photo-like picture: a sky, a sea and a sun.
void writeSamplePicture(const std::filesystem::path& file, QColor sky) {
    QImage image(600, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), sky);
    // The sea covers the lowest 150 of the 400 rows, painted over the sky that filled the whole
    // picture.
    painter.fillRect(QRect(0, 250, 600, 150), QColor(30, 90, 140));
    painter.setBrush(QColor(250, 210, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(430, 150), 60, 60);
    painter.end();
    std::filesystem::create_directories(file.parent_path());
    image.save(QString::fromStdString(file.string()), "JPG");
}

RemotePrintItem sampleItem(const std::string& printId, const std::string& code, const std::string& plu) {
    RemotePrintItem item;
    item.printId = printId;
    item.code = code;
    item.pluCode = plu;
    return item;
}

// Stores one picture and one database row per item. The row keeps the path relative to the images
// folder, such as web/W-1042-1.jpg, and the picture is written first so that the row never names a
// file not yet there.
void record(DatabaseService& database, const std::filesystem::path& images, const RemotePrintJob& job, QColor sky) {
    for (const auto& item : job.items) {
        const std::string relative = "web/" + item.printId + ".jpg";
        writeSamplePicture(images / relative, sky);
        database.recordRemoteJob(job, item, relative);
    }
}

// Recorded once per run: every sample view shows the same orders.
void seedOrders(const ServiceSet& services) {
    static bool seeded = false;
    // Returns without setting the flag when a service is missing, so a later call can still seed.
    if (seeded || !services.database || !services.remotePrint) return;
    seeded = true;
    auto& database = *services.database;
    const auto images = services.remotePrint->folders().images;
    (void)services.settings->set("remotePrintLocationCode", "HARBOUR-0042");
    (void)services.settings->set("remotePrintSignedInAccount", "Harbour Studio");
    (void)services.settings->set("remotePrintSignedInName", "Pier 3");

    // The fullest order, with customer, address and three items over two codes;
    // remoteOrderDetail() opens it by this id.
    RemotePrintJob shipped;
    shipped.orderId = "W-1042";
    shipped.deliveryMethod = RemotePrintRoute::ship;
    shipped.account = "Harbour Studio";
    shipped.location = "Pier 3";
    shipped.customerName = "Ann Lee";
    shipped.customerPhone = "555 123 4567";
    shipped.customerEmail = "ann@example.com";
    shipped.shipAddress = "12 Harbour Road\nPort Ellen PA42 7DU";
    shipped.items = {sampleItem("W-1042-1", "AB12", "4x6"), sampleItem("W-1042-2", "AB12", "5x7"),
                     sampleItem("W-1042-3", "CD34", "4x6")};
    record(database, images, shipped, QColor(120, 180, 230));

    RemotePrintJob table;
    table.orderId = "W-1043";
    table.deliveryMethod = RemotePrintRoute::pickup;
    table.account = "Harbour Studio";
    // A pickup order that names a table and has no customer details.
    table.table = "T4";
    table.items = {sampleItem("W-1043-1", "EF56", "8x10")};
    record(database, images, table, QColor(240, 170, 120));

    RemotePrintJob vendor;
    vendor.orderId = "W-1044";
    vendor.deliveryMethod = RemotePrintRoute::vendor;
    vendor.location = "Lab North";
    vendor.items = {sampleItem("W-1044-1", "GH78", "4x6"), sampleItem("W-1044-2", "GH78", "4x6")};
    // One item leaves by a different route than its order, so the order covers both vendor and
    // pickup, as the last job in remotePrintsSample() says.
    vendor.items[1].route = RemotePrintRoute::pickup;
    record(database, images, vendor, QColor(170, 210, 160));

    // Has no order id set, which makes it the job for the sheet without an id.
    RemotePrintJob loose;
    loose.deliveryMethod = RemotePrintRoute::pickup;
    loose.items = {sampleItem("P-77", "JK90", "4x6")};
    record(database, images, loose, QColor(200, 190, 230));
}

// Reads the order's rows, collects their job ids to fetch the items, and groups the two together.
// The first group is returned, or an empty one when nothing is stored under the id. The database
// service has to be present.
RemoteOrderGroup storedGroup(const ServiceSet& services, const std::string& orderId) {
    const auto rows = services.database->remoteJobs(orderId);
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.jobId);
    auto groups = groupOrders(rows, services.database->jobItemsForJobs(ids));
    return groups.empty() ? RemoteOrderGroup{} : groups.front();
}

// The switch is written on each call, before the view is built, because the setting is shared and
// the previous sample may have left it the other way.
std::unique_ptr<QWidget> paneWithRemotePrinting(DesktopShell& shell, bool enabled) {
    const auto context = PaneContext::from(shell.context());
    seedOrders(context.services);
    (void)context.services.settings->set("remotePrintEnabled", enabled);
    return std::make_unique<RemotePrintsView>(context);
}

std::unique_ptr<RemotePrintOrderDetailView> sheetOf(DesktopShell& shell, const std::string& orderId) {
    const auto context = PaneContext::from(shell.context());
    // Has to run before storedGroup(), which would otherwise find no rows.
    seedOrders(context.services);
    return std::make_unique<RemotePrintOrderDetailView>(storedGroup(context.services, orderId), context.services,
                                                        *context.tasks, [] {});
}

}  // namespace

// Describes W-1044 as seeded above: two items, two routes and the same location. Keep it in step
// with seedOrders().
void remotePrintsSample(AppState& state) {
    state.setRemotePrintStatus(RemotePrintStatus::idle);
    state.setRemotePrintJobsProcessed(4);
    state.setRemotePrintLastPoll(Clock::TimePoint(std::chrono::system_clock::now()));
    RemotePrintJobSummary last;
    last.orderId = "W-1044";
    last.location = "Lab North";
    last.routes = {RemotePrintRoute::pickup, RemotePrintRoute::vendor};
    last.itemCount = 2;
    last.outcome = RemotePrintJobSummary::Outcome::printed();
    state.setRemotePrintLastJob(last);
}

std::unique_ptr<QWidget> remotePrintsPane(DesktopShell& shell, QWidget*&) { return paneWithRemotePrinting(shell, true); }

std::unique_ptr<QWidget> remotePrintsDisabledPane(DesktopShell& shell, QWidget*&) {
    return paneWithRemotePrinting(shell, false);
}

std::unique_ptr<QWidget> remoteOrderDetail(DesktopShell& shell, QWidget*&) {
    auto sheet = sheetOf(shell, "W-1042");
    // The result line of a reprint from the pictures on disk.
    sheet->reprintItem(std::vector<std::string>{"W-1042-1"}, "W-1042-1");
    QElapsedTimer timer;
    timer.start();
    // The reprint finishes through the event loop, so events are processed until the sheet is no
    // longer busy, for five seconds at most. Returning at once would show it still at work.
    while (!sheet->busy().empty() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return sheet;
}

std::unique_ptr<QWidget> remoteOrderDetailWithoutId(DesktopShell& shell, QWidget*&) { return sheetOf(shell, ""); }

}  // namespace mevo::screenshots
