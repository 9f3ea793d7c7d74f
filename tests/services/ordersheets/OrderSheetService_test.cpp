/*
 * Runs OrderSheetService over recorded remote orders, the remote print service and a print system
 * that records what it is sent. A sheet takes one of two ways: saved as a hidden image and dropped
 * as a job into the fulfilment folder, or sent straight to a printer. Tests ask for a sheet
 * directly, through a schedule with a hold, or by polling an order, and then compare folders, log
 * lines and submissions. Work runs in the background, so tests wait on a future or a log line
 * before they look. The last two tests cover the static helpers that need no services.
 */
#include <gtest/gtest.h>

#include <regex>
#include <vips/vips8>

#include "platform/Vips.h"
#include "services/jobs/JobFolderLayout.h"
#include "services/ordersheets/OrderSheetService.h"
#include "services/remoteprint/RemoteOrderFixture.h"
#include "support/Eventually.h"
#include "support/RecordingPrintSystem.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
namespace catalogue = settings_catalogue;

// libvips has to be started before it decodes anything. Bytes that are no image make it throw, so
// a missing or broken sheet fails the test.
std::pair<int, int> jpegSize(const std::string& bytes) {
    startVips();
    const auto image = vips::VImage::new_from_buffer(bytes.data(), bytes.size(), "");
    return {image.width(), image.height()};
}

// Remote orders recorded in a real kiosk.db, the remote print service's staged writer, and
// the sheet service over them with a recording print system.
class OrderSheetServiceTest : public testing::RemoteOrderFixture {
protected:
    // Sets the working defaults that tests then change one at a time: sheets on, package 4x6.
    OrderSheetServiceTest() {
        set(catalogue::orderSheetEnabled.key, true);
        set(catalogue::orderSheetPackagePlu.key, "4x6");
        // Through this link a polled order gets its sheet, and stopping the remote service cancels
        // waiting sheets.
        remote->attachOrderSheets(sheets);
    }
    // A destructor's body runs before any member is destroyed, so the fixture gives up the sheet
    // service while the remote service, printer and base fixture still exist.
    ~OrderSheetServiceTest() override { sheets.reset(); }

    // Records one print of the order with an image of the images folder.
    void record(const std::string& orderId, const std::string& printId, RemotePrintRoute route = RemotePrintRoute::ship) {
        auto job = order(orderId, route, {item(printId, "CODE-" + printId, std::nullopt)});
        job.customerName = "Ann Lee";
        // The image is written at the same path, relative to the images folder, that the database
        // row records, so the sheet can find it.
        testing::writeJpeg(images / "03-13-2025" / (printId + ".jpg"), 300, 200);
        database->recordRemoteJob(job, job.items.front(), "03-13-2025/" + printId + ".jpg");
    }
    // Waits for the result, so when this returns the sheet has been made or has failed.
    bool create(const std::string& orderId) { return sheets->createOrderSheet(orderId).get(); }
    // The folder belongs to the day of the call and is worked out from the system clock each time.
    fs::path sheetFolder() const { return images / remote->dateFolderName(std::chrono::system_clock::now()) / ".ordersheets"; }

    std::shared_ptr<RemotePrintService> remote =
        std::make_shared<RemotePrintService>(client, appState, loop, settings, shortTimeouts(), work());
    // These are the printers known to the system; a test that asks for another name exercises the
    // fallback to the default.
    std::shared_ptr<testing::RecordingPrintSystem> printer =
        std::make_shared<testing::RecordingPrintSystem>(std::vector<std::string>{"Office", "Lab"});
    // Declared after the remote service and the printer, because its initializer takes both.
    std::shared_ptr<OrderSheetService> sheets =
        std::make_shared<OrderSheetService>(settings, remote, printer, OrderSheetWork{database, nullptr});
};

TEST_F(OrderSheetServiceTest, AMediaSheetIsAHiddenImageAndOneStagedJob) {
    record("A-12/3", "P1");
    ASSERT_TRUE(create("A-12/3"));

    const auto saved = names(sheetFolder());
    ASSERT_EQ(saved.size(), 1u);
    // The '-' and '/' of the order id become underscores in the file name. The four hexadecimal
    // digits vary, hence the pattern.
    EXPECT_TRUE(std::regex_match(saved[0], std::regex("ORDERSHEET_A_12_3_[0-9A-F]{4}\\.jpg"))) << saved[0];
    EXPECT_EQ(jpegSize(readFile(sheetFolder() / saved[0]).value_or("")), std::make_pair(1200, 1800));

    const auto placed = names(fulfillment);
    ASSERT_EQ(placed.size(), 1u);  // the job alone: no staging folder is left
    const auto document = readFile(fulfillment / placed[0] / "job.xml").value_or("");
    // Rebuilds the image's path relative to the images folder, which is the day folder, then
    // .ordersheets, then the file.
    const std::string relative = sheetFolder().parent_path().filename().string() + "/.ordersheets/" + saved[0];
    const std::string reference = mirroredImagePath(images, relative);
    EXPECT_NE(document.find("<image1>" + reference + "</image1>"), std::string::npos) << document;
    // The job carries the order id unchanged; the replacement of characters applies to the file
    // name.
    EXPECT_NE(document.find("<code>A-12/3</code>"), std::string::npos) << document;
    // The number after SHEET has six digits and no leading zero, so it runs from 100000 to 999999.
    EXPECT_TRUE(std::regex_search(document, std::regex("<printid>SHEET[1-9][0-9]{5}</printid>"))) << document;
    // The reference written in job.xml must lead to a real copy below the job's own Images folder.
    EXPECT_TRUE(fs::is_regular_file(fulfillment / placed[0] / "Images" / reference));
    EXPECT_TRUE(log.waitFor("ORDER SHEET: created for order A-12/3 (1200x1800, PLU 4x6)"));
}

TEST_F(OrderSheetServiceTest, EveryFailureIsFalseWithItsOwnLogLine) {
    record("A1", "P1");
    const std::string noPackage =
        "ERROR ORDER SHEET: no media package configured; set one in Settings \u2192 Printing";
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::string order;
        std::string line;  // empty: no ORDER SHEET line at all
    } cases[] = {
        {"sheets off", [&] { set(catalogue::orderSheetEnabled.key, false); }, "A1", ""},
        {"no package", [&] { set(catalogue::orderSheetPackagePlu.key, ""); }, "A1", noPackage},
        {"upper-case CUPS is a drop",
         [&] {
             set(catalogue::orderSheetPackagePlu.key, "");
             set(catalogue::orderSheetOutput.key, "CUPS");
         },
         "A1", noPackage},
        {"no recorded job", [] {}, "UNKNOWN", ""},
        {"fulfilment folder cannot be made",
         [&] {
             // A regular file stands where a parent folder would be needed, so "jobs" cannot be
             // created below it.
             testing::writeBytes(home.path() / "blocker", "x");
             set(catalogue::onlineFulfillmentPath.key, (home.path() / "blocker" / "jobs").string());
         },
         "A1", "ERROR ORDER SHEET: failed to drop sheet for order A1: "},
    };
    // Every round first restores the four settings, then lets the case spoil its own. Without
    // that, the failure of an earlier case would carry over into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set(catalogue::orderSheetEnabled.key, true);
        set(catalogue::orderSheetPackagePlu.key, "4x6");
        set(catalogue::orderSheetOutput.key, "media");
        set(catalogue::onlineFulfillmentPath.key, fulfillment.string());
        c.arrange();
        // The log grows over all cases, so a silent failure is shown by an unchanged count, not by
        // a count of zero.
        const int before = log.count("ORDER SHEET");
        EXPECT_FALSE(create(c.order));
        if (c.line.empty()) {
            EXPECT_EQ(log.count("ORDER SHEET"), before);
        } else {
            EXPECT_TRUE(log.waitFor(c.line, 1));
        }
    }
    // No failed case left a job or a staging folder behind.
    EXPECT_TRUE(names(fulfillment).empty());

    // Without a database no order has rows.
    OrderSheetService withoutDatabase(settings, remote, printer, OrderSheetWork{});
    EXPECT_FALSE(withoutDatabase.createOrderSheet("A1").get());
}

TEST_F(OrderSheetServiceTest, CupsPrintsTheFittedJpegOnTheNamedPrinterOrTheDefault) {
    record("A-12/3", "P1");
    set(catalogue::orderSheetOutput.key, "cups");
    set(catalogue::orderSheetPackagePlu.key, "");  // allowed for printing: the 1200 x 1800 page

    // No printer name has been set yet, so this sheet goes to the system default.
    ASSERT_TRUE(create("A-12/3"));
    ASSERT_TRUE(log.waitFor("ORDER SHEET: printed order A-12/3 to CUPS (1200x1800)"));
    // Read after waiting for the later of the two lines, so the printer's line must already be
    // there for the order check.
    const auto text = log.text();
    EXPECT_LT(text.find("ORDER SHEET: printed to CUPS printer 'system default'"),
              text.find("ORDER SHEET: printed order A-12/3 to CUPS (1200x1800)"));

    set(catalogue::orderSheetPrinterName.key, "Lab");
    ASSERT_TRUE(create("A-12/3"));
    set(catalogue::orderSheetPrinterName.key, "Gone");
    // An unknown printer does not make the sheet fail. The log quotes the name asked for, while
    // the submission carries none.
    ASSERT_TRUE(create("A-12/3"));
    EXPECT_TRUE(log.waitFor("ORDER SHEET: printed to CUPS printer 'Gone'"));

    const auto sent = printer->submissions();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].printer, "");
    EXPECT_EQ(sent[1].printer, "Lab");
    EXPECT_EQ(sent[2].printer, "");  // a name that names no printer prints on the default
    for (const auto& submission : sent) {
        // Both options ask for the page to be scaled to the paper, so the image is sent at its
        // full pixel size.
        EXPECT_EQ(submission.options, (PrintSystem::Options{{"fit-to-page", "true"}, {"print-scaling", "fit"}}));
        EXPECT_EQ(jpegSize(submission.bytes), std::make_pair(1200, 1800));
    }
    // Printing bypasses the fulfilment folder and keeps no image file on disk.
    EXPECT_TRUE(names(fulfillment).empty());
    EXPECT_FALSE(fs::exists(sheetFolder()));
}

TEST_F(OrderSheetServiceTest, ARefusedPrintIsAFailure) {
    record("A-12/3", "P1");
    set(catalogue::orderSheetOutput.key, "cups");
    printer->failWith("Printer on fire");
    EXPECT_FALSE(create("A-12/3"));
    EXPECT_TRUE(log.waitFor("ERROR ORDER SHEET: CUPS print failed for order A-12/3"));
    // A refused print must not also be logged as printed. The count is taken after the error line
    // has arrived.
    EXPECT_EQ(log.count("printed order A-12/3"), 0);

    // Without any print system the result is false as well, not an exception or a crash.
    OrderSheetService noPrinters(settings, remote, nullptr, OrderSheetWork{database, nullptr});
    EXPECT_FALSE(noPrinters.createOrderSheet("A-12/3").get());
}

TEST_F(OrderSheetServiceTest, SchedulesOfOneOrderGiveOneSheetAfterTheLastHold) {
    record("HELD", "P1");
    record("OTHER", "P2");
    set(catalogue::orderSheetHoldSeconds.key, 1);
    // Each further schedule of the same order replaces the one waiting, while OTHER keeps a hold
    // of its own.
    sheets->scheduleOrderSheet("HELD");
    sheets->scheduleOrderSheet("HELD");
    sheets->scheduleOrderSheet("OTHER");
    sheets->scheduleOrderSheet("HELD");
    const auto lastSchedule = std::chrono::steady_clock::now();
    // HELD was scheduled three times but waits once.
    EXPECT_EQ(sheets->pendingOrders(), (std::vector<std::string>{"HELD", "OTHER"}));
    ASSERT_TRUE(log.waitFor("ORDER SHEET: created for order HELD"));
    EXPECT_GE(std::chrono::steady_clock::now() - lastSchedule, std::chrono::seconds(1));
    ASSERT_TRUE(log.waitFor("ORDER SHEET: created for order OTHER"));
    // Polled, because an order may leave the pending list slightly after its log line is written.
    EXPECT_TRUE(testing::eventually([&] { return sheets->pendingOrders().empty(); }));
    EXPECT_EQ(log.count("ORDER SHEET: created for order HELD"), 1);
    EXPECT_EQ(names(fulfillment).size(), 2u);
}

TEST_F(OrderSheetServiceTest, StoppingRemotePrintingCancelsTheHolds) {
    record("STOPPED", "P1");
    record("LATER", "P2");
    set(catalogue::orderSheetHoldSeconds.key, 1);
    sheets->scheduleOrderSheet("STOPPED");
    // The stop is asked of the remote service, which passes it on to the attached sheet service.
    // The list is already empty when the call returns.
    remote->stop();
    EXPECT_TRUE(sheets->pendingOrders().empty());
    // A later hold runs out after the cancelled one would have.
    sheets->scheduleOrderSheet("LATER");
    // Stopping cancels what was waiting but does not prevent new schedules.
    ASSERT_TRUE(log.waitFor("ORDER SHEET: created for order LATER"));
    EXPECT_EQ(log.count("for order STOPPED"), 0);
    EXPECT_EQ(names(fulfillment).size(), 1u);
}

TEST_F(OrderSheetServiceTest, HoldsAreCutToNoneAndOneDay) {
    const struct {
        std::int64_t setting;
        std::int64_t seconds;
    } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {10, 10}, {86400, 86400}, {86401, 86400}, {INT64_MAX, 86400}};
    // The range is 0 to 86400 seconds, which is 24 x 3600. Negative settings become 0, and even
    // INT64_MAX is cut to a day instead of overflowing.
    for (const auto& c : cases) EXPECT_EQ(OrderSheetService::holdFor(c.setting).count(), c.seconds) << c.setting;
}

TEST_F(OrderSheetServiceTest, APolledOrderGetsItsSheetWhenAutomaticSheetsAreOn) {
    set(catalogue::orderSheetAutoPrint.key, true);
    set(catalogue::orderSheetHoldSeconds.key, 0);
    // The image is served over the test's own server, so the order passes through the real
    // download before its sheet is scheduled.
    pickup.offer(order("WEB-5", RemotePrintRoute::pickup, {item("P9", "ZZ-1", serveImage("/z.jpg", imageOfSize(60000)))}));
    ASSERT_TRUE(remote->pollNow()) << log.text();
    ASSERT_TRUE(log.waitFor("ORDER SHEET: created for order WEB-5 (1200x1800, PLU 4x6)"));
    EXPECT_EQ(names(fulfillment).size(), 2u);  // the print and its sheet
}

TEST(OrderSheetRecordTest, RowsBecomeTheSheetRecord) {
    // The digit of the job id becomes the minute: "J1" gives 10:01 and "J3" gives 10:03.
    auto row = [](std::string id, std::optional<std::string> route) {
        JobRecord out;
        out.jobId = std::move(id);
        out.code = "C-" + out.jobId;
        out.createdAt = "2025-03-13 10:0" + out.jobId.substr(1);
        out.remoteRoute = std::move(route);
        return out;
    };
    // The second route needs trimming and lower case to be recognised. "boat" is no known route,
    // so it yields none and is left out of the summary.
    std::vector<JobRecord> rows = {row("J1", "vendor"), row("J2", " Ship\n"), row("J3", "boat")};
    rows[0].remoteCustomerName = "";
    rows[1].remoteCustomerName = "Ann";
    rows[2].remoteCustomerName = "Bea";
    rows[1].remoteTable = "T4";
    rows[2].remoteAccount = " acct ";
    rows[0].remoteShipAddress = "1 Main St";
    // Only J1 has an item record, so the other two rows show what a sheet line holds without one.
    const std::map<std::string, JobItemRecord> items = {{"J1", {"", "4x6", "", "day/a.jpg", 1}}};

    const auto sheet = OrderSheetService::orderSheetFromJobs("O1", rows, items, true);
    // The summary has its own order: Ship precedes Vendor although the vendor row comes first.
    EXPECT_EQ(sheet.routeSummary, "Ship to home + Vendor");
    ASSERT_EQ(sheet.items.size(), 3u);
    EXPECT_EQ(sheet.items[0], (OrderSheetRenderer::OrderSheet::Item{"C-J1", "4x6", "vendor", "day/a.jpg"}));
    EXPECT_EQ(sheet.items[1], (OrderSheetRenderer::OrderSheet::Item{"C-J2", "", "ship", std::nullopt}));
    EXPECT_EQ(sheet.items[2].route, std::nullopt);
    EXPECT_EQ(sheet.dateText, "2025-03-13 10:01");
    // Taken from the first row that has a name, which is J2; J3's "Bea" is not used.
    EXPECT_EQ(sheet.customerName, "Ann");
    EXPECT_EQ(sheet.table, "T4");
    // The account keeps its surrounding spaces, unlike the route, which is trimmed.
    EXPECT_EQ(sheet.account, " acct ");
    EXPECT_EQ(sheet.shipAddress, "1 Main St");

    // With the last argument false, the name and shipping address are withheld, while table and
    // account stay on the sheet.
    const auto withoutCustomer = OrderSheetService::orderSheetFromJobs("O1", rows, items, false);
    EXPECT_EQ(withoutCustomer.customerName, std::nullopt);
    EXPECT_EQ(withoutCustomer.shipAddress, std::nullopt);
    EXPECT_EQ(withoutCustomer.table, "T4");
    EXPECT_EQ(withoutCustomer.account, " acct ");
}

TEST(OrderSheetRecordTest, TheOrderIdBecomesOneBoundedNamePiece) {
    // This character takes three bytes in UTF-8. 90 of them stay under the limit of 100 characters
    // but need 270 bytes; 66 take 198, and a 67th would make 201, past the limit of 200.
    std::string manyHan;
    for (int i = 0; i < 90; ++i) manyHan += "\u6CE8";
    std::string sixtySixHan;
    for (int i = 0; i < 66; ++i) sixtySixHan += "\u6CE8";
    const struct {
        std::string orderId;
        std::string safe;
    } cases[] = {
        {"A-12/3", "A_12_3"},
        {"Caf\u00E9 #1", "Caf\u00E9__1"},
        {"../../x", "______x"},
        {"\u6CE8\u6587/5", "\u6CE8\u6587_5"},
        {"", ""},
        {std::string(150, 'x'), std::string(100, 'x')},
        {manyHan, sixtySixHan},  // 200 bytes at most, whole characters only
    };
    // Each replaced character gives one underscore, with no merging: "../../x" becomes six
    // underscores and an x. Accented letters and Han characters are kept.
    for (const auto& c : cases) EXPECT_EQ(OrderSheetService::safeSheetId(c.orderId), c.safe) << c.orderId;
}

}  // namespace
}  // namespace mevo
