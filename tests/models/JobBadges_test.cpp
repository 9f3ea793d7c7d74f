/*
 * Checks which colour and opacity a job's badges get for its status, source and route, and which
 * symbol goes with each route. Status and source arrive as free text and need a fallback, while
 * the route is already a typed value.
 */
#include <gtest/gtest.h>

#include "models/JobBadges.h"

namespace mevo {
namespace {

// Letter case matters: "Completed" is not "completed" and gets the neutral look given to unknown
// statuses. An unknown source, "Remote" included, gets the same look as "local".
TEST(JobBadgesTest, StatusAndSourceAreComparedExactly) {
    const std::pair<const char*, BadgeLook> statuses[] = {
        {"created", {TextTone::green, 0.2}},    {"processed", {TextTone::blue, 0.2}},
        {"completed", {TextTone::blue, 0.2}},   {"error", {TextTone::red, 0.2}},
        {"Completed", {TextTone::secondary, 0.2}}, {"mixed", {TextTone::secondary, 0.2}},
        {"", {TextTone::secondary, 0.2}},
    };
    for (const auto& [status, look] : statuses) EXPECT_EQ(statusBadgeLook(status), look) << status;

    const std::pair<const char*, BadgeLook> sources[] = {
        {"remote", {TextTone::purple, 0.2}}, {"local", {TextTone::blue, 0.15}},
        {"Remote", {TextTone::blue, 0.15}},  {"", {TextTone::blue, 0.15}},
    };
    for (const auto& [source, look] : sources) EXPECT_EQ(sourceBadgeLook(source), look) << source;
}

// The three routes share one opacity, 0.18, so colour and symbol alone tell them apart.
TEST(JobBadgesTest, EachRouteHasItsColourAndSymbol) {
    EXPECT_EQ(routeBadgeLook(RemotePrintRoute::pickup), (BadgeLook{TextTone::blue, 0.18}));
    EXPECT_EQ(routeBadgeLook(RemotePrintRoute::ship), (BadgeLook{TextTone::orange, 0.18}));
    EXPECT_EQ(routeBadgeLook(RemotePrintRoute::vendor), (BadgeLook{TextTone::purple, 0.18}));
    EXPECT_EQ(routeSymbol(RemotePrintRoute::pickup), "storefront");
    EXPECT_EQ(routeSymbol(RemotePrintRoute::ship), "shippingbox");
    EXPECT_EQ(routeSymbol(RemotePrintRoute::vendor), "building.2");
}

}  // namespace
}  // namespace mevo
