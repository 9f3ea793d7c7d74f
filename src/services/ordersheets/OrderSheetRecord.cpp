// OrderSheetService: the sheet record of an order's rows, and the order id as a file name.
#include <set>

#include "models/RemotePrintRoute.h"
#include "platform/Unicode.h"
#include "services/ordersheets/OrderSheetService.h"

namespace mevo {
namespace {

// Counted in code points, not bytes; the byte limit below can end the id sooner.
constexpr std::size_t kSafeIdCharacters = 100;
// Keeps "ORDERSHEET_<id>_XXXX.jpg" within the file systems' 255-byte names in any script.
constexpr std::size_t kSafeIdBytes = 200;

// The first non-empty value among the rows, as stored.
std::optional<std::string> firstPresent(const std::vector<JobRecord>& rows,
                                        std::optional<std::string> JobRecord::*field) {
    // Each call searches the rows afresh for its own field, so a sheet can take its account from
    // the first row and its table from a later one.
    for (const auto& row : rows) {
        if (const auto& value = row.*field; value && !value->empty()) return value;
    }
    return std::nullopt;
}

}  // namespace

OrderSheetService::OrderSheet OrderSheetService::orderSheetFromJobs(const std::string& orderId,
                                                                    const std::vector<JobRecord>& rows,
                                                                    const std::map<std::string, JobItemRecord>& items,
                                                                    bool customerDetails) {
    OrderSheet sheet;
    sheet.orderId = orderId;
    std::set<RemotePrintRoute::Value> routes;
    for (const auto& row : rows) {
        OrderSheet::Item item;
        item.code = row.code;
        // A row without an item record still gets its place on the sheet, with an empty PLU and no
        // image path.
        const auto found = items.find(row.jobId);
        if (found != items.end()) {
            item.pluCode = found->second.pluCode;
            item.imagePath = found->second.imagePath;
        }
        if (const auto route = row.route()) {
            item.route = std::string(route->rawValue());
            routes.insert(*route);
        }
        sheet.items.push_back(std::move(item));
    }
    // The set drops repeats, so three "ship" rows and one "pickup" row give two routes, in the
    // set's order rather than the rows'.
    std::vector<RemotePrintRoute> ordered(routes.begin(), routes.end());
    sheet.routeSummary = remotePrintRouteLabels(ordered);
    if (!rows.empty()) sheet.dateText = rows.front().createdAt;
    sheet.account = firstPresent(rows, &JobRecord::remoteAccount);
    sheet.location = firstPresent(rows, &JobRecord::remoteLocation);
    sheet.table = firstPresent(rows, &JobRecord::remoteTable);
    // When this is off the four fields stay unset and the renderer leaves their lines out. The
    // table is not covered by the switch.
    if (customerDetails) {
        sheet.shipAddress = firstPresent(rows, &JobRecord::remoteShipAddress);
        sheet.customerName = firstPresent(rows, &JobRecord::remoteCustomerName);
        sheet.customerPhone = firstPresent(rows, &JobRecord::remoteCustomerPhone);
        sheet.customerEmail = firstPresent(rows, &JobRecord::remoteCustomerEmail);
    }
    return sheet;
}

// Puts "_" for each code point that is not a letter, mark or number: "A-12/7" becomes "A_12_7".
// Different ids can therefore come out alike.
std::string OrderSheetService::safeSheetId(const std::string& orderId) {
    std::string out;
    std::size_t characters = 0;
    for (const char32_t point : unicode::toCodePoints(orderId)) {
        if (characters == kSafeIdCharacters) break;
        const std::string piece = unicode::isLetterMarkOrNumber(point) ? unicode::fromCodePoints({&point, 1}) : "_";
        // Tested before appending, so a character is never cut in half. Of three-byte letters 66
        // fit (198 bytes), as the 67th would make 201. At the limit the whole file name takes 11 +
        // 200 + 9 = 220 bytes.
        if (out.size() + piece.size() > kSafeIdBytes) break;
        out += piece;
        ++characters;
    }
    return out;
}

}  // namespace mevo
