/*
 * Checks that diagnostics passes do not overlap, by counting the probes that reach a fake internet
 * server. That server holds its reply on a gate, so the first pass stays open while more refreshes
 * are asked for; opening the gate lets the pass finish and fill the service rows, which are read
 * on the controller's loop.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/housekeeping/NetworkProbe.h"
#include "state/AppState.h"
#include "support/Eventually.h"
#include "support/FakeHttpServer.h"
#include "support/RunningController.h"

namespace mevo {
namespace {

using testing::eventually;
using testing::RunningController;

std::optional<std::string> rowLabel(RunningController& running, const std::string& id) {
    return running.onLoop([&](AppController& controller) {
        const auto* row = controller.services().appState->serviceStatus(id);
        return row ? row->lastActivityLabel : std::nullopt;
    });
}

// The first pass runs when the services start; a refresh asked for while a pass still waits
// on the internet probe starts none of its own, and the next one after it does.
TEST(AppControllerDiagnosticsTest, ARefreshReachesTheRowsAndNeverOverlapsTheLastOne) {
    testing::FakeHttpServer internet;
    const auto held = std::make_shared<testing::ReplyGate>();
    internet.respond("HEAD", "/probe", [held](const http::HTTPRequest&) {
        auto reply = testing::FakeReply::text(200, "");
        reply.heldUntil = held;
        return reply;
    });
    RunningController running(nlohmann::json{{"internetProbeURL", internet.url("/probe")}});
    // Without a link no probe arrives and the wait for one below would fail, so the gate is opened
    // and just the other row is checked.
    if (!readLinkState().connected) {
        held->release();
        EXPECT_TRUE(eventually([&] { return rowLabel(running, "rendex").has_value(); }));
        GTEST_SKIP() << "no network link on this machine: nothing is probed";
    }
    // The first pass is now inside its probe, which is what makes the next two refreshes overlap
    // it.
    ASSERT_TRUE(internet.waitForRequests(1));
    running.onLoop([](AppController& controller) {
        controller.refreshDiagnostics();
        controller.refreshDiagnostics();
    });
    held->release();
    EXPECT_TRUE(eventually([&] {
        const auto label = rowLabel(running, "network");
        return label && label->ends_with("Internet OK");
    }));
    EXPECT_TRUE(rowLabel(running, "rendex").has_value());

    running.onLoop([](AppController& controller) { controller.refreshDiagnostics(); });
    ASSERT_TRUE(internet.waitForRequests(2));
    // One probe from launch and one from the last refresh; a pass started by an overlapping
    // refresh would add a third.
    EXPECT_EQ(internet.requests().size(), 2u);
}

}  // namespace
}  // namespace mevo
