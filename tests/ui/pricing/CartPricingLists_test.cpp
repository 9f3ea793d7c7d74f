/*
 * Exercises the discount, bundle and volume lists of the cart and pricing pane, filled from stored
 * settings or through the sheets its buttons open. Accepting a sheet changes the pane's working
 * records and its rows, while cancelling leaves both alone. The checks compare the row labels with
 * those records, and no test presses the pane's Save. Settings are written before the pane opens,
 * and rows are looked up again after a sheet is accepted because the earlier pointers may belong
 * to replaced widgets.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSpinBox>

#include "ui/pricing/AddDiscountSheet.h"
#include "ui/pricing/CartPricingFixture.h"
#include "ui/pricing/EditBundleSheet.h"
#include "ui/pricing/EditVolumeSheet.h"
#include "ui/pricing/PricingSheetSupport.h"

namespace mevo {
namespace cart_pricing_lists_test {

using testing::pricing_support::button;
using testing::pricing_support::typeInto;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class CartPricingListsTest : public testing::CartPricingFixture {};

TEST_F(CartPricingListsTest, DiscountRowsShowKindLabelAndAPresentCode) {
    DiscountConfig stored;
    // Percentages are stored as fractions, so 0.2 reads as 20% off, while a fixed amount of 5
    // reads as $5.00 off. The two promo codes differ in that one has a text and the other is
    // present but empty.
    stored.availableDiscounts = {
        {"D1", "Staff", DiscountType::percentage, 0.2, std::nullopt, {}, std::nullopt, true},
        {"D2", "Coupon", DiscountType::fixedAmount, 5, std::nullopt, {}, std::nullopt, true},
        {"D3", "Spring", DiscountType::promoCode, 0.15, std::string("SAVE20"), {}, std::nullopt, false},
        {"D4", "Blank code", DiscountType::promoCode, 0.1, std::string(""), {}, std::nullopt, true},
    };
    // A false result means the write succeeded. It comes before openPane so that the new pane has
    // these records to show.
    ASSERT_FALSE(settings().setDiscountConfig(stored));
    auto pane = openPane();
    const auto shown = rows(*pane, "discountRows", "discountRow");
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(text(*shown[0], "discountLabel"), "20% off");
    EXPECT_EQ(text(*shown[1], "discountLabel"), "$5.00 off");
    EXPECT_EQ(text(*shown[2], "discountLabel"), "15% off (code: SAVE20)");
    EXPECT_EQ(text(*shown[2], "promoCode"), "SAVE20");
    EXPECT_FALSE(shown[2]->findChild<QCheckBox*>("activeSwitch")->isChecked());
    // Searched for directly because text() gives an empty string both for a missing label and for
    // an empty one. A blank code must get no label at all.
    EXPECT_EQ(shown[3]->findChild<QLabel*>("promoCode"), nullptr);

    // The switch changes the pane's record at the same index as its row, with no sheet and no save
    // in between.
    shown[2]->findChild<QCheckBox*>("activeSwitch")->click();
    EXPECT_TRUE(pane->discountConfig().availableDiscounts[2].isActive);

    QTest::mouseClick(button(*pane, "addDiscountButton"), Qt::LeftButton);
    auto* sheet = shownSheet<AddDiscountSheet>(*pane);
    ASSERT_NE(sheet, nullptr);
    typeInto(*sheet, "nameField", "Extra");
    typeInto(*sheet, "valueField", "10");
    QTest::mouseClick(button(*sheet, "acceptButton"), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_EQ(rows(*pane, "discountRows", "discountRow").size(), 5);
    EXPECT_EQ(pane->discountConfig().availableDiscounts.back().name, "Extra");

    QTest::mouseClick(button(*pane, "addDiscountButton"), Qt::LeftButton);
    // The accepted sheet may still be a hidden child of the pane, so shownSheet picks the one that
    // is visible.
    sheet = shownSheet<AddDiscountSheet>(*pane);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(button(*sheet, "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(pane->discountConfig().availableDiscounts.size(), 5u);

    // The rows are fetched again because the list has grown since shown was filled. Deleting the
    // first one moves D2 to the front.
    QTest::mouseClick(rows(*pane, "discountRows", "discountRow").at(0)->findChild<QPushButton*>("deleteButton"),
                      Qt::LeftButton);
    EXPECT_EQ(pane->discountConfig().availableDiscounts.front().id, "D2");
}

TEST_F(CartPricingListsTest, ABundleBuiltInItsSheetShowsPriceSavingAndItemCount) {
    auto pane = openPane();
    // The placeholder is a label inside the same holder widget that later contains the rows.
    EXPECT_EQ(text(*pane->findChild<QWidget*>("bundleRows"), "emptyText"), "No bundles configured.");
    QTest::mouseClick(button(*pane, "addBundleButton"), Qt::LeftButton);
    auto* sheet = shownSheet<EditBundleSheet>(*pane);
    ASSERT_NE(sheet, nullptr);
    typeInto(*sheet, "nameField", "Family Pack");
    for (const auto& [plu, price] : std::vector<std::pair<QString, QString>>{{"P1", "5.00"}, {"P2", "3.00"}}) {
        typeInto(*sheet, "newItemPlu", plu);
        typeInto(*sheet, "newItemPrice", price);
        QTest::mouseClick(button(*sheet, "addItemButton"), Qt::LeftButton);
    }
    // The individual total becomes 2 x 5.00 + 3.00 = 13.00, so a price of 10 saves 3.00. The row
    // counts pieces, not distinct products: 2 + 1 = 3 items.
    sheet->findChild<QWidget*>("itemRows")->findChildren<QSpinBox*>("itemQuantity").at(0)->setValue(2);
    typeInto(*sheet, "priceField", "10");
    QTest::mouseClick(button(*sheet, "acceptButton"), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());

    auto shown = rows(*pane, "bundleRows", "bundleRow");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(text(*shown[0], "rowName"), "Family Pack");
    EXPECT_EQ(text(*shown[0], "bundlePrice"), "$10.00");
    EXPECT_EQ(text(*shown[0], "bundleSaving"), "saves $3.00");
    EXPECT_EQ(text(*shown[0], "bundleItemCount"), "3 items");

    // Edit, then Cancel: nothing changes.
    QTest::mouseClick(shown[0]->findChild<QPushButton*>("editButton"), Qt::LeftButton);
    sheet = shownSheet<EditBundleSheet>(*pane);
    ASSERT_NE(sheet, nullptr);
    typeInto(*sheet, "priceField", "20");
    QTest::mouseClick(button(*sheet, "cancelButton"), Qt::LeftButton);
    // The sheet edits a record of its own, so the 20 typed there never reaches the pane.
    EXPECT_EQ(pane->bundleConfig().bundles.at(0).bundlePrice, 10);

    // Edit and save: the bundle is replaced in place, the saving gone.
    QTest::mouseClick(rows(*pane, "bundleRows", "bundleRow").at(0)->findChild<QPushButton*>("editButton"), Qt::LeftButton);
    sheet = shownSheet<EditBundleSheet>(*pane);
    ASSERT_NE(sheet, nullptr);
    // At 13 the price equals the individual total. With nothing saved, the row leaves the saving
    // label out instead of showing $0.00.
    typeInto(*sheet, "priceField", "13");
    QTest::mouseClick(button(*sheet, "acceptButton"), Qt::LeftButton);
    // Still one bundle: accepting an edited record replaces the old one and does not append a
    // second.
    ASSERT_EQ(pane->bundleConfig().bundles.size(), 1u);
    shown = rows(*pane, "bundleRows", "bundleRow");
    EXPECT_EQ(text(*shown[0], "bundlePrice"), "$13.00");
    EXPECT_EQ(shown[0]->findChild<QLabel*>("bundleSaving"), nullptr);
}

TEST_F(CartPricingListsTest, VolumeRowsListTiersByMinimumAndTheirPlus) {
    BundleConfig stored;
    // V1 holds its tiers out of order with 10 used twice, and V2 has neither tiers nor PLUs, which
    // covers both empty cases.
    stored.volumeDiscounts = {
        {"V1", "Prints", {"A1", "B2"}, {{"T1", 10, 0.2}, {"T2", 5, 0.1}, {"T3", 10, 0.25}}, true},
        {"V2", "Empty", {}, {}, true},
    };
    ASSERT_FALSE(settings().setBundleConfig(stored));
    auto pane = openPane();
    auto shown = rows(*pane, "volumeRows", "volumeRow");
    ASSERT_EQ(shown.size(), 2);
    // Ordered by minimum quantity, with the two tiers at 10 left in stored order, so T1 at 20%
    // comes before T3 at 25%.
    EXPECT_EQ(text(*shown[0], "tierLine"), "5+ \u2192 10% off  |  10+ \u2192 20% off  |  10+ \u2192 25% off");
    EXPECT_EQ(text(*shown[0], "volumePlus"), "PLUs: A1, B2");
    EXPECT_EQ(text(*shown[1], "tierLine"), "No tiers");
    // An empty PLU list gets no label, unlike empty tiers, which are replaced by a text.
    EXPECT_EQ(shown[1]->findChild<QLabel*>("volumePlus"), nullptr);

    QTest::mouseClick(button(*pane, "addVolumeButton"), Qt::LeftButton);
    auto* sheet = shownSheet<EditVolumeSheet>(*pane);
    ASSERT_NE(sheet, nullptr);
    typeInto(*sheet, "nameField", "Frames");
    typeInto(*sheet, "newTierQty", "3");
    typeInto(*sheet, "newTierPercent", "5");
    QTest::mouseClick(button(*sheet, "addTierButton"), Qt::LeftButton);
    QTest::mouseClick(button(*sheet, "acceptButton"), Qt::LeftButton);
    // The new discount is appended, so its row is the third, after the two stored ones.
    shown = rows(*pane, "volumeRows", "volumeRow");
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(text(*shown[2], "tierLine"), "3+ \u2192 5% off");
    EXPECT_EQ(pane->bundleConfig().volumeDiscounts[0].tiers[0].id, "T1");  // stored order kept
}

}  // namespace cart_pricing_lists_test
}  // namespace mevo
