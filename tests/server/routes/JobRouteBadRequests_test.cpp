#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mevo::testing
