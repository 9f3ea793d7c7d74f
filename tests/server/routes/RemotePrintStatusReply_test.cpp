/*
 * Checks the reply that remotePrintStatusResponse builds from the app state and the settings, with
 * no server involved. The enabled flag comes from the settings; the status, last job, last error,
 * job count and last poll time come from the state. A test sets these directly, calls the
 * function, and looks at the returned struct or at its JSON form.
 */
#include <gtest/gtest.h>

#include "server/routes/RemotePrintStatusReply.h"
#include "state/AppSettings.h"
#include "state/AppState.h"
#include "support/ManualClock.h"
#include "support/ScopedTimeZone.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

class RemotePrintStatusReplyTest : public ::testing::Test {
protected:
    // The order matters: the settings are opened from the home's paths and the clock, and the
    // state takes the clock, so those two come first.
    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths(), clock);
    AppState state{clock};
};

TEST_F(RemotePrintStatusReplyTest, BeforeAnyPollHasOnlyTheRequiredKeys) {
    state.setRemotePrintStatus(RemotePrintStatus::polling);
    const auto written = remotePrintStatusResponse(state, *settings).toJson();
    // Compared as a whole, so the optional keys have to be left out, not written as null, even
    // when a status has been set.
    EXPECT_EQ(written, json({{"enabled", false}, {"jobsProcessed", 0}, {"status", "polling"}}));
}

TEST_F(RemotePrintStatusReplyTest, EnabledFollowsTheSetting) {
    struct Case {
        std::optional<json> stored;
        bool enabled;
    };
    // The setting is read loosely: the text "YES" and the number 1 count as on, 0 as off, and a
    // removed key as off.
    const Case cases[] = {{std::nullopt, false}, {true, true}, {false, false}, {"YES", true}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        if (c.stored) {
            ASSERT_EQ(settings->set("remotePrintEnabled", *c.stored), std::nullopt);
        } else {
            // The same settings serve all the cases, so unset has to be made by removing the key.
            settings->remove("remotePrintEnabled");
        }
        EXPECT_EQ(remotePrintStatusResponse(state, *settings).enabled, c.enabled) << (c.stored ? c.stored->dump() : "unset");
    }
}

TEST_F(RemotePrintStatusReplyTest, FailedJobShowsFailedWithoutItsMessage) {
    RemotePrintJobSummary summary;
    summary.orderId = "ORD-9";
    summary.account = "Harbor";
    // An empty location is kept in the reply as "", not dropped like a value that was never set.
    summary.location = "";
    summary.routes = {RemotePrintRoute::pickup, RemotePrintRoute::vendor};
    summary.itemCount = 3;
    // The message carries a code that must not reach the reply. The job's outcome is cut down to
    // "Failed", and the last check searches the whole JSON text for 1234, so a leak under any key
    // would show.
    summary.outcome = RemotePrintJobSummary::Outcome::failed("station code 1234 refused");
    state.setRemotePrintLastJob(summary);
    state.setRemotePrintStatus(RemotePrintStatus::error);
    state.setRemotePrintLastError("Request failed");
    state.setRemotePrintJobsProcessed(5);

    const auto reply = remotePrintStatusResponse(state, *settings);
    EXPECT_EQ(reply.status, "error");
    EXPECT_EQ(reply.jobsProcessed, 5);
    EXPECT_EQ(reply.lastError, "Request failed");
    const auto written = reply.toJson();
    EXPECT_EQ(written["lastJob"], json({{"orderId", "ORD-9"},
                                        {"delivery", "Pickup + Vendor"},
                                        {"account", "Harbor"},
                                        {"location", ""},
                                        {"items", 3},
                                        {"outcome", "Failed"}}));
    EXPECT_EQ(written.dump().find("1234"), std::string::npos);
}

TEST_F(RemotePrintStatusReplyTest, OutcomeTexts) {
    using O = RemotePrintJobSummary::Outcome;
    // Each summary replaces the last one in the state, so one fixture serves both outcomes.
    for (const auto& [outcome, text] : {std::pair{O::printing(), "Printing"}, std::pair{O::printed(), "Printed"}}) {
        RemotePrintJobSummary summary;
        summary.outcome = outcome;
        state.setRemotePrintLastJob(summary);
        EXPECT_EQ(remotePrintStatusResponse(state, *settings).lastJob->outcome, text);
    }
}

TEST_F(RemotePrintStatusReplyTest, LastPollTimeIsUtcWhateverTheZone) {
    // 1748786587 seconds is 14:03:07 UTC on 1 June 2025. The extra 900 ms must be cut off, since
    // rounding would give 14:03:08.
    const auto instant = Clock::TimePoint(std::chrono::seconds(1748786587)) + std::chrono::milliseconds(900);
    state.setRemotePrintLastPoll(instant);
    for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Kolkata"}) {
        // A formatter using local time would give 07:03:07 in Los Angeles and 19:33:07 in Kolkata,
        // so equal text in all three zones shows that UTC is used.
        testing::ScopedTimeZone pinned(zone);
        EXPECT_EQ(remotePrintStatusResponse(state, *settings).lastPollTime, "2025-06-01T14:03:07Z") << zone;
    }
}

}  // namespace
}  // namespace mevo
