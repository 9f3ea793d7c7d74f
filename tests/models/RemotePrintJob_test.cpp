/*
 * Checks how a job's routes are worked out from its items and its delivery method, and how a job
 * becomes a summary. It also fixes what counts as equal for summaries, outcomes and sign-in
 * results. An item's own route comes first, then the order's delivery method, then pickup; flags
 * and labels are derived from the resulting list.
 */
#include <gtest/gtest.h>

#include "models/RemotePrintAuthResult.h"
#include "models/RemotePrintJob.h"
#include "models/RemotePrintJobSummary.h"

namespace mevo {
namespace {

using R = RemotePrintRoute;

// Makes one item per entry, with print ids p1, p2 and so on. An entry of nullopt stands for an
// item without a route of its own.
RemotePrintJob jobWithItemRoutes(std::vector<std::optional<RemotePrintRoute>> itemRoutes,
                                 std::optional<RemotePrintRoute> deliveryMethod) {
    RemotePrintJob job;
    job.orderId = "ORD-1";
    job.deliveryMethod = deliveryMethod;
    int n = 0;
    for (const auto& route : itemRoutes) {
        RemotePrintItem item;
        item.printId = "p" + std::to_string(++n);
        item.route = route;
        job.items.push_back(item);
    }
    return job;
}

TEST(RemotePrintJobTest, RoutesFlagAndLabels) {
    struct Case {
        const char* name;
        std::vector<std::optional<RemotePrintRoute>> itemRoutes;
        std::optional<RemotePrintRoute> deliveryMethod;
        std::vector<RemotePrintRoute> routes;
        const char* pickupFlag;
        bool nonPickup;
        const char* labels;
    };
    // In the first case the items give vendor, pickup by default, and ship; the result is put in
    // the fixed order pickup, ship, vendor. Duplicates collapse, so two ship items give one route.
    // A job without items uses the delivery method alone. The pickup flag and hasNonPickupRoute
    // are not opposites: a job with both pickup and ship has "1" and true.
    const Case cases[] = {
        {"mixed items, no delivery method", {R::vendor, std::nullopt, R::ship}, std::nullopt,
         {R::pickup, R::ship, R::vendor}, "1", true, "Pickup + Ship to home + Vendor"},
        {"two ship items", {R::ship, R::ship}, std::nullopt, {R::ship}, "0", true, "Ship to home"},
        {"items fall back to the order's route", {std::nullopt, std::nullopt}, R::vendor, {R::vendor}, "0", true, "Vendor"},
        {"an item's route wins over the order's", {R::pickup, std::nullopt}, R::ship, {R::pickup, R::ship}, "1", true,
         "Pickup + Ship to home"},
        {"no items, order route", {}, R::vendor, {R::vendor}, "0", true, "Vendor"},
        {"no items, no route", {}, std::nullopt, {R::pickup}, "1", false, "Pickup"},
        {"pickup only", {R::pickup, std::nullopt}, std::nullopt, {R::pickup}, "1", false, "Pickup"},
    };
    for (const auto& c : cases) {
        const auto job = jobWithItemRoutes(c.itemRoutes, c.deliveryMethod);
        EXPECT_EQ(job.routes(), c.routes) << c.name;
        EXPECT_EQ(job.pickupFlag(), c.pickupFlag) << c.name;
        EXPECT_EQ(job.hasNonPickupRoute(), c.nonPickup) << c.name;
        EXPECT_EQ(job.routeLabels(), c.labels) << c.name;
    }
}

TEST(RemotePrintJobSummaryTest, AccountLocationLine) {
    struct Case {
        std::optional<std::string> account;
        std::optional<std::string> location;
        std::optional<std::string> expected;
    };
    // An empty string counts the same as an absent value, so the separator appears only between
    // two non-empty names. With neither name the line is absent rather than empty.
    const Case cases[] = {
        {"Harbor", "Main", "Harbor \u00b7 Main"},
        {"Acme", "Main", "Acme \u00b7 Main"},
        {"", "Main", "Main"},
        {"Acme", std::nullopt, "Acme"},
        {std::nullopt, "", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases) {
        RemotePrintJobSummary summary;
        summary.account = c.account;
        summary.location = c.location;
        EXPECT_EQ(summary.accountLocationLine(), c.expected)
            << c.account.value_or("(none)") << " / " << c.location.value_or("(none)");
    }
}

TEST(RemotePrintJobSummaryTest, MadeFromAJobKeepsItsRoutesAndCount) {
    // The second item has no route and the job has no delivery method, so it falls back to pickup.
    // The summary must therefore hold two routes.
    auto job = jobWithItemRoutes({R::ship, std::nullopt}, std::nullopt);
    job.account = "Harbor";
    job.location = "Main";
    const auto summary = RemotePrintJobSummary::printingFrom(job);
    EXPECT_EQ(summary.orderId, "ORD-1");
    EXPECT_EQ(summary.routes, (std::vector<RemotePrintRoute>{R::pickup, R::ship}));
    EXPECT_EQ(summary.itemCount, 2);
    EXPECT_EQ(summary.outcome, RemotePrintJobSummary::Outcome::printing());
    EXPECT_EQ(summary.routeLabels(), "Pickup + Ship to home");
    EXPECT_EQ(summary.accountLocationLine(), "Harbor \u00b7 Main");
}

TEST(RemotePrintJobSummaryTest, OutcomeEqualityIncludesTheMessage) {
    using O = RemotePrintJobSummary::Outcome;
    EXPECT_EQ(O::failed("timeout"), O::failed("timeout"));
    EXPECT_NE(O::failed("timeout"), O::failed("refused"));
    // A failure with an empty message is still a failure: the kind of outcome is compared as well
    // as the text.
    EXPECT_NE(O::failed(""), O::printing());
    EXPECT_NE(O::printing(), O::printed());

    RemotePrintJobSummary a;
    a.orderId = "1";
    // b is copied before the outcomes are set, so the two summaries differ in nothing but the
    // failure message.
    auto b = a;
    a.outcome = O::failed("one");
    b.outcome = O::failed("two");
    EXPECT_NE(a, b);
}

// Covers the three ways two results can relate: same case and payload, same case with another
// payload, and different cases.
TEST(RemotePrintAuthResultTest, EqualityComparesCaseAndPayload) {
    using A = RemotePrintAuthResult;
    const A signedIn{A::SignedIn{"Acme", "Main"}};
    EXPECT_EQ(signedIn, (A{A::SignedIn{"Acme", "Main"}}));
    EXPECT_NE(signedIn, (A{A::SignedIn{"Acme", "Side"}}));
    EXPECT_NE((A{A::ServerError{500}}), (A{A::ServerError{502}}));
    EXPECT_NE((A{A::NotRecognised{}}), (A{A::InvalidResponse{}}));
}

}  // namespace
}  // namespace mevo
