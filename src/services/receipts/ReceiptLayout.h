#pragma once

#include <string>
#include <vector>

#include "models/ReceiptRecords.h"

namespace mevo {

// Both monospaced and black: body at 10 pt regular, heading at 12 pt bold.
enum class ReceiptStyle { body, heading };

struct ReceiptLine {
    std::string text;
    ReceiptStyle style = ReceiptStyle::body;
    bool operator==(const ReceiptLine&) const = default;
};

// The receipt as printed, line by line: the venue, order, date and code, the items between
// two rules, discount, tax and total, then the footer. Names are padded to 25 characters
// (code points of their NFC form) so prices line up; amounts have two decimals, whatever the
// locale.
std::vector<ReceiptLine> layoutReceipt(const ReceiptData& receipt);

}  // namespace mevo
