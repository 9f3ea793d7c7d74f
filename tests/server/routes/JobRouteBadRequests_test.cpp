#include <gtest/gtest.h>

#include "models/JobRecords.h"
#include "models/OrderRecords.h"
#include "server/routes/JobRouteFixture.h"
#include "support/LogCapture.h"

namespace mevo::testing {
namespace {

// What both routes answer for bodies that are missing or do not decode: nothing is logged as
// received and no job folder is written.
TEST_F(JobRouteTest, BadBodiesAreRefusedBeforeAnythingIsWritten) {
    addPhoto("06-01-2024/ABC123_0001.jpg");
    struct Case {
        std::string path;
        std::optional<std::string> body;  // none: no Content-Length at all
        int status;
        std::string error;
    };
    // The decoder's own descriptions, which kiosks have always been sent.
    const std::string missing = "The data couldn\u2019t be read because it is missing.";
    const std::string malformed = "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
    const std::vector<Case> cases = {
        {"/jobs", std::nullopt, 400, "Missing request body"},
        {"/orders", std::nullopt, 400, "Missing request body"},
        {"/jobs", "not json", 500, malformed},
        {"/orders", "not json", 500, malformed},
        {"/jobs", "", 500, malformed},
        {"/jobs", "{}", 500, missing},
        {"/orders", "{}", 500, missing},
        {"/jobs", R"({"currentImage": {"id": "a", "relativePath": "b"}, "allImages": [], "templatePath": "t",
                      "packageId": "4x6", "layerOverrides": {}})",
         500, missing},
        {"/orders", R"({"items": []})", 500, missing},
        {"/orders", R"({"code": "ABC123", "items": {"packageId": "4x6"}})", 500, malformed},
        {"/orders", R"({"code": "ABC123", "items": "4x6"})", 500, malformed},
        {"/orders", R"({"code": "ABC123", "items": [{"packageId": "4x6"}]})", 500, missing},
        {"/jobs", R"([1, 2])", 500, malformed},
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.body.value_or("<none>"));
        const auto reply = c.body ? post(c.path, *c.body) : server.send("POST " + c.path + " HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(nlohmann::json::parse(reply->body).at("error"), c.error);
    }
    EXPECT_TRUE(jobFolders().empty());
    EXPECT_EQ(log.count("JOB received"), 0);
    EXPECT_EQ(log.count("ENTITLEMENT"), 0);
    EXPECT_FALSE(lastCart());
}

// Bodies no kiosk sends but one peer could: amounts that analytics cannot add up, ids that
// would be echoed on every later reply, lists and nesting that cost gigabytes. Each is the
// route's undecodable body, and nothing is written.
TEST_F(JobRouteTest, BodiesOverTheBoundsAreRefusedBeforeAnythingIsWritten) {
    addPhoto("06-01-2024/ABC123_0001.jpg");
    // Well-formed bodies, each case changing one member.
    JobRequest jobRequest;
    jobRequest.code = "ABC123";
    jobRequest.currentImage = {"a", "06-01-2024/ABC123_0001.jpg"};
    jobRequest.allImages = {jobRequest.currentImage};
    jobRequest.templatePath = "4x6.xml";
    jobRequest.packageId = "4x6";
    jobRequest.kioskId = "K1";
    OrderItem orderItem;
    orderItem.packageId = "4x6";
    orderItem.imageId = "a";
    OrderRequest orderRequest;
    orderRequest.code = "ABC123";
    orderRequest.items = {orderItem};
    orderRequest.kioskId = "K1";
    orderRequest.orderInfo = OrderInfo{5, 0, 0, 5, std::nullopt, "card"};
    const nlohmann::json image = jobRequest.currentImage.toJson();
    const nlohmann::json item = orderItem.toJson();
    const auto order = [&](nlohmann::json change) {
        auto body = orderRequest.toJson();
        body.merge_patch(change);
        return body.dump();
    };
    const auto job = [&](nlohmann::json change) {
        auto body = jobRequest.toJson();
        body.merge_patch(change);
        return body.dump();
    };
    // Unchanged, both read: each refusal below is its one change.
    ASSERT_NO_THROW(wire::readBody<OrderRequest>(order(nlohmann::json::object())));
    ASSERT_NO_THROW(wire::readBody<JobRequest>(job(nlohmann::json::object())));
    const std::string longId(1025, 'k');
    auto longPackageItem = item;
    longPackageItem["packageId"] = longId;
    struct Case {
        std::string what, path, body;
    };
    const std::vector<Case> cases = {
        {"total 1e300", "/orders", order({{"orderInfo", {{"total", 1e300}}}})},
        {"total -2e9", "/orders", order({{"orderInfo", {{"total", -2e9}}}})},
        {"total 1.7e308", "/orders", order({{"orderInfo", {{"total", 1.7e308}}}})},
        {"total 1.7e308 again", "/orders", order({{"orderInfo", {{"total", 1.7e308}}}})},
        {"tax over 1e9", "/orders", order({{"orderInfo", {{"tax", 2e9}}}})},
        {"1,025-byte kiosk id", "/orders", order({{"kioskId", longId}})},
        {"1,025-byte package id", "/orders", order({{"items", {longPackageItem}}})},
        {"10,001 items", "/orders", order({{"items", nlohmann::json::array_t(10001, item)}})},
        {"1,025-byte kiosk id", "/jobs", job({{"kioskId", longId}})},
        {"1,025-byte code", "/jobs", job({{"code", longId}})},
        {"1,025-byte template path", "/jobs", job({{"templatePath", longId}})},
        {"10,001 images", "/jobs", job({{"allImages", nlohmann::json::array_t(10001, image)}})},
        // Unknown members are ignored, so only the depth refuses this one.
        {"65 levels", "/jobs", job({{"extra", nlohmann::json::parse(std::string(64, '[') + std::string(64, ']'))}})},
        {"16 MiB of [", "/orders", std::string(16 * 1024 * 1024, '[')},
    };
    const std::string malformed = "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.what);
        const auto reply = post(c.path, c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 500);
        EXPECT_EQ(nlohmann::json::parse(reply->body).at("error"), malformed);
    }
    EXPECT_TRUE(jobFolders().empty());
    EXPECT_EQ(log.count("JOB received"), 0);
    EXPECT_FALSE(lastCart());
    // And the server goes on answering.
    EXPECT_TRUE(server.get("/status"));
}

}  // namespace
}  // namespace mevo::testing
