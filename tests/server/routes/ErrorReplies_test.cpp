#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "server/routes/ErrorReplies.h"
#include "services/jobs/JobError.h"
#include "support/LogCapture.h"

namespace mevo::routes {
namespace {

std::string errorText(const HTTPResponse& response) { return nlohmann::json::parse(response.body.value()).at("error"); }

// A file-system failure is told by its cause: the server's own paths never reach a kiosk,
// and the whole text goes to the log.
TEST(ErrorRepliesTest, FileSystemFailuresAreToldWithoutServerPaths) {
    testing::LogCapture log;
    const std::filesystem::path where = "/srv/zema/Jobs/Pending/ORD-1/ABC_1.jpg";
    struct Case {
        std::errc cause;
        const char* text;
    };
    const Case cases[] = {
        {std::errc::no_space_on_device, "No space left on device"},
        {std::errc::permission_denied, "Permission denied"},
        {std::errc::io_error, "Input/output error"},
    };
    for (const auto& c : cases) {
        const auto reply = errorReply(std::make_exception_ptr(
            std::filesystem::filesystem_error("cannot copy file", where, where, std::make_error_code(c.cause))));
        EXPECT_EQ(reply.statusCode, 500);
        EXPECT_EQ(errorText(reply), c.text);
    }
    EXPECT_TRUE(log.waitFor("ERROR REQUEST file system: filesystem error: cannot copy file", 3));
    EXPECT_NE(log.text().find(where.string()), std::string::npos);

    // The job service's own texts name the file, never its folder.
    const auto job = errorReply(std::make_exception_ptr(fileError("Cannot copy", where, std::make_error_code(std::errc::no_space_on_device))));
    EXPECT_EQ(errorText(job), "Cannot copy ABC_1.jpg: No space left on device");
}

}  // namespace
}  // namespace mevo::routes
