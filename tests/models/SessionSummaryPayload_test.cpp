/*
 * Pins down the JSON form of a session summary in both directions: which bodies fromJson takes,
 * which it refuses with wire::ReadError, and when toJson throws wire::EncodeError. The cases share
 * no state, since each starts from a new summary() body, alters it where needed and decodes it.
 * Checks go back through toJson where the question is whether a key is written at all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/SessionSummaryPayload.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

// Gives a full valid body in which emailCapture is absent. The round trip compares against all of
// it, so a key added here must also be written by toJson. The extra brace layer around screenFlow,
// packages and taps makes each an array holding one object; without it nlohmann would build a bare
// object.
json summary() {
    return {{"sessionId", "S1"},
            {"kioskId", "K1"},
            {"code", "ABC"},
            {"startedAt", "2024-06-01T10:00:00Z"},
            {"endedAt", "2024-06-01T10:05:00Z"},
            {"outcome", "checkout_complete"},
            {"screenFlow", {{{"screen", "home"}, {"enteredAt", "t0"}, {"dwellMs", 1200}}}},
            {"featureUsage",
             {{"backgroundRemovalUsed", true}, {"backgroundToggleCount", 2}, {"overlayUsed", false},
              {"templateSwitchCount", 1}, {"nudgeShown", true}, {"nudgeAccepted", false}}},
            {"packages", {{{"pluCode", "PLU1"}, {"name", "Print"}, {"quantity", 2}, {"unitPrice", 9.5},
                           {"imageFilenames", {"a.jpg"}}}}},
            {"taps", {{{"screen", "home"}, {"label", "Start"}, {"x", 0.5}, {"y", 0.25}, {"count", 3}}}},
            {"totalSpend", 19.0},
            {"imageCount", 12},
            {"imagesViewed", 5}};
}

TEST(SessionSummaryPayloadTest, DecodingTable) {
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        std::function<void(const SessionSummaryPayload&)> check;  // empty: the body must fail
    };
    const Case cases[] = {
        {"as written round trips", [](json&) {},
         [](const SessionSummaryPayload& s) { EXPECT_EQ(s.toJson(), summary()); }},
        {"no emailCapture", [](json&) {},
         [](const SessionSummaryPayload& s) {
             EXPECT_EQ(s.emailCapture, std::nullopt);
             // Checked besides nullopt because an absent value must leave its key out of the
             // output, not write it as null.
             EXPECT_FALSE(s.toJson().contains("emailCapture"));
         }},
        {"null emailCapture", [](json& j) { j["emailCapture"] = nullptr; },
         [](const SessionSummaryPayload& s) { EXPECT_FALSE(s.toJson().contains("emailCapture")); }},
        {"emailCapture given", [](json& j) { j["emailCapture"] = {{"outcome", "skipped"}, {"emailProvided", false}}; },
         [](const SessionSummaryPayload& s) {
             // Ends this check before the dereference below if decoding left the optional empty.
             ASSERT_TRUE(s.emailCapture);
             EXPECT_EQ(s.emailCapture->outcome, "skipped");
         }},
        {"empty lists", [](json& j) { j["screenFlow"] = j["packages"] = j["taps"] = json::array(); },
         [](const SessionSummaryPayload& s) { EXPECT_TRUE(s.taps.empty()); }},
        {"package without imageFilenames", [](json& j) { j["packages"][0].erase("imageFilenames"); },
         [](const SessionSummaryPayload& s) {
             EXPECT_FALSE(s.toJson()["packages"][0].contains("imageFilenames"));
         }},
        {"screen entry without dwellMs", [](json& j) { j["screenFlow"][0].erase("dwellMs"); },
         [](const SessionSummaryPayload& s) {
             EXPECT_EQ(s.screenFlow[0].toJson(), (json{{"screen", "home"}, {"enteredAt", "t0"}}));
         }},
        {"whole-number Int written with a fraction", [](json& j) { j["imageCount"] = 12.0; },
         [](const SessionSummaryPayload& s) { EXPECT_EQ(s.imageCount, 12); }},
        {"taps left out", [](json& j) { j.erase("taps"); }, {}},
        {"package quantity 1.5", [](json& j) { j["packages"][0]["quantity"] = 1.5; }, {}},
        {"one bad tap fails the whole summary",
         [](json& j) { j["taps"].push_back({{"screen", "s"}, {"label", "l"}, {"x", "left"}, {"y", 0}, {"count", 1}}); }, {}},
        {"flag as a number", [](json& j) { j["featureUsage"]["overlayUsed"] = 1; }, {}},
        {"emailCapture without emailProvided", [](json& j) { j["emailCapture"] = {{"outcome", "done"}}; }, {}},
        {"list given as an object", [](json& j) { j["screenFlow"] = json::object(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = summary();
        c.change(body);
        if (c.check) {
            c.check(SessionSummaryPayload::fromJson(body));
        } else {
            EXPECT_THROW(SessionSummaryPayload::fromJson(body), wire::ReadError);
        }
    }
}

TEST(SessionSummaryPayloadTest, ANonFiniteNumberAnywhereFailsEncoding) {
    // NaN and both infinities, placed at the top level, in a package and in a tap, so the refusal
    // has to reach into the lists. JSON has no such numbers, and nlohmann would otherwise print
    // them as null.
    const std::function<void(SessionSummaryPayload&)> spoilers[] = {
        [](SessionSummaryPayload& s) { s.totalSpend = std::nan(""); },
        [](SessionSummaryPayload& s) { s.packages[0].unitPrice = HUGE_VAL; },
        [](SessionSummaryPayload& s) { s.taps[0].x = -HUGE_VAL; },
    };
    for (const auto& spoil : spoilers) {
        auto payload = SessionSummaryPayload::fromJson(summary());
        spoil(payload);
        EXPECT_THROW(payload.toJson(), wire::EncodeError);
    }
}

}  // namespace
}  // namespace mevo
