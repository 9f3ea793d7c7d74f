/*
 * Runs createOrder and checks how an order breaks down into jobs: each item becomes a job with its
 * own folder, written in the order of the items and reported through a callback. The order takes
 * its id first and the jobs take the following ones, while its database row and log line appear
 * only if every item succeeds. A failing item therefore leaves the earlier jobs in place without
 * an order. Image ids are looked up in the fixture's imageIndex, so SetUp registers each photo it
 * writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "services/database/DatabaseService.h"
#include "services/jobs/JobFixture.h"
#include "services/jobs/JobFolderLayout.h"
#include "support/LogCapture.h"
#include "support/SqliteTool.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::writeText;

class JobServiceOrdersTest : public testing::JobFixture {
protected:
    void SetUp() override {
        for (int i = 1; i <= 3; ++i) {
            const std::string name = "ABC123_000" + std::to_string(i) + ".jpg";
            testing::writeJpeg(images / "2024-06-01" / name, 64, 48);
            // Items name a photo only by id. An id without an entry here, such as img-missing,
            // counts as unknown.
            imageIndex["img-" + std::to_string(i)] = "2024-06-01/" + name;
        }
        writeText(folders.templates / "4x6.xml", "<template/>");
    }

    static OrderItem item(const std::string& packageId, const std::string& imageId) {
        OrderItem line;
        line.packageId = packageId;
        line.imageId = imageId;
        line.templatePath = "4x6.xml";
        line.logoEnabled = true;
        return line;
    }

    // The amounts agree with each other: subtotal 30 less discount 5 plus tax 2.5 gives the total
    // 27.5. P1 appears twice, so items with the same package must still become separate jobs.
    OrderRequest threeItems() const {
        OrderRequest order;
        order.code = "ABC123";
        order.kioskId = "K2";
        order.items = {item("P1", "img-1"), item("P2", "img-2"), item("P1", "img-3")};
        order.orderInfo = OrderInfo{30, 5, 2.5, 27.5, std::string("SUMMER"), "card"};
        return order;
    }

    std::shared_ptr<DatabaseService> openDatabase() { return std::make_shared<DatabaseService>(home.paths()); }
    std::string query(const std::string& sql) { return testing::sqliteQuery(home.paths().databaseFile(), sql); }

    // Notes the jobs the order tells of, in the order it tells.
    JobService::JobWritten noteWritten() {
        // The callback keeps a pointer to the fixture and adds to written, so it is valid only
        // during the test, and a test that places several orders must clear the list in between.
        return [this](const JobResponse& job) { written.push_back(job.jobId); };
    }
    static std::vector<std::string> jobIds(const OrderResponse& response) {
        std::vector<std::string> ids;
        for (const auto& job : response.jobs) ids.push_back(job.jobId);
        return ids;
    }

    std::vector<std::string> written;
};

TEST_F(JobServiceOrdersTest, OneJobPerItemUnderOneOrderId) {
    auto service = makeService(openDatabase());
    testing::LogCapture log;
    const OrderResponse response = service->createOrder(threeItems(), noteWritten());

    EXPECT_TRUE(response.success);
    EXPECT_EQ(response.orderId, "ORD-2024-06-01_14-03-27.512");
    ASSERT_EQ(response.jobs.size(), 3u);
    const std::vector<std::string> packages = {"P1", "P2", "P1"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The order id has already taken .512, so the jobs run from .513 to .515: for i = 0 the
        // last digit is 3 + 0.
        EXPECT_EQ(response.jobs[i].jobId, "2024-06-01_14-03-27.51" + std::to_string(3 + i));
        EXPECT_EQ(response.jobs[i].packageId, packages[i]);
        const auto folder = folders.jobsPending / (response.jobs[i].jobId + ".zemajob");
        const std::string image = mirroredImagePath(images, "2024-06-01/ABC123_000" + std::to_string(i + 1) + ".jpg");
        EXPECT_TRUE(fs::is_regular_file(folder / "Images" / image));
        EXPECT_TRUE(fs::is_regular_file(folder / "Templates" / "4x6.xml"));
        EXPECT_NE(readText(folder / "job.xml").find("<image1>" + image + "</image1>"), std::string::npos);
    }
    // The callback must tell of each job once, in the same order as the reply.
    EXPECT_EQ(written, jobIds(response));
    EXPECT_EQ(query("SELECT order_id, code, kiosk_id, source, item_count, subtotal, discount, tax, total, promo_code, "
                    "payment_method FROM orders"),
              "ORD-2024-06-01_14-03-27.512|ABC123|K2|local|3|30.0|5.0|2.5|27.5|SUMMER|card\n");
    // All three jobs carry the order's id once the order is complete; compare the failing order,
    // where the finished job has none.
    EXPECT_EQ(query("SELECT COUNT(*) FROM print_jobs WHERE order_id = 'ORD-2024-06-01_14-03-27.512'"), "3\n");
    EXPECT_EQ(log.count("ORDER CREATED ORD-2024-06-01_14-03-27.512 with 3 items"), 1);
}

// Without order info the amounts are stored as 0.0, the promo code as NULL and the payment method
// as empty text. Without a kiosk id the row says Unknown. An order without items still succeeds
// and stores its row with a count of 0.
TEST_F(JobServiceOrdersTest, OrderEdgeCases) {
    const struct {
        const char* what;
        bool withInfo;
        bool withKiosk;
        int items;
        std::string orderRow;  // after the order id
    } cases[] = {
        {"no order info", false, true, 1, "ABC123|K2|local|1|0.0|0.0|0.0|0.0||1|"},
        {"no kiosk id", true, false, 1, "ABC123|Unknown|local|1|30.0|5.0|2.5|27.5|SUMMER|0|card"},
        {"no items", true, true, 0, "ABC123|K2|local|0|30.0|5.0|2.5|27.5|SUMMER|0|card"},
    };
    for (const auto& c : cases) {
        // The query below has no WHERE clause, so each case needs a database without the previous
        // order's row.
        fs::remove(home.paths().databaseFile());
        auto service = makeService(openDatabase());
        written.clear();
        auto order = threeItems();
        if (!c.withInfo) order.orderInfo.reset();
        if (!c.withKiosk) order.kioskId.reset();
        // Shrinking keeps the leading items: 1 leaves only the img-1 line, 0 leaves none.
        order.items.resize(static_cast<std::size_t>(c.items));
        testing::LogCapture log;
        const OrderResponse response = service->createOrder(order, noteWritten());
        EXPECT_EQ(response.jobs.size(), static_cast<std::size_t>(c.items)) << c.what;
        EXPECT_EQ(query("SELECT code, kiosk_id, source, item_count, subtotal, discount, tax, total, "
                        "COALESCE(promo_code, ''), promo_code IS NULL, payment_method FROM orders"),
                  c.orderRow + "\n")
            << c.what;
        EXPECT_EQ(written, jobIds(response)) << c.what;
        EXPECT_EQ(log.count("ORDER CREATED " + response.orderId + " with " + std::to_string(c.items) + " items"), 1)
            << c.what;
    }
}

// The second of three items fails. The first job keeps its folder and row, the third is never
// started, and the exception reaches the caller, who knows of the first job only through the
// callback.
TEST_F(JobServiceOrdersTest, FailingItemEndsTheOrderAndKeepsEarlierJobs) {
    writeText(images / "2024-06-01" / "ABC123_0002.jpg", "no picture");
    auto order = threeItems();
    // Without an edit the text file would just be copied as it is; the edit forces it to be read
    // as an image, which fails.
    order.items[1].edits.exposure = 1;
    auto service = makeService(openDatabase());
    testing::LogCapture log;
    EXPECT_THROW(service->createOrder(order, noteWritten()), std::exception);
    // The job's order id is still NULL, which shows that jobs are tied to the order only after all
    // items are written.
    EXPECT_EQ(query("SELECT job_id, order_id IS NULL FROM print_jobs"), "2024-06-01_14-03-27.513|1\n");
    EXPECT_TRUE(fs::exists(folders.jobsPending / "2024-06-01_14-03-27.513.zemajob" / "job.xml"));
    EXPECT_EQ(query("SELECT COUNT(*) FROM orders"), "0\n");
    EXPECT_EQ(written, std::vector<std::string>{"2024-06-01_14-03-27.513"}) << "the job left behind is told of";
    EXPECT_EQ(log.count("ORDER CREATED"), 0);
    EXPECT_EQ(log.count("ABC123_0003"), 0) << "later items are not tried";
}

// An unknown image id is logged as an error but does not fail the order. The job is written with
// empty image fields and without an Images folder. The callback is left out here, as it is
// optional.
TEST_F(JobServiceOrdersTest, UnknownImageIsWrittenWithoutItsPhoto) {
    auto order = threeItems();
    order.items = {item("P1", "img-missing")};
    auto service = makeService(openDatabase());
    testing::LogCapture log;
    const OrderResponse response = service->createOrder(order);
    ASSERT_EQ(response.jobs.size(), 1u);
    const auto folder = folders.jobsPending / (response.jobs[0].jobId + ".zemajob");
    EXPECT_FALSE(fs::exists(folder / "Images"));
    // No path at all: the renderer is pointed at nothing, not at the images folder.
    const std::string document = readText(folder / "job.xml");
    EXPECT_NE(document.find("<image1></image1>"), std::string::npos) << document;
    EXPECT_NE(document.find("<allimages>\n    </allimages>"), std::string::npos) << document;
    EXPECT_EQ(log.count("ERROR JOB order image img-missing not found"), 1);
    EXPECT_EQ(query("SELECT image_path FROM job_items"), "\n");
}

TEST_F(JobServiceOrdersTest, TwentyItemsGetDistinctJobs) {
    auto order = threeItems();
    order.items.clear();
    // The photo ids repeat in a cycle of three: i = 0, 1, 2, 3 gives img-1, img-2, img-3 and img-1
    // again.
    for (int i = 0; i < 20; ++i) order.items.push_back(item("P" + std::to_string(i), "img-" + std::to_string(1 + i % 3)));
    auto service = makeService();
    const OrderResponse first = service->createOrder(order);
    const OrderResponse second = service->createOrder(order);
    EXPECT_NE(first.orderId, second.orderId);
    std::set<std::string> ids;
    for (const auto* response : {&first, &second}) {
        for (const auto& job : response->jobs) {
            ids.insert(job.jobId);
            EXPECT_TRUE(fs::exists(folders.jobsPending / (job.jobId + ".zemajob") / "job.xml"));
        }
    }
    // Two orders of 20 items need 40 different ids; one shared within or between the orders would
    // make the set smaller.
    EXPECT_EQ(ids.size(), 40u);
}

}  // namespace
}  // namespace mevo
