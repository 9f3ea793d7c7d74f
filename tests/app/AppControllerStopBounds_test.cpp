// Stop, restart and folder changes run on the main loop while outside services hang: each
// call must come back while the fake still hangs (the fake is released only afterwards; the
// test's own bounded waits catch a hang). No duration is asserted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <string>

#include "models/RemotePrintJob.h"
#include "services/database/DatabaseService.h"
#include "services/ordersheets/OrderSheetService.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppState.h"
#include "state/SecretStore.h"
#include "support/Eventually.h"
#include "support/FakeIppScheduler.h"
#include "support/FakePickupService.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "support/RunningController.h"
#include "support/ScopedEnvironment.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kStationCode = "QK0123456789ABCDEFGHJKMNPQ";

// Every entry below `folder`, as paths relative to it.
std::vector<std::string> everythingUnder(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        found.push_back(fs::relative(it->path(), folder).string());
    }
    return found;
}

using testing::ScopedEnvironment;

TEST(AppControllerStopBounds, StopServerReturnsWhileATriggeredPollsDownloadHangs) {
    testing::FakePickupService pickup(kStationCode);
    testing::FakeReply stalled = testing::FakeReply::text(200, std::string(60000, 'x'), "image/jpeg");
    stalled.fault = testing::FakeReply::Fault::stallMidBody;
    stalled.stallAfterBytes = 1000;
    pickup.server().respond("GET", "/hang.jpg", [stalled](const http::HTTPRequest&) { return stalled; });
    testing::LogCapture log;
    testing::RunningController running(nlohmann::json{{"remotePrintEnabled", true},
                                                      {"remotePrintBaseURL", pickup.baseUrl()},
                                                      {"remotePrintLocationCode", kStationCode}});
    // The loop's own first poll finds nothing; the order comes for the triggered one.
    ASSERT_TRUE(pickup.server().waitForRequests(1));
    pickup.offer(testing::oneItemOrder("ORD-7", pickup.server().url("/hang.jpg")));
    testing::LoopbackClient kiosk(running.port());
    kiosk.send("POST /remoteprints/trigger HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    ASSERT_TRUE(testing::eventually([&] {
        for (const auto& request : pickup.server().requests()) {
            if (request.request.path == "/hang.jpg") return true;
        }
        return false;
    }));

    running.onLoop([](AppController& controller) { controller.stopServer(); });
    EXPECT_EQ(log.count("SERVER STOPPED"), 1);  // back on the loop while the image still hangs

    EXPECT_TRUE(log.waitFor("REMOTE PRINT: poll cancelled"));
    EXPECT_EQ(log.count("ERROR REMOTE PRINT"), 0);
    const auto [database, folders] = running.onLoop([](AppController& controller) {
        return std::pair(controller.services().database, controller.services().remotePrint->folders());
    });
    EXPECT_TRUE(database->remoteJobs("ORD-7").empty());
    EXPECT_EQ(everythingUnder(folders.fulfillment), std::vector<std::string>{});
    for (const auto& entry : everythingUnder(folders.images)) {
        EXPECT_EQ(entry.find(".zema-remote-"), std::string::npos) << entry;
    }
    EXPECT_TRUE(pickup.posts("errorjob").empty());
    EXPECT_TRUE(pickup.posts("confirmjob").empty());
}

TEST(AppControllerStopBounds, AFolderChangeReturnsWhileTheSheetsPrintSystemHangs) {
    testing::FakeIppScheduler scheduler(std::vector<testing::FakeIppScheduler::Printer>{{"Sheets", "na_index-4x6_4x6in"}});
    scheduler.holdDocuments();
    const ScopedEnvironment cups("CUPS_SERVER", scheduler.address());
    testing::LogCapture log;
    testing::RunningController running(nlohmann::json{
        {"orderSheetEnabled", true}, {"orderSheetOutput", "cups"}, {"orderSheetPrinterName", "Sheets"}});
    // Where the sheet's print file goes, and nothing else.
    testing::TempHome scratch;
    const ScopedEnvironment temp("TMPDIR", scratch.path().string());
    const auto services = running.onLoop([](AppController& controller) { return controller.services(); });
    RemotePrintJob order;
    order.orderId = "ORD-9";
    order.customerName = "Ada";
    RemotePrintItem print;
    print.printId = "P1";
    print.code = "AB12";
    print.pluCode = "4x6";
    services.database->recordRemoteJob(order, print, "03-13-2025/AB12_0001.jpg");

    auto printed = services.orderSheets->createOrderSheet("ORD-9");
    ASSERT_TRUE(scheduler.waitForHeldDocument());
    running.onLoop([](AppController& controller) { controller.reinitializeServices(); });
    EXPECT_EQ(log.count("SERVICES reinitialized with updated folder paths"), 1);
    EXPECT_NE(running.onLoop([](AppController& controller) { return controller.services().orderSheets; }),
              services.orderSheets);

    scheduler.releaseDocuments();
    ASSERT_EQ(printed.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(printed.get());  // the one in the print system's hands ends there on its own
    EXPECT_EQ(scheduler.jobs().size(), 1u);
    EXPECT_EQ(everythingUnder(scratch.path()), std::vector<std::string>{});  // its print file is gone
}

}  // namespace
}  // namespace mevo
