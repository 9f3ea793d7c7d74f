/*
 * Drives the bundle and volume discount sheets on their own, with no pane or settings behind them.
 * A test opens a sheet on a starting record, types into fields and clicks buttons found by object
 * name, then checks the labels shown and the records that reached the sheet's callback. OpenSheet
 * keeps the sheet together with the list that callback appends to, so an empty list means nothing
 * was accepted. The fixture holds the test application, which has to exist before a sheet is built
 * because Qt widgets need one.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSpinBox>

#include "models/PricingEdits.h"
#include "ui/pricing/EditBundleSheet.h"
#include "ui/pricing/EditVolumeSheet.h"
#include "ui/pricing/PricingSheetSupport.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace bundle_sheets_test {

using testing::pricing_support::button;
using testing::pricing_support::typeInto;

// Works for both sheets because each is built from a record and a callback that takes the accepted
// record.
template <typename Sheet, typename Record>
struct OpenSheet {
    // Declared before the sheet because the sheet's callback appends here. Members are destroyed
    // in reverse order, so the list outlives the sheet.
    std::vector<Record> saved;
    Sheet sheet;
    // The callback holds a pointer to this object, so it must stay where it was built. The sheet
    // is shown at once because isVisible is false for children of a hidden window, and shows()
    // would then report false for every label.
    explicit OpenSheet(Record start) : sheet(std::move(start), [this](const Record& record) { saved.push_back(record); }) {
        sheet.show();
    }
    // The label must exist under that object name, since the search result is used without a null
    // check.
    QString text(const char* label) { return sheet.template findChild<QLabel*>(label)->text(); }
    // A label counts as visible only while its window is, so this has to be asked before the sheet
    // closes.
    bool shows(const char* label) { return sheet.template findChild<QLabel*>(label)->isVisible(); }
};
using BundleSheet = OpenSheet<EditBundleSheet, ProductBundle>;
using VolumeSheet = OpenSheet<EditVolumeSheet, VolumeDiscount>;

class BundleSheetsTest : public ::testing::Test {
protected:
    // Built with the fixture, so it exists before a test body creates a sheet and is destroyed
    // after the body's locals are gone.
    testing::TestApplication app;
};

TEST_F(BundleSheetsTest, ANewBundleOpensEmptyAndItsTitleFollowsTheName) {
    BundleSheet open(pricing::newBundle());
    EXPECT_EQ(open.text("sheetTitle"), "New Bundle");
    EXPECT_EQ(open.sheet.findChild<QLineEdit*>("priceField")->text(), "0.00");
    EXPECT_TRUE(open.shows("noItemsCaption"));
    EXPECT_EQ(open.text("noItemsCaption"), "No items. Add items below.");
    // Without items there is no individual total to compare with the price of 0.00, so the line
    // stays hidden.
    EXPECT_FALSE(open.shows("savingsLine"));
    EXPECT_FALSE(button(open.sheet, "acceptButton")->isEnabled());
    EXPECT_EQ(button(open.sheet, "acceptButton")->text(), "Save Bundle");

    typeInto(open.sheet, "nameField", "Family Pack");
    EXPECT_EQ(open.text("sheetTitle"), "Family Pack");
    EXPECT_TRUE(button(open.sheet, "acceptButton")->isEnabled());
    // Return in a text field has to accept the sheet just as a click on the button does.
    QTest::keyClick(open.sheet.findChild<QLineEdit*>("nameField"), Qt::Key_Return);
    ASSERT_EQ(open.saved.size(), 1u);  // a bundle without items can be saved
    EXPECT_TRUE(open.saved[0].items.empty());
    EXPECT_FALSE(open.sheet.isVisible());
}

TEST_F(BundleSheetsTest, AnAddedItemShowsItsPluQuantityAndPriceAndClearsTheAddFields) {
    BundleSheet open(pricing::newBundle());
    auto* add = button(open.sheet, "addItemButton");
    // The price goes in first, so once the PLU is filled only the unreadable price can be holding
    // the button back.
    typeInto(open.sheet, "newItemPrice", "abc");
    typeInto(open.sheet, "newItemPlu", "P1");
    EXPECT_FALSE(add->isEnabled());
    typeInto(open.sheet, "newItemPrice", "2.5");
    // The item name is still blank here, so a PLU and a readable price are enough.
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);

    const auto rows = open.sheet.findChild<QWidget*>("itemRows")->findChildren<QWidget*>("itemRow");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->findChild<QLabel*>("itemTitle")->text(), "P1");
    // QSpinBox::text includes the prefix, so this checks the multiplication sign as well as the
    // starting quantity of 1.
    EXPECT_EQ(rows[0]->findChild<QSpinBox*>("itemQuantity")->text(), "\u00d7" "1");
    EXPECT_EQ(rows[0]->findChild<QLabel*>("itemPrice")->text(), "$2.50");
    for (const char* field : {"newItemPlu", "newItemName", "newItemPrice"}) {
        EXPECT_TRUE(open.sheet.findChild<QLineEdit*>(field)->text().isEmpty()) << field;
    }
    // With the fields emptied the button is off again, so a repeated click adds nothing.
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(open.shows("noItemsCaption"));

    auto* quantity = rows[0]->findChild<QSpinBox*>("itemQuantity");
    EXPECT_EQ(quantity->minimum(), 1);
    EXPECT_EQ(quantity->maximum(), 99);
}

TEST_F(BundleSheetsTest, ThePriceFollowsReadableTextsAndTheSavingsLineTheItems) {
    BundleSheet open(pricing::newBundle());
    typeInto(open.sheet, "nameField", "Family Pack");
    for (const auto& [plu, price] : std::vector<std::pair<QString, QString>>{{"P1", "5.00"}, {"P2", "3.00"}}) {
        typeInto(open.sheet, "newItemPlu", plu);
        typeInto(open.sheet, "newItemPrice", price);
        QTest::mouseClick(button(open.sheet, "addItemButton"), Qt::LeftButton);
    }
    // Two of P1 and one of P2 make 2 x 5.00 + 3.00 = 13.00, which is 3.00 more than the bundle
    // price of 10 typed next.
    open.sheet.findChild<QWidget*>("itemRows")->findChildren<QSpinBox*>("itemQuantity")[0]->setValue(2);
    typeInto(open.sheet, "priceField", "10");
    EXPECT_TRUE(open.shows("savingsLine"));
    EXPECT_EQ(open.text("savingsLine"), "Individual total: $13.00  \u00b7  Saves $3.00");

    // A refused price is marked with its line and the sheet cannot be saved: the last
    // accepted price would otherwise be stored under a text that says something else.
    auto* accept = button(open.sheet, "acceptButton");
    auto* price = open.sheet.findChild<QLineEdit*>("priceField");
    // Trailing letters, a decimal comma, an empty text, a negative amount and an exponent are each
    // refused as a whole; no readable beginning such as the 12 in 12abc is taken.
    for (const char* refused : {"12abc", "12,50", "", "-1", "1e3"}) {
        typeInto(open.sheet, "priceField", refused);
        EXPECT_TRUE(price->property("refused").toBool()) << refused;
        EXPECT_TRUE(open.shows("priceFieldRefusal")) << refused;
        EXPECT_EQ(open.text("priceFieldRefusal"), "Price must be an amount from 0.00 to 99999.99");
        EXPECT_FALSE(accept->isEnabled()) << refused;
        // Return is tried besides the disabled button because the key is a second way to accept
        // the sheet.
        QTest::keyClick(price, Qt::Key_Return);
        EXPECT_TRUE(open.saved.empty()) << refused;
    }
    // The price now equals the individual total of 13.00, so the saving is zero and its line goes
    // away together with the refusal.
    typeInto(open.sheet, "priceField", "13");
    EXPECT_FALSE(open.shows("priceFieldRefusal"));
    EXPECT_FALSE(price->property("refused").toBool());
    EXPECT_FALSE(open.shows("savingsLine"));

    QTest::mouseClick(button(open.sheet, "acceptButton"), Qt::LeftButton);
    ASSERT_EQ(open.saved.size(), 1u);
    EXPECT_EQ(open.saved[0].bundlePrice, 13);
    ASSERT_EQ(open.saved[0].items.size(), 2u);
    EXPECT_EQ(open.saved[0].items[0].quantity, 2);
    EXPECT_EQ(open.saved[0].regularTotal(), 13);
}

TEST_F(BundleSheetsTest, CancelHandsNothingBack) {
    ProductBundle start = pricing::newBundle();
    // A name is enough to make a bundle savable, so the empty list below is due to Cancel and not
    // to a disabled Save.
    start.name = "Pack";
    BundleSheet open(start);
    typeInto(open.sheet, "nameField", "Changed");
    QTest::mouseClick(button(open.sheet, "cancelButton"), Qt::LeftButton);
    EXPECT_TRUE(open.saved.empty());
    EXPECT_FALSE(open.sheet.isVisible());
}

TEST_F(BundleSheetsTest, TiersAreStoredAsAddedAndShownByMinimumQuantity) {
    VolumeSheet open(pricing::newVolumeDiscount());
    EXPECT_EQ(open.text("sheetTitle"), "New Volume Discount");
    EXPECT_TRUE(open.shows("noTiersCaption"));
    auto* addTier = button(open.sheet, "addTierButton");
    // The tiers are entered out of order and 10 comes twice, which tests sorting and duplicates at
    // once.
    for (const auto& [quantity, percent] :
         std::vector<std::pair<QString, QString>>{{"10", "20"}, {"5", "10"}, {"10", "25"}}) {
        typeInto(open.sheet, "newTierQty", quantity);
        typeInto(open.sheet, "newTierPercent", percent);
        QTest::mouseClick(addTier, Qt::LeftButton);
    }
    EXPECT_FALSE(open.shows("noTiersCaption"));
    QStringList shown;
    for (auto* label : open.sheet.findChild<QWidget*>("tierRows")->findChildren<QLabel*>("tierLabel")) {
        shown << label->text();
    }
    // Sorted by minimum quantity, with equal minimums in the order they were added, so 20% stays
    // ahead of 25%.
    EXPECT_EQ(shown, (QStringList{"5+ \u2192 10% off", "10+ \u2192 20% off", "10+ \u2192 25% off"}));
    std::vector<std::int64_t> stored;
    // Reads the sheet's working record without accepting it. Sorting must affect the display only,
    // so the order here is still 10, 5, 10.
    for (const auto& tier : open.sheet.volume().tiers) stored.push_back(tier.minQuantity);
    EXPECT_EQ(stored, (std::vector<std::int64_t>{10, 5, 10}));

    for (const char* quantity : {"5.0", " 5", "+", ""}) {
        typeInto(open.sheet, "newTierQty", quantity);
        typeInto(open.sheet, "newTierPercent", "10");
        EXPECT_FALSE(addTier->isEnabled()) << quantity;
        // Called directly because a click on a disabled button does nothing; the method has to
        // refuse the bad quantity by itself.
        open.sheet.addTier();
    }
    // A leading plus is read as part of the number, while a plus alone was refused above. The
    // percent field still holds 10 from the last round.
    typeInto(open.sheet, "newTierQty", "+5");
    EXPECT_TRUE(addTier->isEnabled());
    // Still three: none of the direct calls above added a tier, and the readable quantity was
    // typed but not added.
    EXPECT_EQ(open.sheet.volume().tiers.size(), 3u);
}

TEST_F(BundleSheetsTest, ThePluListIsKeptUntouchedUnlessEdited) {
    VolumeDiscount start = pricing::newVolumeDiscount();
    start.name = "Prints";
    start.applicablePluCodes = {"A1", "B2"};
    // OpenSheet takes its record by value, so start stays unchanged for the comparison and for the
    // second sheet.
    VolumeSheet untouched(start);
    EXPECT_EQ(untouched.sheet.findChild<QLineEdit*>("pluCodesField")->text(), "A1, B2");
    QTest::mouseClick(button(untouched.sheet, "acceptButton"), Qt::LeftButton);
    ASSERT_EQ(untouched.saved.size(), 1u);
    EXPECT_EQ(untouched.saved[0].applicablePluCodes, start.applicablePluCodes);

    VolumeSheet blanked(start);
    // Text of spaces only is an edit that clears the list; it must not become a single blank code.
    typeInto(blanked.sheet, "pluCodesField", "  ");
    QTest::mouseClick(button(blanked.sheet, "acceptButton"), Qt::LeftButton);
    ASSERT_EQ(blanked.saved.size(), 1u);
    EXPECT_TRUE(blanked.saved[0].applicablePluCodes.empty());
}

}  // namespace bundle_sheets_test
}  // namespace mevo
