/*
 * Checks the JSON form of the status and trigger replies in both directions. toJson writes a reply
 * and wire::read builds it again, throwing ReadError when a required field is missing or has the
 * wrong type.
 */
#include <gtest/gtest.h>

#include "models/RemotePrintReplies.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

// The keys must be missing altogether, not present with null.
TEST(RemotePrintRepliesTest, StatusReplyLeavesAbsentOptionalsOut) {
    RemotePrintStatusResponse reply{false, "idle", 0, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(reply.toJson(), json({{"enabled", false}, {"status", "idle"}, {"jobsProcessed", 0}}));
}

TEST(RemotePrintRepliesTest, StatusReplyWithEveryFieldRoundTrips) {
    RemotePrintStatusResponse::LastJob lastJob{"ORD-7", "Pickup + Vendor", "Harbor", std::nullopt, 3, "Failed"};
    RemotePrintStatusResponse reply{true, "error", 4, "2025-06-01T14:03:07Z", "Request failed", lastJob};
    const auto written = reply.toJson();
    // The fourth field of lastJob is absent, so the nested object leaves its key out as well, just
    // as the outer reply does.
    EXPECT_EQ(written["lastJob"], json({{"orderId", "ORD-7"},
                                        {"delivery", "Pickup + Vendor"},
                                        {"account", "Harbor"},
                                        {"items", 3},
                                        {"outcome", "Failed"}}));
    EXPECT_EQ(written["lastPollTime"], "2025-06-01T14:03:07Z");
    EXPECT_EQ(wire::read<RemotePrintStatusResponse>(written), reply);
}

TEST(RemotePrintRepliesTest, ReadingIsStrict) {
    // Null is accepted for an optional field and reads as absent, although the writer never
    // produces it.
    const json good = {{"enabled", true}, {"status", "idle"}, {"jobsProcessed", 2}, {"lastError", nullptr}};
    EXPECT_EQ(wire::read<RemotePrintStatusResponse>(good).lastError, std::nullopt);
    // The cases are a number for a flag, a missing status, a fraction for a count, and a lastJob
    // with only its order id. An optional object may be left out, but once present it must be
    // complete.
    for (const auto& bad : {json({{"enabled", 1}, {"status", "idle"}, {"jobsProcessed", 2}}),
                            json({{"enabled", true}, {"jobsProcessed", 2}}),
                            json({{"enabled", true}, {"status", "idle"}, {"jobsProcessed", 2.5}}),
                            json({{"enabled", true}, {"status", "idle"}, {"jobsProcessed", 2}, {"lastJob", {{"orderId", "1"}}}})}) {
        EXPECT_THROW(wire::read<RemotePrintStatusResponse>(bad), wire::ReadError) << bad.dump();
    }
}

TEST(RemotePrintRepliesTest, TriggerReplyRoundTrips) {
    const RemotePrintTriggerResponse reply{false, "Reset failed"};
    EXPECT_EQ(reply.toJson(), json({{"success", false}, {"message", "Reset failed"}}));
    EXPECT_EQ(wire::read<RemotePrintTriggerResponse>(reply.toJson()), reply);
    // Both fields of the trigger reply are required, so a success without a message is refused.
    EXPECT_THROW(wire::read<RemotePrintTriggerResponse>(json({{"success", true}})), wire::ReadError);
}

}  // namespace
}  // namespace mevo
