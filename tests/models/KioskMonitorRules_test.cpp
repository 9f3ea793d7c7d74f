/*
 * Fixes the display rules of a kiosk monitor: age labels, the stale limit, card order, and cart
 * and payment texts. The functions take plain values and give back a text, a flag or a tone,
 * except the sort, which reorders its vector in place.
 */
#include <gtest/gtest.h>

#include <limits>

#include "models/KioskMonitorRules.h"

namespace mevo {
namespace kiosk_monitor_rules_test {

using namespace kiosk_monitor;

TEST(KioskMonitorRulesTest, AgesReadAsWholeUnitsTruncated) {
    // Ages are cut, not rounded: 59.99 gives 59s and 119.9 gives 1m. Hours never roll over into
    // days, so 90000 / 3600 gives 25h. Converting NaN or infinity to an integer is undefined in
    // C++, so both need a defined label.
    const struct {
        double age;
        const char* label;
    } cases[] = {
        {-3, "live"},   {0, "live"},  {4.9, "live"},  {5, "5s"},     {59.99, "59s"}, {60, "1m"},
        {119.9, "1m"},  {3599, "59m"}, {3600, "1h"},  {7200, "2h"},  {90000, "25h"},
        {std::numeric_limits<double>::quiet_NaN(), "live"},
        {std::numeric_limits<double>::infinity(), "277777777777h"},
    };
    for (const auto& row : cases) EXPECT_EQ(lastSeenLabel(row.age), row.label) << row.age;
}

TEST(KioskMonitorRulesTest, StaleOnlyPastTwoMinutes) {
    // The limit itself still counts as fresh, and so does a negative age.
    EXPECT_FALSE(isStale(120));
    EXPECT_TRUE(isStale(120.001));
    EXPECT_FALSE(isStale(-5));
}

TEST(KioskMonitorRulesTest, CardsGoByCodePointOfTheNormalizedIds) {
    // Digits are compared as characters, so kiosk-10 comes before kiosk-2, and the capital K sorts
    // ahead of the small one.
    std::vector<std::string> ids{"kiosk-2", "kiosk-10", "Kiosk-3"};
    sortKioskIds(ids);
    EXPECT_EQ(ids, (std::vector<std::string>{"Kiosk-3", "kiosk-10", "kiosk-2"}));

    // "é" decomposed sorts as the composed U+00E9, after every ASCII letter, and not before "f"
    // as a plain byte comparison of "e" + U+0301 would have it.
    std::vector<std::string> accented{"K\u00e9", "Kz", "Ke\u0301a", "Kf"};
    sortKioskIds(accented);
    EXPECT_EQ(accented, (std::vector<std::string>{"Kf", "Kz", "K\u00e9", "Ke\u0301a"}));
    EXPECT_TRUE(kioskIdBefore("Kz", "Ke\u0301"));
    // The two spellings normalize to the same text, so neither comes before the other, as a strict
    // ordering for sorting requires.
    EXPECT_FALSE(kioskIdBefore("K\u00e9", "Ke\u0301"));
    // Code points above U+007F sort after ASCII (bytes compared unsigned).
    EXPECT_TRUE(kioskIdBefore("K~", "K\u00a0"));
}

TEST(KioskMonitorRulesTest, CartLinesShowQuantityAndLineAmount) {
    EXPECT_EQ(quantityText(3), "3\u00D7");
    EXPECT_EQ(lineAmountText(3, 4.5), "13.50");
    EXPECT_EQ(lineAmountText(3, 2.5), "7.50");
    // An amount that is not finite shows a question mark instead of a number.
    EXPECT_EQ(lineAmountText(2, std::numeric_limits<double>::infinity()), "?");
}

TEST(KioskMonitorRulesTest, PaymentRowsShowTheirStatusAndAmount) {
    // Statuses match by exact case, so "Paid" falls to the secondary tone like an unknown one.
    const struct {
        const char* status;
        TextTone tone;
    } cases[] = {{"pending", TextTone::orange}, {"paid", TextTone::green},   {"declined", TextTone::red},
                 {"error", TextTone::red},      {"timeout", TextTone::red},  {"cancelled", TextTone::secondary},
                 {"Paid", TextTone::secondary}};
    for (const auto& row : cases) EXPECT_EQ(paymentStatusLook(row.status).tone, row.tone) << row.status;
    // Amounts come in cents: 1250 becomes 12.50. For -5 the minus sign follows the dollar sign,
    // and an empty id still leaves the separator and its trailing space.
    EXPECT_EQ(paymentAmountLine(1250, "K1"), "$12.50 \u00B7 K1");
    EXPECT_EQ(paymentAmountLine(-5, ""), "$-0.05 \u00B7 ");
}

}  // namespace kiosk_monitor_rules_test
}  // namespace mevo
