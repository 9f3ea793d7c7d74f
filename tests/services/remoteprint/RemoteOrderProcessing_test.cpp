/*
 * Runs whole orders through the service and checks the traces they leave: images in the dated
 * folder, job folders in the fulfilment folder, database rows, posts to the pickup fake,
 * application state and log. An order enters either by being offered to the fake and fetched with
 * pollNow(), or straight through processJob(). Jobs are built in a hidden staging folder and then
 * moved into place, so two tests replace the move step to provoke a clash or imitate a change of
 * file system. The print ids recorded in the database keep a repeated order from printing twice.
 */
#include <gtest/gtest.h>

#include <future>

#include "models/RemotePrintJobSummary.h"
#include "services/jobs/JobFolderLayout.h"
#include "services/remoteprint/RemoteOrderFixture.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using testing::FakeReply;

class RemoteOrderProcessingTest : public testing::RemoteOrderFixture {
protected:
    // Serves both images on the fake as a side effect, so a test can offer the result at once. The
    // items differ in code and extension, so that their files can be told apart.
    RemotePrintJob shipOrder() {
        auto job = order("ORD-7", RemotePrintRoute::ship,
                         {item("P1", "AB-12", serveImage("/img/a.jpg", imageOfSize(60000))),
                          item("P2", "CD*34", serveImage("/img/b.png", imageOfSize(60000)))});
        // Shipping address and email stay unset; the row check expects them as NULL.
        job.account = "Acct";
        job.location = "Loc";
        job.customerName = "Ann";
        return job;
    }

    static bool noHiddenEntries(const fs::path& folder) {
        // A missing folder gives no names and so counts as holding nothing hidden.
        for (const auto& name : names(folder)) {
            if (name.front() == '.') return false;
        }
        return true;
    }
};

TEST_F(RemoteOrderProcessingTest, AShipOrderBecomesOneRecordedJobPerPrintAndIsConfirmed) {
    auto& remote = makeWorkingService();
    pickup.offer(shipOrder());
    ASSERT_TRUE(remote.pollNow());

    const auto saved = names(datedFolder());
    ASSERT_EQ(saved.size(), 2u);
    // The list is sorted and "AB_12_" comes before "CD_34_", so saved[i] belongs to item i
    // whatever digits were drawn.
    EXPECT_TRUE(saved[0].starts_with("AB_12_") && saved[0].ends_with(".jpg")) << saved[0];
    EXPECT_TRUE(saved[1].starts_with("CD_34_") && saved[1].ends_with(".png")) << saved[1];

    const auto placed = names(fulfillment);
    ASSERT_EQ(placed.size(), 2u);  // nothing else: no staging folder is left
    const auto package = jobs->resolvePackage("4x6");
    ASSERT_TRUE(package);
    const std::string dated = datedFolder().filename().string();
    // Pairs placed[i] with item i, which holds only if job folder names sort in the order the jobs
    // were built.
    for (std::size_t i = 0; i < 2; ++i) {
        const fs::path job = fulfillment / placed[i];
        EXPECT_TRUE(placed[i].ends_with(".zemajob"));
        const std::string reference = mirroredImagePath(images, dated + "/" + saved[i]);
        // Compared as a whole, so a change of order or indentation fails too. The code appears as
        // it was sent, "CD*34", although the image's file name holds "CD_34".
        EXPECT_EQ(readFile(job / "job.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<data type=\"zema_job\" version=\"1.1\" zemaVersion=\"1.6.5\" zemaBuild=\"1\" source=\"remote_print\">\n"
                  "    <image1>" + reference + "</image1>\n"
                  "    <code>" + (i == 0 ? "AB-12" : "CD*34") + "</code>\n"
                  "    <printid>P" + std::to_string(i + 1) + "</printid>\n"
                  "    " + package->inlineBlock + "\n"
                  "    <allimages>\n"
                  "        <filepath>" + reference + "</filepath>\n"
                  "    </allimages>\n"
                  "</data>");
        // The reference written in job.xml is also the path below Images, so it can be resolved
        // inside the job folder itself.
        EXPECT_EQ(readFile(job / "Images" / reference), readFile(datedFolder() / saved[i]));
        EXPECT_TRUE(fs::is_regular_file(job / "Templates" / "prints" / "4x6.xml"));
        EXPECT_EQ(names(job), (std::vector<std::string>{"Images", "Templates", "job.xml"}));
    }

    // ifnull() tells an unset column from one that holds empty text.
    EXPECT_EQ(query("SELECT job_id, order_id, code, kiosk_id, source, status, remote_route, remote_account, "
                    "remote_location, remote_customer_name, ifnull(remote_ship_address, 'NULL'), "
                    "ifnull(remote_customer_email, 'NULL') FROM print_jobs ORDER BY id;"),
              "P1|ORD-7|AB-12|remote|remote|processed|ship|Acct|Loc|Ann|NULL|NULL\n"
              "P2|ORD-7|CD*34|remote|remote|processed|ship|Acct|Loc|Ann|NULL|NULL");
    // The stored image path is relative to the images folder: dated folder, slash, file name.
    EXPECT_EQ(query("SELECT job_id, plu_code, image_path FROM job_items ORDER BY id;"),
              "P1|4x6|" + dated + "/" + saved[0] + "\nP2|4x6|" + dated + "/" + saved[1]);
    EXPECT_EQ(pickup.posts("confirmjob").size(), 1u);
    EXPECT_TRUE(pickup.posts("errorjob").empty());

    onLoop([&] {
        EXPECT_EQ(appState->remotePrintStatus(), RemotePrintStatus::idle);
        // Counts orders, not items: two prints of one order add one.
        EXPECT_EQ(appState->remotePrintJobsProcessed(), 1);
        EXPECT_EQ(appState->remotePrintLastError(), std::nullopt);
        ASSERT_TRUE(appState->remotePrintLastJob());
        EXPECT_EQ(appState->remotePrintLastJob()->outcome, RemotePrintJobSummary::Outcome::printed());
        EXPECT_TRUE(appState->remotePrintLastPoll());
    });
    EXPECT_EQ(log.count("REMOTE PRINT: job ORD-7 \u2014 Ship to home \u2014 Acct \u00b7 Loc"), 1) << log.text();
    // 60000 / 1024 is about 58.6 and is logged cut down, not rounded.
    EXPECT_EQ(log.count("REMOTE PRINT: downloaded " + saved[0] + " (58KB)"), 1);
    EXPECT_EQ(log.count("REMOTE PRINT: job ORD-7 processed (2 items)"), 1);
    expectNoCodeInLog();
}

TEST_F(RemoteOrderProcessingTest, AnOrderOfferedAgainIsConfirmedWithoutPrintingAgain) {
    auto& remote = makeWorkingService();
    const auto job = shipOrder();
    pickup.offer(job);
    ASSERT_TRUE(remote.pollNow());
    const auto placed = names(fulfillment);
    // Both print ids are recorded by now, so no item is left to print; the poll still succeeds and
    // sends a second confirmation.
    pickup.offer(job);
    ASSERT_TRUE(remote.pollNow());
    EXPECT_EQ(log.count("REMOTE PRINT: job ORD-7 \u2014 skipping 2 already-processed item(s)"), 1);
    EXPECT_EQ(names(fulfillment), placed);
    EXPECT_EQ(names(datedFolder()).size(), 2u);  // nothing downloaded again
    EXPECT_EQ(pickup.posts("confirmjob").size(), 2u);
    EXPECT_EQ(query("SELECT count(*) FROM print_jobs;"), "2");
}

TEST_F(RemoteOrderProcessingTest, TwoPollsAtOnceNeverPrintAnItemTwice) {
    auto& remote = makeWorkingService();
    const auto job = shipOrder();
    pickup.offer(job);
    pickup.offer(job);  // the service hands the unconfirmed order to both
    // launch::async forces two threads; the default policy could defer both calls to get() and run
    // them one after the other.
    auto first = std::async(std::launch::async, [&] { return remote.pollNow(); });
    auto second = std::async(std::launch::async, [&] { return remote.pollNow(); });
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    // An item that one poll has taken is skipped by the other, so two deliveries of two items give
    // two folders. Both polls still confirm, hence the two posts below.
    EXPECT_EQ(names(fulfillment).size(), 2u);
    EXPECT_EQ(query("SELECT job_id FROM print_jobs ORDER BY id;"), "P1\nP2");
    EXPECT_EQ(query("SELECT job_id FROM job_items ORDER BY id;"), "P1\nP2");
    EXPECT_EQ(pickup.posts("confirmjob").size(), 2u);
}

TEST_F(RemoteOrderProcessingTest, AFailingItemLeavesNoJobOfItsOrderAndIsReportedForShipOrders) {
    for (const RemotePrintRoute route : {RemotePrintRoute(RemotePrintRoute::ship), RemotePrintRoute(RemotePrintRoute::pickup)}) {
        SCOPED_TRACE(std::string(route.rawValue()));
        // The service is new for each route, but the fake, the database and the folders carry over
        // from the pass before. That is why the ids contain the route and earlier reports are
        // counted first.
        auto& remote = makeWorkingService();
        const std::string id = "ORD-" + std::string(route.rawValue());
        // The failing item stands in the middle: the first image is already saved by then and the
        // third would load without trouble, so the order has to be given up as a whole.
        const auto job = order(id, route,
                               {item(id + "-1", "A1", serveImage("/ok.jpg", imageOfSize(60000))),
                                item(id + "-2", "A2", serve("/gone.jpg", FakeReply::text(404, "gone"))),
                                item(id + "-3", "A3", serveImage("/ok3.jpg", imageOfSize(60000)))});
        pickup.offer(job);
        const auto reportsBefore = pickup.posts("errorjob").size();
        EXPECT_FALSE(remote.pollNow());

        EXPECT_EQ(names(fulfillment), std::vector<std::string>{});  // no job, no staging folder
        EXPECT_EQ(query("SELECT count(*) FROM print_jobs WHERE order_id = '" + id + "';"), "0");
        const auto reports = pickup.posts("errorjob");
        if (route == RemotePrintRoute::ship) {
            ASSERT_EQ(reports.size(), reportsBefore + 1);
            const auto& message = reports.back().at("message");
            EXPECT_EQ(message, "Image download failed (404): " + pickup.server().url("/gone.jpg"));
            EXPECT_LE(message.size(), 240u);
            EXPECT_EQ(reports.back().at("orderid"), id);
        } else {
            // A pickup order fails just the same but sends no report.
            EXPECT_EQ(reports.size(), reportsBefore);
        }
        EXPECT_TRUE(pickup.posts("confirmjob").empty());
        onLoop([&] {
            EXPECT_EQ(appState->remotePrintStatus(), RemotePrintStatus::error);
            ASSERT_TRUE(appState->remotePrintLastJob());
            EXPECT_EQ(appState->remotePrintLastJob()->outcome.kind(), RemotePrintJobSummary::Outcome::Kind::failed);
        });
    }
    // Each order's first image was downloaded before its second failed; it stays.
    EXPECT_EQ(names(datedFolder()).size(), 2u);
    // The refused second images leave no temp file beside the saved ones.
    EXPECT_TRUE(noHiddenEntries(datedFolder()));
}

TEST_F(RemoteOrderProcessingTest, AStoredErrorIsRedactedAndCut) {
    auto& remote = makeWorkingService();
    // The address holds the station code and 300 more characters, so the resulting message needs
    // both masking and cutting.
    const std::string path = "/" + std::string(testing::kStationCode) + "/" + std::string(300, 'x') + ".jpg";
    pickup.offer(order("ORD-9", RemotePrintRoute::vendor,
                       {item("P9", "A", serve(path, FakeReply::text(500, "down")))}));
    EXPECT_FALSE(remote.pollNow());
    const auto reports = pickup.posts("errorjob");
    ASSERT_EQ(reports.size(), 1u);
    // Counted in code points, not bytes, so a character of several bytes counts once.
    EXPECT_EQ(unicode::toCodePoints(reports[0].at("message")).size(), 240u);
    const auto stored = onLoop([&] { return appState->remotePrintLastError(); });
    ASSERT_TRUE(stored);
    // State and report carry the same text, so the masking below is proved for both.
    EXPECT_EQ(*stored, reports[0].at("message"));
    EXPECT_EQ(stored->find(testing::kStationCode), std::string::npos);
    EXPECT_NE(stored->find("MNPQ"), std::string::npos);  // masked, its last four shown
    expectNoCodeInLog();
}

TEST_F(RemoteOrderProcessingTest, ImagePathsOutsideTheImagesFolderCopyNothing) {
    testing::writeBytes(home.path() / "secret.jpg", "outside");
    fs::create_directories(images);
    // The link's own path lies inside the images folder and only its target lies outside, so
    // comparing the path's text alone would not refuse it.
    fs::create_symlink(home.path() / "secret.jpg", images / "link.jpg");
    testing::writeJpeg(images / "inside" / "ok.jpg", 8, 8);
    struct Case {
        const char* path;
        bool copied;
    };
    const Case cases[] = {
        {"../../etc/hosts", false}, {"/etc/hosts", false}, {"link.jpg", false}, {"", false}, {"inside/ok.jpg", true},
    };
    auto& remote = makeWorkingService();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto print = item(std::string("P-") + c.path, "C", std::nullopt);
        print.imagePath = c.path;
        // Goes past pollNow(), because the fake must see no request at all in this test, not even
        // a poll.
        remote.processJob(order(std::string("ORD-") + c.path, std::nullopt, {print}));
    }
    // An address that is not http(s) is no address: nothing is fetched, the path is used.
    auto local = item("P-file", "C", "file:///etc/hosts");
    remote.processJob(order("ORD-file", std::nullopt, {local}));

    const auto placed = names(fulfillment);
    // A refused path does not cost the job: five cases and the file address give six folders, of
    // which just one has an Images folder.
    ASSERT_EQ(placed.size(), std::size(cases) + 1);
    int withImages = 0;
    for (const auto& name : placed) {
        if (!fs::exists(fulfillment / name / "Images")) continue;
        ++withImages;
        EXPECT_TRUE(fs::is_regular_file(fulfillment / name / "Images" / mirroredImagePath(images, "inside/ok.jpg")));
    }
    EXPECT_EQ(withImages, 1);
    EXPECT_TRUE(pickup.server().requests().empty());
    EXPECT_EQ(names(datedFolder()), std::vector<std::string>{});
}

TEST_F(RemoteOrderProcessingTest, OrderIdsStageInsideTheFulfilmentFolderAndFoldersArriveWholeAcrossDevices) {
    // The move as it goes between file systems: copied in whole under a hidden name, then the
    // source removed.
    std::vector<std::pair<fs::path, fs::path>> moves;
    auto with = work();
    with.move = [&](const fs::path& from, const fs::path& to) {
        moves.emplace_back(from, to);
        // On a failed copy the error goes back and the source stays where it is; it is removed
        // only once the whole copy is in place.
        if (auto error = copyIntoPlace(from, to, Placement::keepExisting)) return error;
        std::error_code error;
        fs::remove_all(from, error);
        return error;
    };
    auto& remote = makeWorkingService(with);
    for (const char* id : {"../../x", "a/b", ".."}) {
        SCOPED_TRACE(id);
        // Starts the list over for each order, so that the fixed positions used below hold.
        moves.clear();
        remote.processJob(order(id, RemotePrintRoute::ship,
                                {item(std::string(id) + "1", "A", serveImage("/i1.jpg", imageOfSize(52000))),
                                 item(std::string(id) + "2", "B", serveImage("/i2.jpg", imageOfSize(52000)))}));
        ASSERT_EQ(moves.size(), 4u);  // two downloads, two jobs
        for (const auto& [from, to] : std::vector(moves.begin() + 2, moves.end())) {
            // A job moves out of a staging folder that lies directly in the fulfilment folder, so
            // the latter is its grandparent. An id such as "../../x" used unchanged in the staging
            // path would lead elsewhere.
            EXPECT_EQ(from.parent_path().parent_path(), fulfillment);
            EXPECT_TRUE(from.parent_path().filename().string().starts_with(".zema-staging-"));
            EXPECT_EQ(to.parent_path(), fulfillment);
            EXPECT_TRUE(fs::is_regular_file(to / "job.xml"));
        }
    }
    // Three orders of two prints each; a leftover staging folder would raise the count.
    EXPECT_EQ(names(fulfillment).size(), 6u);
    EXPECT_TRUE(noHiddenEntries(fulfillment));
    EXPECT_TRUE(noHiddenEntries(datedFolder()));
}

TEST_F(RemoteOrderProcessingTest, AJobNameTakenInTheFulfilmentFolderIsKept) {
    // Another writer takes the very name the job was built under, just before it moves.
    auto with = work();
    bool taken = false;
    with.move = [&](const fs::path& from, const fs::path& to) {
        // The item has no address, so no download is moved and the first move is that of the job
        // itself.
        if (!std::exchange(taken, true)) {
            fs::create_directories(to);
            testing::writeBytes(to / "job.xml", "kiosk job");
        }
        return moveIntoPlace(from, to);
    };
    auto& remote = makeWorkingService(with);
    auto print = item("P1", "C", std::nullopt);
    remote.processJob(order("ORD-1", std::nullopt, {print}));
    const auto placed = names(fulfillment);
    ASSERT_EQ(placed.size(), 2u);
    // Position 0 relies on the newly chosen job name sorting after the taken one.
    EXPECT_EQ(readFile(fulfillment / placed[0] / "job.xml"), "kiosk job");
    EXPECT_NE(readFile(fulfillment / placed[1] / "job.xml")->find("<printid>P1</printid>"), std::string::npos);
    EXPECT_EQ(query("SELECT job_id FROM print_jobs;"), "P1");
}

TEST_F(RemoteOrderProcessingTest, APrintIdAnotherOrderHoldsGetsNoOrphanRow) {
    auto& remote = makeWorkingService();
    // Puts P1 into the database under another order, so that the order under test meets a print id
    // already in use.
    database->recordRemoteJob(order("OTHER", std::nullopt, {}), item("P1", "X", std::nullopt), "x.jpg");
    remote.processJob(order("ORD-1", std::nullopt, {item("P1", "C", std::nullopt)}));
    EXPECT_EQ(log.count("ERROR DATABASE recordRemoteJob step: UNIQUE constraint failed"), 1) << log.text();
    EXPECT_EQ(query("SELECT order_id FROM print_jobs;"), "OTHER");
    // The item row is left out along with the refused job row; otherwise it would attach to the
    // other order's P1.
    EXPECT_EQ(query("SELECT job_id, image_path FROM job_items;"), "P1|x.jpg");
    EXPECT_EQ(names(fulfillment).size(), 1u);  // the folder is printed; only its row is refused
}

TEST_F(RemoteOrderProcessingTest, WithoutADatabaseEveryCallBuildsTheOrderAgain) {
    auto with = work();
    // Print ids from earlier calls are known only through the database; without one, just the
    // repeats within a single order are noticed.
    with.database = nullptr;
    auto& remote = makeWorkingService(with);
    const auto job = order("ORD-1", std::nullopt, {item("P1", "C", std::nullopt), item("P1", "C", std::nullopt)});
    remote.processJob(job);
    remote.processJob(job);
    // Each call builds one folder and skips one of the two equal items, so two calls give two
    // folders and two log lines.
    EXPECT_EQ(names(fulfillment).size(), 2u);  // the duplicate within the order is skipped each time
    EXPECT_EQ(log.count("REMOTE PRINT: job ORD-1 \u2014 skipping 1 already-processed item(s)"), 2);
}

TEST_F(RemoteOrderProcessingTest, WithoutAFulfilmentPathJobsGoToPending) {
    set(settings_catalogue::onlineFulfillmentPath.key, "");
    auto& remote = makeWorkingService();
    remote.processJob(order("ORD-1", std::nullopt, {item("P1", "C", std::nullopt)}));
    // The fallback folder lies under the base path that the fixture sets, outside the fulfilment
    // folder.
    EXPECT_EQ(names(base / "Jobs" / "Pending").size(), 1u);
    EXPECT_EQ(log.count("REMOTE PRINT: no fulfillment path set, using Jobs/Pending"), 1);
}

}  // namespace
}  // namespace mevo
