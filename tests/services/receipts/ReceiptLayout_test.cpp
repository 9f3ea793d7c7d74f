/*
 * Checks the text and style of each receipt line before anything is drawn. The tests start from
 * one full receipt and change a field or two, then compare either the whole list or a single line
 * by its index. Names are padded to 25 characters, followed by a space and the amount.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/receipts/ReceiptLayout.h"
#include "support/DecimalCommaLocale.h"

namespace mevo {
namespace {

const std::string kRule(35, '-');

ReceiptData fullReceipt() {
    ReceiptData receipt;
    receipt.orderId = "A1";
    receipt.code = "ABC123";
    receipt.date = "2026-05-01 12:00";
    receipt.locationName = "Pier Photo";
    receipt.items = {{"4x6 Print", "$5.00"}, {"Digital", "$9.99"}};
    receipt.discount = 2;
    receipt.tax = 1.25;
    receipt.total = 14.24;
    receipt.footer = "Thank you!";
    return receipt;
}

std::vector<std::string> texts(const std::vector<ReceiptLine>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(line.text);
    return out;
}

TEST(ReceiptLayoutTest, AFullReceiptLineByLineWithItsStyles) {
    const std::vector<ReceiptLine> expected = {
        {"Pier Photo", ReceiptStyle::heading},
        {"Order: A1", ReceiptStyle::body},
        {"Date: 2026-05-01 12:00", ReceiptStyle::body},
        {"Code: ABC123", ReceiptStyle::body},
        {kRule, ReceiptStyle::body},
        {"4x6 Print                 $5.00", ReceiptStyle::body},
        {"Digital                   $9.99", ReceiptStyle::body},
        {kRule, ReceiptStyle::body},
        {"Discount                  -$2.00", ReceiptStyle::body},
        {"Tax                       $1.25", ReceiptStyle::body},
        {"TOTAL                     $14.24", ReceiptStyle::heading},
        {"", ReceiptStyle::body},
        {"Thank you!", ReceiptStyle::body},
    };
    EXPECT_EQ(layoutReceipt(fullReceipt()), expected);
}

// Order, date, both rules and the total remain even when all else is empty or zero. A negative
// discount or tax is left out just like a zero one.
TEST(ReceiptLayoutTest, EmptyAndZeroPartsLeaveTheirLinesOut) {
    ReceiptData bare = fullReceipt();
    bare.code = "";
    bare.locationName = "";
    bare.footer = "";
    bare.items.clear();
    bare.discount = 0;
    bare.tax = 0;
    bare.total = 0;
    EXPECT_EQ(texts(layoutReceipt(bare)),
              (std::vector<std::string>{"Order: A1", "Date: 2026-05-01 12:00", kRule, kRule, "TOTAL                     $0.00"}));

    ReceiptData negative = bare;
    negative.discount = -3;
    negative.tax = -1;
    EXPECT_EQ(texts(layoutReceipt(negative)), texts(layoutReceipt(bare)));
}

TEST(ReceiptLayoutTest, AmountsAlwaysHaveTwoDecimalsWhateverTheLocale) {
    testing::DecimalCommaLocale comma;
    // If the locale did not take effect, the amounts would come out right for the wrong reason.
    ASSERT_TRUE(comma.active()) << comma.why();
    struct Case {
        double amount;
        const char* printed;
    };
    // The exact binary value decides the rounding. 2.675 is stored slightly below that number and
    // gives 2.67, while 0.005 is stored slightly above and gives 0.01. A negative total puts its
    // sign after the dollar, unlike the discount line.
    const Case cases[] = {{12.5, "12.50"}, {0, "0.00"}, {1234567.891, "1234567.89"}, {0.005, "0.01"}, {2.675, "2.67"},
                          {1e9, "1000000000.00"}, {-4.5, "-4.50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        ReceiptData receipt = fullReceipt();
        receipt.total = c.amount;
        EXPECT_EQ(layoutReceipt(receipt)[10].text, "TOTAL                     $" + std::string(c.printed));
    }
}

TEST(ReceiptLayoutTest, NamesArePaddedByCharactersNotBytes) {
    struct Case {
        const char* name;
        const char* line;
    };
    // The padding counts code points after composing. "Cafe" plus a combining accent is five code
    // points going in but four coming out, so it gets the same 22 spaces as "Cafe". A name of 34
    // characters is not cut and still gets one space before the price.
    const Case cases[] = {
        {"Cafe", "Cafe                      $3.00"},
        {"Caf\u00e9", "Caf\u00e9                      $3.00"},         // one code point, two bytes
        {"Cafe\u0301", "Caf\u00e9                      $3.00"},        // composed first
        {"\u65e5\u672c\u8a9e", "\u65e5\u672c\u8a9e                       $3.00"},
        {"Exactly twenty-five chars", "Exactly twenty-five chars $3.00"},
        {"A name longer than the twenty-five", "A name longer than the twenty-five $3.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptData receipt = fullReceipt();
        receipt.items = {{c.name, "$3.00"}};
        EXPECT_EQ(layoutReceipt(receipt)[5].text, c.line);
    }
}

}  // namespace
}  // namespace mevo
