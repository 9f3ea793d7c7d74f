#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/JobHistoryRecords.h"
#include "models/RemotePrintRoute.h"

namespace mevo {

// One web order as the remote prints pane and its detail sheet show it: the job rows of one
// order id, or a single row that has none. Every value below is worked out from the rows
// when asked; groups are small, so nothing is cached.
struct RemoteOrderGroup {
    using Items = std::map<std::string, JobItemRecord>;

    // The order id, or "job:" + the job id for a row without one.
    std::string id;
    // The first sorted row's order id; absent for a "job:" group whose row has none.
    std::optional<std::string> orderId;
    // Sorted by job id (plain string order).
    std::vector<JobRecord> rows;
    // The first item of every job of the load, by job id: one map shared by all its groups.
    std::shared_ptr<const Items> items;

    // The row's first job item; null when it has none.
    const JobItemRecord* itemFor(const JobRecord& row) const;

    // The greatest createdAt (the stored form sorts by time); "" without rows.
    std::string latestCreatedAt() const;
    std::int64_t printCount() const { return static_cast<std::int64_t>(rows.size()); }
    // Codes in row order, empty ones and repeats dropped, joined with ", "; "—" when none.
    std::string codesText() const;
    // The items' PLU codes by the same rule.
    std::string productsText() const;
    // Every recognised route of the rows once, in the routes' declared order.
    std::vector<RemotePrintRoute> routes() const;
    // The first non-empty value of a row field in row order.
    std::optional<std::string> table() const;
    std::optional<std::string> account() const;
    std::optional<std::string> location() const;
    std::optional<std::string> customerName() const;
    std::optional<std::string> customerPhone() const;
    std::optional<std::string> customerEmail() const;
    std::optional<std::string> shipAddress() const;
    // Account and location, those present, joined with " · "; "" when neither.
    std::string accountLocationText() const;
    // The rows' common status, or "mixed".
    std::string status() const;
    // The first non-empty image path among the rows' items; "" when none.
    std::string firstImagePath() const;
    // The order id to hand the services: "" when absent.
    std::string orderIdOrEmpty() const { return orderId.value_or(std::string()); }
    // Whether the group names an order the pickup service and the database know by id.
    bool hasOrderId() const { return orderId && !orderId->empty(); }
    std::vector<std::string> jobIds() const;
};

// The non-empty texts in first-seen order, without repeats.
std::vector<std::string> distinctNonEmpty(const std::vector<std::string>& texts);

// Rows as read (newest first) into orders: keyed by order id, or "job:" + job id for a row
// without one; keys in first-seen order, so the order holding the newest row comes first.
std::vector<RemoteOrderGroup> groupOrders(const std::vector<JobRecord>& rows, RemoteOrderGroup::Items items);

// "1 print", "0 prints", "3 prints".
std::string printCountText(std::int64_t count);

}  // namespace mevo
