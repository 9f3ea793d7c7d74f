/*
 * Turns receipt data into styled text lines in print order, without drawing anything. An amount
 * row is a padded name, a space and a price, so the prices line up only in a monospaced font.
 */
#include "services/receipts/ReceiptLayout.h"

#include "models/PricingRecord.h"
#include "platform/Unicode.h"

namespace mevo {
namespace {

constexpr std::size_t kLabelWidth = 25;
const std::string kRule(35, '-');

// Left-justified in a field of kLabelWidth characters; a longer text stays whole.
std::string padded(const std::string& text) {
    // Composing first makes an "e" with a combining accent count as one column. A name of 8 code
    // points then gets 17 spaces.
    std::string normalized = unicode::toNfc(text);
    const auto length = unicode::toCodePoints(normalized).size();
    if (length < kLabelWidth) normalized.append(kLabelWidth - length, ' ');
    return normalized;
}

}  // namespace

std::vector<ReceiptLine> layoutReceipt(const ReceiptData& receipt) {
    std::vector<ReceiptLine> lines;
    // At most eleven lines surround the items, so the vector does not regrow.
    lines.reserve(receipt.items.size() + 12);
    const auto body = [&lines](std::string text) { lines.push_back({std::move(text), ReceiptStyle::body}); };
    if (!receipt.locationName.empty()) lines.push_back({receipt.locationName, ReceiptStyle::heading});
    body("Order: " + receipt.orderId);
    body("Date: " + receipt.date);
    if (!receipt.code.empty()) body("Code: " + receipt.code);
    body(kRule);
    for (const auto& item : receipt.items) body(padded(item.name) + " " + item.price);
    body(kRule);
    // The minus is written here, so the discount is held as a positive amount.
    if (receipt.discount > 0) body(padded("Discount") + " -" + pricing::moneyText(receipt.discount));
    if (receipt.tax > 0) body(padded("Tax") + " " + pricing::moneyText(receipt.tax));
    lines.push_back({padded("TOTAL") + " " + pricing::moneyText(receipt.total), ReceiptStyle::heading});
    if (!receipt.footer.empty()) {
        body("");
        body(receipt.footer);
    }
    return lines;
}

}  // namespace mevo
