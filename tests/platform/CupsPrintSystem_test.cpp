#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/print/CupsPrintSystem.h"
#include "support/ProgramProcess.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

// A scheduler address where nothing listens, in each form the layer reads.
std::vector<std::string> deadServers(std::uint16_t port) {
    const auto text = std::to_string(port);
    return {"127.0.0.1:" + text, "[::1]:" + text, "localhost:" + text};
}

TEST(CupsPrintSystemTest, AnUnreachableSchedulerOffersNothingAndRefusesWithItsReason) {
    const auto closed = testing::closedLoopbackPort();
    testing::TempHome home;
    const auto file = home.path() / "page.txt";
    std::ofstream(file) << "page\n";
    for (const auto& server : deadServers(closed.port())) {
        SCOPED_TRACE(server);
        const CupsPrintSystem cups(server);
        EXPECT_TRUE(cups.printerNames().empty());
        EXPECT_EQ(cups.defaultMedia(""), std::nullopt);
        EXPECT_EQ(cups.defaultMedia("Receipt-1"), std::nullopt);
        for (const std::string printer : {"", "Receipt-1"}) {
            try {
                cups.submitFile(printer, file, "page", {{"fit-to-page", "true"}});
                ADD_FAILURE() << "a dead scheduler took a job";
            } catch (const PrintError& error) {
                EXPECT_FALSE(std::string(error.what()).empty());
            }
        }
    }
}

}  // namespace
}  // namespace mevo
