/*
 * Checks what the controller does with its services as a group: rebuilding them when a folder
 * changes, and passing payment links to the payment sessions. In the rebuild tests a handle to the
 * old service is taken first, so it can be asked afterwards whether it really stopped. The search
 * tests go through HTTP, which shows that the new server uses the new services and not just that
 * the objects were swapped.
 */
#include <gtest/gtest.h>

#include "services/images/ImageService.h"
#include "services/payments/PaymentCenter.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "state/SecretStore.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/LoopbackClient.h"
#include "support/RunningController.h"
#include "support/TestImages.h"

namespace mevo {
namespace {

using testing::eventually;
using testing::RunningController;

// Succeeds when the reply is 200 and its body mentions the file name; no reply counts as not
// found, so callers can poll it.
bool searchFinds(std::uint16_t port, const std::string& code, const std::string& file) {
    const auto reply = testing::exchange(port, "GET /search?code=" + code + " HTTP/1.1\r\nHost: x\r\n\r\n");
    return reply && reply->status == 200 && reply->body.find(file) != std::string::npos;
}

// A new images folder while serving: the server goes down, the services are built anew and
// the new server searches the new folder.
TEST(AppControllerServicesTest, ReinitializingWhileServingRestartsOnTheNewFolders) {
    // A second folder tree outside the controller's own home, so BB can be found only through the
    // changed setting.
    testing::TempHome other;
    const auto newImages = other.path() / "images";
    testing::writeJpeg(newImages / "06-01-2025" / "BB_1.jpg", 8, 8);
    testing::LogCapture log;
    RunningController running({}, RunningController::slowTiming(), [](const AppPaths& paths) {
        testing::writeJpeg(paths.defaultImagesFolder() / "06-01-2025" / "AA_1.jpg", 8, 8);
    });
    // The first folder must be served before the change, otherwise the later search would not show
    // a switch.
    ASSERT_TRUE(eventually([&] { return running.isRunning() && searchFinds(running.port(), "AA", "AA_1"); }));
    const auto oldImages =
        running.onLoop([](AppController& controller) { return controller.services().images; });

    running.onLoop([&](AppController& controller) {
        // set returns a value that is true on failure, hence the negated assertion.
        ASSERT_FALSE(controller.services().settings->set("imagesFolderPath", newImages.string()));
        controller.reinitializeServices();
        EXPECT_NE(controller.services().images, oldImages);
        EXPECT_EQ(controller.services().images->imagesFolder(), newImages);
    });
    EXPECT_FALSE(oldImages->isWatching());
    const std::string started = "SERVER STARTED on port " + std::to_string(running.port());
    // The first start logged the same line, so the second occurrence is the one that follows the
    // rebuild.
    ASSERT_TRUE(log.waitFor(started, 2));
    const auto text = log.text();
    const auto stopped = text.find("SERVER STOPPED");
    const auto rebuilt = text.find("SERVICES reinitialized with updated folder paths");
    ASSERT_NE(stopped, std::string::npos);
    ASSERT_NE(rebuilt, std::string::npos);
    EXPECT_LT(stopped, rebuilt);
    // rfind takes the last start line; find would return the one from launch, which precedes the
    // stop. The required order is stop, rebuild, start.
    EXPECT_LT(rebuilt, text.rfind(started));
    EXPECT_TRUE(eventually([&] { return running.isRunning() && searchFinds(running.port(), "BB", "BB_1"); }));
}

// A listener failure with keep-alive off leaves remote polling running; replacing the
// services ends that poll loop too, not only the one a running server would stop.
TEST(AppControllerServicesTest, ReinitializingStopsTheOldPollLoopEvenWithTheServerDown) {
    // 70000 is not a valid port, so no server runs, while the poll loop starts all the same.
    RunningController running(nlohmann::json{{"remotePrintEnabled", true}, {"keepAlive", false}, {"serverPort", 70000}});
    const auto oldService = running.onLoop([](AppController& controller) { return controller.services().remotePrint; });
    ASSERT_TRUE(eventually([&] { return oldService->loopToken() != nullptr; }));
    running.onLoop([](AppController& controller) {
        EXPECT_FALSE(controller.services().appState->isRunning());
        controller.reinitializeServices();
        EXPECT_NE(controller.services().remotePrint, nullptr);
    });
    EXPECT_EQ(oldService->loopToken(), nullptr);
    // The old service must have no poll planned either, not just no loop at this moment.
    EXPECT_FALSE(oldService->nextPollAt());
}

// The payment application's answers reach the payment sessions; other links, the scheme's
// own look-alikes included, change nothing, and no line shows the token.
TEST(AppControllerServicesTest, OnlyKioskMevoLinksSettlePayments) {
    const std::string token = "00112233445566778899aabbccddeeff";
    testing::LogCapture log;
    RunningController running;
    const auto ref = running.onLoop([&](AppController& controller) {
        EXPECT_TRUE(controller.services().secrets->keychainSave(kVendrelTokenAccount, token));
        // The token is stored before any link arrives, since the links are checked against it. The
        // payment created here is the one that they name.
        return controller.services().payments->create("K1", std::nullopt, 1200, 0, "usd")->ref;
    });
    const auto status = [&] {
        return running.onLoop([&](AppController& controller) { return controller.services().payments->get(ref)->status; });
    };
    // The part after the scheme is valid in full, so for the links that carry it only the scheme
    // can be the reason to ignore them.
    const std::string query = "://payment?ref=" + ref + "&status=paid&token=" + token;
    // These are a different letter case, a web scheme, another application's scheme, and the right
    // name with no URL behind it.
    for (const auto& ignored : {"Kiosk-Mevo" + query, "http" + query, "zema-vendrel" + query, std::string("kiosk-mevo")}) {
        running.onLoop([&](AppController& controller) { controller.handleLink(ignored); });
    }
    running.onLoop([&](AppController& controller) { controller.handleLink("kiosk-mevo" + query); });
    EXPECT_TRUE(log.waitFor("PAYMENT " + ref + " \u2192 paid"));
    EXPECT_EQ(status(), "paid");
    // Five links were handled and one payment line was logged.
    EXPECT_EQ(log.count("PAYMENT "), 1) << log.text();
    EXPECT_EQ(log.text().find(token), std::string::npos);
}

}  // namespace
}  // namespace mevo
