/*
 * Drives POST /orders against a live test server and checks what an order leaves behind: the
 * reply, the job folders on disk and the last cart the server remembers. The fixture adds to the
 * job route's fixture helpers that build an order from its items upwards and post it as JSON. Jobs
 * and orders from these helpers share one code and, by default, one kiosk, which lets a test check
 * how an order follows a job of the same kiosk. Tests that need a live session must put it in the
 * server's state before they send the order.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "models/JobRecords.h"
#include "models/OrderRecords.h"
#include "server/routes/JobRouteFixture.h"
#include "support/LogCapture.h"

namespace mevo::testing {
namespace {

namespace fs = std::filesystem;

// Matches an id such as ORD-2024-06-01_12-30-05.123. It is used with regex_match, so text before
// or after the id fails. Only the digit layout is checked, not whether the date exists.
const std::regex kOrderId(R"(ORD-\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.\d{3})");

class OrderRouteTest : public JobRouteTest {
protected:
    // Each item gets the same template whatever its package, so a "5x7" item differs from a "4x6"
    // one only in packageId. A test that needs another template overwrites templatePath on the
    // returned item.
    static OrderItem item(const std::string& packageId, const std::string& imageId) {
        OrderItem line;
        line.packageId = packageId;
        line.imageId = imageId;
        line.templatePath = "4x6.xml";
        return line;
    }

    // Subtotal and total are the same number, so a cart total compared with it cannot show which
    // of the two the route took.
    static OrderInfo info(double total, const std::string& paymentMethod = "card") {
        OrderInfo orderInfo;
        orderInfo.subtotal = total;
        orderInfo.total = total;
        orderInfo.paymentMethod = paymentMethod;
        return orderInfo;
    }

    // Leaves orderInfo unset, so the plain result stands for an order without totals; tests add
    // info() when they want one. Passing std::nullopt for the kiosk builds an order that names no
    // kiosk, which differs from leaving the argument out.
    static OrderRequest order(std::vector<OrderItem> items, std::optional<std::string> kioskId = "K1") {
        OrderRequest request;
        request.code = "ABC123";
        request.items = std::move(items);
        request.kioskId = std::move(kioskId);
        return request;
    }

    std::optional<ParsedReply> send(const OrderRequest& request) { return post("/orders", request.toJson().dump()); }

    // Uses the code and kiosk that order() uses by default, so a job sent here and an order sent
    // next belong to the same kiosk. The image id is derived from the relative path, which must be
    // that of the photo the test added.
    std::optional<ParsedReply> sendJob(const std::string& relativePath, const std::string& packageId) {
        JobRequest job;
        job.code = "ABC123";
        job.currentImage = {imageId(relativePath), relativePath};
        job.allImages = {job.currentImage};
        job.templatePath = "4x6.xml";
        job.packageId = packageId;
        job.kioskId = "K1";
        return post("/jobs", job.toJson().dump());
    }

    // The state is changed on the server's own loop, where requests cannot be reading it at the
    // same time. The lambda holds the arguments by reference and moves the items out, so it must
    // have run before this method returns.
    void setSession(const std::string& kioskId, std::vector<KioskSessionItem> items, double total) {
        server.onLoop([&] {
            KioskSession session;
            session.kioskId = kioskId;
            session.code = "ABC123";
            session.screen = "checkout";
            session.items = std::move(items);
            session.total = total;
            server.state->setKioskSessions({{kioskId, session}});
        });
    }

    // Sends the order, expects 201, and answers the cart it left.
    AppState::LastCart cartAfter(const OrderRequest& request) {
        // EXPECT is used throughout because ASSERT cannot return from a function with a result. A
        // missing reply ends early with an empty cart, and a missing cart becomes an empty one, so
        // the caller's own checks run without touching an empty optional.
        const auto reply = send(request);
        EXPECT_TRUE(reply);
        if (!reply) return {};
        EXPECT_EQ(reply->status, 201) << reply->body;
        const auto cart = lastCart();
        EXPECT_TRUE(cart);
        return cart.value_or(AppState::LastCart{});
    }
};

TEST_F(OrderRouteTest, AnOrderAfterAJobWritesEveryItemAndEndsTheKiosksBurst) {
    const std::string a = addPhoto("06-01-2024/ABC123_0001.jpg");
    const std::string b = addPhoto("06-01-2024/ABC123_0002.jpg");
    ASSERT_EQ(sendJob("06-01-2024/ABC123_0001.jpg", "4x6")->status, 201);

    // Capture starts after the single job has been answered, so the count of zero for "JOB
    // received" below speaks of the order alone.
    LogCapture log;
    // Three items over two photos and two packages: three jobs are expected, but two cart lines
    // (4x6 twice, 5x7 once) and two thumbnails.
    auto request = order({item("4x6", a), item("5x7", a), item("4x6", b)});
    request.orderInfo = info(24.5);
    const auto reply = send(request);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 201) << reply->body;
    EXPECT_EQ(reply->reason, "Created");

    const auto body = nlohmann::json::parse(reply->body);
    EXPECT_EQ(body.at("success"), true);
    EXPECT_TRUE(std::regex_match(body.at("orderId").get<std::string>(), kOrderId)) << body;
    ASSERT_EQ(body.at("jobs").size(), 3u) << body;
    std::set<std::string> ids;
    const std::vector<std::string> packages = {"4x6", "5x7", "4x6"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& entry = body.at("jobs")[i];
        // Exactly two fields are allowed, so a field added to a job entry fails here.
        EXPECT_EQ(entry.size(), 2u);
        EXPECT_EQ(entry.at("packageId"), packages[i]);
        const std::string jobId = entry.at("jobId");
        ids.insert(jobId);
        EXPECT_TRUE(fs::exists(pending() / (jobId + ".zemajob") / "job.xml")) << jobId;
    }
    // The set drops duplicates, so three entries mean that no two items were given the same job
    // id.
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(jobFolders().size(), 4u);  // the job's and the order's three
    // One line for three items: the skipped check is logged per order, not per item.
    EXPECT_EQ(log.count("ENTITLEMENT skipped \u2014 theme service unavailable"), 1);
    EXPECT_EQ(log.count("JOB received"), 0);

    const auto cart = lastCart();
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->kioskId, "K1");
    EXPECT_EQ(cart->code, "ABC123");
    EXPECT_EQ(cart->items, (std::vector<KioskSessionItem>{{"4x6", 2, 0}, {"5x7", 1, 0}}));
    EXPECT_EQ(cart->total, 24.5);
    EXPECT_EQ(cart->photos.size(), 2u);

    // The burst ended with the order: the kiosk's next job starts a cart of its own.
    ASSERT_EQ(sendJob("06-01-2024/ABC123_0002.jpg", "5x7")->status, 201);
    const auto next = lastCart();
    ASSERT_TRUE(next);
    // Had the burst gone on, the order's 4x6 line and its other photo would still be in this cart.
    EXPECT_EQ(next->items, (std::vector<KioskSessionItem>{{"5x7", 1, 0}}));
    EXPECT_EQ(next->photos.size(), 1u);
}

// Three orders go through the same server, and each must replace the cart of the one before. The
// counts expected are 6 for seven different photos, 1 for one photo used three times, and 1 when
// two of three image ids lead to no photo.
TEST_F(OrderRouteTest, ThumbnailsAreOnePerDistinctPhotoAndAtMostSix) {
    std::vector<std::string> photos;
    for (int i = 1; i <= 7; ++i) photos.push_back(addPhoto("06-01-2024/ABC123_000" + std::to_string(i) + ".jpg"));

    std::vector<OrderItem> seven;
    for (const auto& photo : photos) seven.push_back(item("4x6", photo));
    EXPECT_EQ(cartAfter(order(seven)).photos.size(), 6u);

    EXPECT_EQ(cartAfter(order({item("4x6", photos[0]), item("5x7", photos[0]), item("4x6", photos[0])})).photos.size(),
              1u);
    // An empty or unknown image id only leaves its thumbnail out.
    EXPECT_EQ(cartAfter(order({item("4x6", ""), item("4x6", "000000000000"), item("4x6", photos[1])})).photos.size(),
              1u);
}

TEST_F(OrderRouteTest, CartLinesAndTotalComeFromTheOrderOrTheLiveSession) {
    const std::string a = addPhoto("06-01-2024/ABC123_0001.jpg");

    // No orderInfo, no session: lines from the items at price 0, total 0.
    auto cart = cartAfter(order({item("4x6", a), item("4x6", a)}));
    // Two items of one package fold into a single line with quantity 2.
    EXPECT_EQ(cart.items, (std::vector<KioskSessionItem>{{"4x6", 2, 0}}));
    EXPECT_EQ(cart.total, 0);

    // A live session with lines: its lines and, without orderInfo, its total.
    setSession("K1", {{"Two prints", 2, 7.5}}, 15);
    cart = cartAfter(order({item("4x6", a)}));
    // The session's line stands in place of the item's own "4x6" line, even though the order holds
    // one item and the session says two. Its total of 15 is 2 at 7.5.
    EXPECT_EQ(cart.items, (std::vector<KioskSessionItem>{{"Two prints", 2, 7.5}}));
    EXPECT_EQ(cart.total, 15);

    // orderInfo's total wins over the session's.
    auto withInfo = order({item("4x6", a)});
    withInfo.orderInfo = info(9.25);
    // The session set above is still live with 15, so 9.25 can only come from the order.
    EXPECT_EQ(cartAfter(withInfo).total, 9.25);

    // No kiosk id: the cart is the empty kiosk's.
    cart = cartAfter(order({item("5x7", a)}, std::nullopt));
    // K1's session is still there but does not apply to an order without a kiosk, so the line is
    // built from the item again.
    EXPECT_EQ(cart.kioskId, "");
    EXPECT_EQ(cart.items, (std::vector<KioskSessionItem>{{"5x7", 1, 0}}));
}

// An empty item list is a valid order: it answers 201 with an empty array rather than a missing
// field, writes no folder and still sets a cart.
TEST_F(OrderRouteTest, AnOrderWithoutItemsIsStillRecorded) {
    const auto reply = send(order({}));
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 201) << reply->body;
    const auto body = nlohmann::json::parse(reply->body);
    EXPECT_EQ(body.at("jobs"), nlohmann::json::array());
    EXPECT_EQ(body.at("success"), true);
    EXPECT_TRUE(jobFolders().empty());
    const auto cart = lastCart();
    ASSERT_TRUE(cart);
    EXPECT_TRUE(cart->items.empty());
}

TEST_F(OrderRouteTest, AFailingItemIs500KeepsEarlierJobsAndLeavesTheCartAlone) {
    const std::string a = addPhoto("06-01-2024/ABC123_0001.jpg");
    // The second item moves a layer of a template that cannot be read.
    writeFileText(templates() / "broken.xml", "<template><layout");
    auto broken = item("4x6", a);
    broken.templatePath = "broken.xml";
    broken.layerOverrides = {{"1", LayerOffset{5, 5}}};

    const auto reply = send(order({item("4x6", a), broken, item("5x7", a)}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_FALSE(nlohmann::json::parse(reply->body).at("error").get<std::string>().empty());
    // The first item's job stays complete; the third is never written.
    int complete = 0;
    // Counts only folders that hold a job.xml, since the failing item may leave a folder without
    // one. That is also why the folder count below is an upper bound of two and not an exact
    // number.
    for (const auto& folder : jobFolders()) complete += fs::exists(pending() / folder / "job.xml") ? 1 : 0;
    EXPECT_EQ(complete, 1);
    EXPECT_LE(jobFolders().size(), 2u);
    // No earlier request in this test could have set a cart, so one found here would have come
    // from the failed order.
    EXPECT_FALSE(lastCart());
}

}  // namespace
}  // namespace mevo::testing
