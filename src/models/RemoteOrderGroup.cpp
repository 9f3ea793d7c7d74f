/*
 * Splits job rows into orders and works out what is shown for each order from its rows.
 * groupOrders builds the groups, sorts the rows of each by job id and hands them all the same item
 * map. The members then read rows in that order, so a "first" value comes from the lowest job id,
 * not from the newest row. Values that belong to the item rather than the row are reached through
 * itemFor.
 */
#include "models/RemoteOrderGroup.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace mevo {
namespace {

constexpr std::string_view kDash = "\u2014";

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string out;
    for (const auto& text : texts) {
        // The test is on the output, not on the position, so an empty text in the middle would
        // leave two separators in a row. Both callers pass only non-empty texts.
        if (!out.empty()) out += separator;
        out += text;
    }
    return out;
}

std::string listOrDash(const std::vector<std::string>& texts) {
    const auto kept = distinctNonEmpty(texts);
    return kept.empty() ? std::string(kDash) : joined(kept, ", ");
}

// `field` is a pointer to an optional string member of JobRecord, so one loop serves all the
// single-value accessors below.
template <typename Field>
std::optional<std::string> firstNonEmpty(const std::vector<JobRecord>& rows, Field field) {
    for (const auto& row : rows) {
        const std::optional<std::string>& value = row.*field;
        // An optional that holds "" is passed over like an absent one, so a later row can still
        // supply the value.
        if (value && !value->empty()) return value;
    }
    return std::nullopt;
}

}  // namespace

// The result points into the shared map, not into the row, so it is valid only while something
// still holds `items`.
const JobItemRecord* RemoteOrderGroup::itemFor(const JobRecord& row) const {
    if (!items) return nullptr;
    const auto found = items->find(row.jobId);
    return found == items->end() ? nullptr : &found->second;
}

std::string RemoteOrderGroup::latestCreatedAt() const {
    std::string latest;
    for (const auto& row : rows) latest = std::max(latest, row.createdAt);
    return latest;
}

std::string RemoteOrderGroup::codesText() const {
    std::vector<std::string> codes;
    for (const auto& row : rows) codes.push_back(row.code);
    return listOrDash(codes);
}

std::string RemoteOrderGroup::productsText() const {
    std::vector<std::string> products;
    for (const auto& row : rows) {
        const auto* item = itemFor(row);
        // A row without an item adds an empty text, which listOrDash drops again, so it leaves no
        // gap in the list.
        products.push_back(item ? item->pluCode : std::string());
    }
    return listOrDash(products);
}

std::vector<RemotePrintRoute> RemoteOrderGroup::routes() const {
    std::vector<RemotePrintRoute> found;
    // Walking the declared routes instead of the rows settles order and repeats at once: rows with
    // ship, pickup and ship give pickup, ship.
    for (const auto route : RemotePrintRoute::allCases()) {
        const bool used = std::any_of(rows.begin(), rows.end(), [route](const JobRecord& row) { return row.route() == route; });
        if (used) found.push_back(route);
    }
    return found;
}

std::optional<std::string> RemoteOrderGroup::table() const { return firstNonEmpty(rows, &JobRecord::remoteTable); }
std::optional<std::string> RemoteOrderGroup::account() const { return firstNonEmpty(rows, &JobRecord::remoteAccount); }
std::optional<std::string> RemoteOrderGroup::location() const { return firstNonEmpty(rows, &JobRecord::remoteLocation); }
std::optional<std::string> RemoteOrderGroup::customerName() const {
    return firstNonEmpty(rows, &JobRecord::remoteCustomerName);
}
std::optional<std::string> RemoteOrderGroup::customerPhone() const {
    return firstNonEmpty(rows, &JobRecord::remoteCustomerPhone);
}
std::optional<std::string> RemoteOrderGroup::customerEmail() const {
    return firstNonEmpty(rows, &JobRecord::remoteCustomerEmail);
}
std::optional<std::string> RemoteOrderGroup::shipAddress() const {
    return firstNonEmpty(rows, &JobRecord::remoteShipAddress);
}

std::string RemoteOrderGroup::accountLocationText() const {
    std::vector<std::string> parts;
    // account() returns its own copy, so the string can be moved out without touching the rows.
    if (auto value = account()) parts.push_back(std::move(*value));
    if (auto value = location()) parts.push_back(std::move(*value));
    return joined(parts, " \u00b7 ");
}

std::string RemoteOrderGroup::status() const {
    // front() must not be called on an empty vector, so a group without rows leaves here with "".
    if (rows.empty()) return {};
    const auto differs = [&](const JobRecord& row) { return row.status != rows.front().status; };
    return std::any_of(rows.begin(), rows.end(), differs) ? std::string("mixed") : rows.front().status;
}

std::string RemoteOrderGroup::firstImagePath() const {
    for (const auto& row : rows) {
        if (const auto* item = itemFor(row); item && !item->imagePath.empty()) return item->imagePath;
    }
    return {};
}

std::vector<std::string> RemoteOrderGroup::jobIds() const {
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.jobId);
    return ids;
}

std::vector<std::string> distinctNonEmpty(const std::vector<std::string>& texts) {
    std::vector<std::string> kept;
    std::unordered_set<std::string> seen;
    for (const auto& text : texts) {
        // insert reports true only the first time a text is seen, so "B", "", "A", "B" gives "B",
        // "A".
        if (!text.empty() && seen.insert(text).second) kept.push_back(text);
    }
    return kept;
}

std::vector<RemoteOrderGroup> groupOrders(const std::vector<JobRecord>& rows, RemoteOrderGroup::Items items) {
    // The map is moved in once and shared as const, so each group costs a pointer and not a copy
    // of the items.
    const auto shared = std::make_shared<const RemoteOrderGroup::Items>(std::move(items));
    std::vector<RemoteOrderGroup> groups;
    std::unordered_map<std::string, std::size_t> indexOfKey;
    for (const auto& row : rows) {
        // An empty order id counts as none. The prefix keeps a row with job id "7" and no order
        // apart from an order whose id is "7".
        const std::string key = row.orderId && !row.orderId->empty() ? *row.orderId : "job:" + row.jobId;
        // groups.size() is the index the next group will get. An existing key keeps its old index,
        // so slot->second is right in both cases once the push below has run. An index also
        // survives the vector growing, which a pointer to a group would not.
        auto [slot, added] = indexOfKey.try_emplace(key, groups.size());
        if (added) groups.push_back(RemoteOrderGroup{.id = key, .orderId = {}, .rows = {}, .items = shared});
        groups[slot->second].rows.push_back(row);
    }
    for (auto& group : groups) {
        // Only the rows inside a group are reordered; the groups keep their first-seen order. The
        // comparison is by text, so job id "10" sorts before "9".
        std::stable_sort(group.rows.begin(), group.rows.end(),
                         [](const JobRecord& a, const JobRecord& b) { return a.jobId < b.jobId; });
        // This must follow the sort, which decides the front row. Each group received a row when
        // it was created, so front() exists. A "job:" group may get an empty string here, which
        // hasOrderId treats as no id.
        group.orderId = group.rows.front().orderId;
    }
    return groups;
}

std::string printCountText(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " print" : " prints");
}

}  // namespace mevo
