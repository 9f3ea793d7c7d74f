/*
 * Checks how job rows are gathered into order groups and what a group reports about its rows.
 * groupOrders takes the rows as read plus a map of items keyed by job id; rows sharing an order id
 * form one group, and the group's accessors then derive their values from its sorted rows. Values
 * that are empty are passed over in favour of a later row's.
 */
#include <gtest/gtest.h>

#include "models/RemoteOrderGroup.h"

namespace mevo {
namespace remote_order_group_test {

// Fills in a processed remote job, so a test sets only the fields it is about. Rows made without a
// time share the same createdAt.
JobRecord row(std::string jobId, std::optional<std::string> orderId, std::string createdAt = "2026-03-01 10:00:00") {
    JobRecord record;
    record.jobId = std::move(jobId);
    record.orderId = std::move(orderId);
    record.createdAt = std::move(createdAt);
    record.status = "processed";
    record.source = "remote";
    return record;
}

TEST(RemoteOrderGroupTest, GroupsByOrderNewestFirstAndSortsRowsByJobId) {
    // As read: newest row first.
    std::vector<JobRecord> rows = {row("J3", std::nullopt, "2026-03-01 10:00:03"), row("J2", "O1", "2026-03-01 10:00:02"),
                                   row("J4", "", "2026-03-01 10:00:01"), row("J1", "O1", "2026-03-01 10:00:05"),
                                   row("J0", "O2", "2026-03-01 09:00:00")};
    // Groups stand in the order in which their first row is met. O1 comes second because J2 is the
    // second row, even though its other row, J1, has the latest time of all. J3 without an order
    // id and J4 with an empty one are not merged: each gets its own group, named "job:" plus the
    // job id.
    const auto groups = groupOrders(rows, {});
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].id, "job:J3");
    EXPECT_EQ(groups[0].orderId, std::nullopt);
    EXPECT_EQ(groups[1].id, "O1");
    EXPECT_EQ(groups[1].orderId, "O1");
    ASSERT_EQ(groups[1].rows.size(), 2u);
    EXPECT_EQ(groups[1].rows[0].jobId, "J1");
    EXPECT_EQ(groups[1].rows[1].jobId, "J2");
    EXPECT_EQ(groups[1].latestCreatedAt(), "2026-03-01 10:00:05");
    EXPECT_EQ(groups[2].id, "job:J4");
    EXPECT_FALSE(groups[2].hasOrderId());
    EXPECT_EQ(groups[2].orderIdOrEmpty(), "");
    EXPECT_EQ(groups[3].id, "O2");
    // One map for the whole load.
    EXPECT_EQ(groups[0].items, groups[3].items);
}

TEST(RemoteOrderGroupTest, DerivedValuesFollowRowOrder) {
    auto first = row("J1", "O1");
    auto second = row("J2", "O1");
    auto third = row("J3", "O1");
    first.code = "";
    second.code = "AB12";
    third.code = "AB12";
    // Routes are trimmed and matched without regard to case, so " Ship " counts as ship, while
    // "boat" is unknown and adds nothing. The result lists pickup before ship although J1 has
    // ship: routes come in their fixed case order, not in row order.
    first.remoteRoute = " Ship ";
    second.remoteRoute = "pickup";
    third.remoteRoute = "boat";
    second.remoteTable = "T4";
    first.remoteAccount = "";
    second.remoteAccount = "Harbour";
    third.remoteLocation = "Pier 3";
    first.remoteCustomerName = "";
    second.remoteCustomerName = "Ann";
    third.remoteCustomerPhone = "555";
    third.status = "error";
    RemoteOrderGroup::Items items;
    items["J1"].pluCode = "4X6";
    items["J2"].pluCode = "";
    items["J2"].imagePath = "2026/a.jpg";
    items["J3"].pluCode = "4X6";
    // The rows are passed in reverse so that the results can only be right if the group sorts them
    // by job id first.
    const auto groups = groupOrders({third, second, first}, items);
    ASSERT_EQ(groups.size(), 1u);
    const auto& group = groups[0];
    EXPECT_EQ(group.printCount(), 3);
    EXPECT_EQ(group.codesText(), "AB12");
    EXPECT_EQ(group.productsText(), "4X6");
    EXPECT_EQ(group.routes(), (std::vector<RemotePrintRoute>{RemotePrintRoute::pickup, RemotePrintRoute::ship}));
    EXPECT_EQ(group.table(), "T4");
    EXPECT_EQ(group.accountLocationText(), "Harbour \u00b7 Pier 3");
    EXPECT_EQ(group.customerName(), "Ann");
    EXPECT_EQ(group.customerPhone(), "555");
    EXPECT_EQ(group.customerEmail(), std::nullopt);
    // Two rows are processed and one is in error; differing statuses collapse to "mixed", while
    // equal ones are reported as they are.
    EXPECT_EQ(group.status(), "mixed");
    EXPECT_EQ(group.firstImagePath(), "2026/a.jpg");
    EXPECT_EQ(group.jobIds(), (std::vector<std::string>{"J1", "J2", "J3"}));
}

// Texts meant for display fall back to a dash, but the account line becomes an empty string and
// the table an absent value. With no entry for the job in the items map, itemFor gives a null
// pointer, so callers must test it.
TEST(RemoteOrderGroupTest, EmptyValuesReadAsDashOrAbsent) {
    const auto groups = groupOrders({row("J1", "O1"), row("J2", "O1")}, {});
    const auto& group = groups.at(0);
    EXPECT_EQ(group.codesText(), "\u2014");
    EXPECT_EQ(group.productsText(), "\u2014");
    EXPECT_TRUE(group.routes().empty());
    EXPECT_EQ(group.accountLocationText(), "");
    EXPECT_EQ(group.table(), std::nullopt);
    EXPECT_EQ(group.status(), "processed");
    EXPECT_EQ(group.firstImagePath(), "");
    EXPECT_EQ(group.itemFor(group.rows[0]), nullptr);
}

// Only the empty string is dropped. A single space is kept, since nothing is trimmed here.
TEST(RemoteOrderGroupTest, DistinctNonEmptyKeepsFirstSeenOrder) {
    EXPECT_EQ(distinctNonEmpty({"b", "", "a", "b", " ", "a"}), (std::vector<std::string>{"b", "a", " "}));
    EXPECT_EQ(printCountText(1), "1 print");
    EXPECT_EQ(printCountText(0), "0 prints");
    EXPECT_EQ(printCountText(3), "3 prints");
}

}  // namespace remote_order_group_test
}  // namespace mevo
