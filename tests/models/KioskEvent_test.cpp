/*
 * Checks how a kiosk event is read from JSON and written back. Only eventType and kioskId are
 * required; the other fields are optional and stay out of the output when unset. A table feeds
 * bodies to fromJson and either inspects the resulting event or expects wire::ReadError, and a
 * second test covers numbers that JSON cannot hold.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/KioskEvent.h"
#include "models/WireRecord.h"

namespace mevo {
namespace {

using nlohmann::json;

TEST(KioskEventTest, DecodingTable) {
    struct Case {
        const char* name;
        json body;
        std::function<void(const KioskEvent&)> check;  // empty: the body must fail
    };
    const Case cases[] = {
        {"only the two required keys", {{"eventType", "search"}, {"kioskId", "K1"}},
         [](const KioskEvent& e) {
             KioskEvent expected;
             expected.eventType = "search";
             expected.kioskId = "K1";
             EXPECT_EQ(e, expected);
             // Two keys means the unset optionals are left out rather than written as null.
             EXPECT_EQ(e.toJson().size(), 2u);
         }},
        {"without kioskId", {{"eventType", "search"}}, {}},
        {"null value is absent", {{"eventType", "x"}, {"kioskId", "K"}, {"value", nullptr}},
         [](const KioskEvent& e) { EXPECT_EQ(e.value, std::nullopt); }},
        {"unknown key ignored", {{"eventType", "x"}, {"kioskId", "K"}, {"extra", {1, 2}}},
         [](const KioskEvent& e) { EXPECT_FALSE(e.toJson().contains("extra")); }},
        {"integer value reads as a double", {{"eventType", "x"}, {"kioskId", "K"}, {"value", 3}},
         [](const KioskEvent& e) { EXPECT_EQ(e.value, 3.0); }},
        {"tap position as text", {{"eventType", "button_tap"}, {"kioskId", "K"}, {"tapX", "0.5"}}, {}},
        {"eventType as a number", {{"eventType", 1}, {"kioskId", "K"}}, {}},
        {"everything", {{"eventType", "button_tap"}, {"kioskId", "K"}, {"sessionId", "S"}, {"code", "C"},
                        {"imageId", "I"}, {"packageId", "P"}, {"pluCode", "PLU"}, {"detail", "home:Start"},
                        {"value", 1.5}, {"tapX", 0.25}, {"tapY", 0.75}},
         [](const KioskEvent& e) {
             EXPECT_EQ(e.detail, std::optional<std::string>("home:Start"));
             EXPECT_EQ(e.tapY, 0.75);
             EXPECT_EQ(KioskEvent::fromJson(e.toJson()), e);
             // The body sets 11 fields, so this count fails if one of them is dropped or an extra
             // key appears.
             EXPECT_EQ(e.toJson().size(), 11u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty std::function tests as false, so a row ending in {} takes the failure branch
        // instead of being called.
        if (c.check) {
            c.check(KioskEvent::fromJson(c.body));
        } else {
            EXPECT_THROW(KioskEvent::fromJson(c.body), wire::ReadError);
        }
    }
}

TEST(KioskEventTest, ANonFiniteNumberFailsEncoding) {
    // Covers NaN and both infinities, since a check for one of them would not catch the others.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        KioskEvent event;
        event.eventType = "screen_exit";
        event.kioskId = "K";
        event.value = bad;
        EXPECT_THROW(event.toJson(), wire::EncodeError);
        // Clears the first bad number, so the second throw can come only from tapX.
        event.value.reset();
        event.tapX = bad;
        EXPECT_THROW(event.toJson(), wire::EncodeError);
    }
}

}  // namespace
}  // namespace mevo
