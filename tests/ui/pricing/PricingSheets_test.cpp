/*
 * Drives the tax-rate and discount entry sheets through their widgets and checks the records their
 * callbacks receive. Each test opens a sheet inside OpenSheet, types into fields found by object
 * name, presses Return or clicks a button, then reads the saved records or the cancel count.
 * Percentages are typed as whole percents and stored as fractions, so 20 becomes 0.2, while a
 * fixed amount keeps its number. Text that can't be read as a rate or value must leave Add
 * disabled, whatever the default locale is.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "ui/pricing/AddDiscountSheet.h"
#include "ui/pricing/AddTaxRateSheet.h"
#include "ui/pricing/PricingSheetSupport.h"
#include "ui/support/TestApplication.h"

namespace mevo {
namespace pricing_sheets_test {

using testing::pricing_support::button;
using testing::pricing_support::ScopedQLocale;
using testing::pricing_support::typeInto;

// A sheet on screen with what its callbacks received.
template <typename Sheet, typename Record>
struct OpenSheet {
    // Declared before the sheet, as is the counter: the callbacks write to both, so they must be
    // built before the sheet and outlive it.
    std::vector<Record> saved;
    int cancels = 0;
    // Both callbacks hold this, so an OpenSheet must stay where it was built; a copy or move would
    // leave them writing to the old object.
    Sheet sheet{[this](const Record& record) { saved.push_back(record); }, [this] { ++cancels; }};
    OpenSheet() {
        sheet.show();
        sheet.activateWindow();
    }
    QPushButton* add() { return button(sheet, "acceptButton"); }
    // The key goes to the field, not to the button, so the test also covers the way from a field
    // to the default button.
    void pressReturn(const char* field) { QTest::keyClick(sheet.template findChild<QLineEdit*>(field), Qt::Key_Return); }
};
using RateSheet = OpenSheet<AddTaxRateSheet, TaxRate>;
using DiscountSheet = OpenSheet<AddDiscountSheet, Discount>;

class PricingSheetsTest : public ::testing::Test {
protected:
    testing::TestApplication app;
};

TEST_F(PricingSheetsTest, TheRateIsReadInTheCLocaleWhateverTheUsersLocale) {
    struct Case {
        QString text;
        std::optional<double> stored;
    };
    // A readable rate is divided by 100: "8.25" gives 0.0825 and "1e1", which is 10, gives 0.1.
    // Negative rates pass. Spaces, a percent sign, non-finite words and an overflowing exponent
    // are refused, and "8,25" stays refused under de_DE, where the comma is the decimal sign.
    const std::vector<Case> cases = {
        {"8.25", 0.0825}, {"-1", -0.01}, {"1e1", 0.1},
        {"8,25", std::nullopt}, {" 8.25", std::nullopt}, {"8.25 ", std::nullopt}, {"8.25%", std::nullopt},
        {"", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const char* localeName : {"en_US", "de_DE"}) {
        ScopedQLocale locale{QLocale(localeName)};
        for (const auto& c : cases) {
            // A new sheet for each text, so the number of saved records is exactly 0 or 1 for that
            // text.
            RateSheet open;
            EXPECT_EQ(open.sheet.findChild<QLabel*>("sheetTitle")->text(), "Add Tax Rate");
            typeInto(open.sheet, "nameField", "State Tax");
            typeInto(open.sheet, "rateField", c.text);
            EXPECT_EQ(open.add()->isEnabled(), c.stored.has_value()) << localeName << " " << c.text.toStdString();
            EXPECT_TRUE(open.add()->isDefault());
            open.pressReturn("rateField");  // the default button, or nothing while it is disabled
            // Fatal on purpose: the lines below index saved[0].
            ASSERT_EQ(open.saved.size(), c.stored ? 1u : 0u) << localeName << " " << c.text.toStdString();
            if (c.stored) {
                EXPECT_DOUBLE_EQ(open.saved[0].rate, *c.stored);
                EXPECT_EQ(open.saved[0].name, "State Tax");
                EXPECT_FALSE(open.saved[0].isDefault);
                EXPECT_EQ(open.saved[0].id.size(), 36u);
            }
        }
    }
}

TEST_F(PricingSheetsTest, AddWithoutANameDoesNothingEvenWhenCalledAndCancelOnlyReports) {
    RateSheet open;
    // The rate is readable, so the missing name is what holds Add back.
    typeInto(open.sheet, "rateField", "5");
    EXPECT_FALSE(open.add()->isEnabled());
    open.sheet.add();  // the action checks again
    EXPECT_TRUE(open.saved.empty());

    QTest::mouseClick(button(open.sheet, "cancelButton"), Qt::LeftButton);
    QTest::keyClick(&open.sheet, Qt::Key_Escape);
    // The Cancel button and the Escape key report once each.
    EXPECT_EQ(open.cancels, 2);
    EXPECT_TRUE(open.sheet.isVisible());  // the pane closes it, not the sheet
}

TEST_F(PricingSheetsTest, EachKindOfDiscountStoresItsValueAsTheKindReadsIt) {
    struct Case {
        int kind;
        const char* label;
        const char* unit;
        DiscountType type;
        double value;
    };
    for (const auto& c : std::vector<Case>{{0, "Percent (%):", "%", DiscountType::percentage, 0.2},
                                           {1, "Amount ($):", "$", DiscountType::fixedAmount, 20},
                                           {2, "Percent (%):", "%", DiscountType::promoCode, 0.2}}) {
        DiscountSheet open;
        typeInto(open.sheet, "nameField", "Staff");
        typeInto(open.sheet, "valueField", "20");
        // The kind changes after the value is typed, so a sheet that converted the text on a
        // switch would be caught. The typed 20 is turned into 0.2 or kept as 20 when the record is
        // made.
        open.sheet.findChild<QComboBox*>("typePicker")->setCurrentIndex(c.kind);
        EXPECT_EQ(open.sheet.findChild<QLabel*>("valueLabel")->text(), c.label);
        EXPECT_EQ(open.sheet.findChild<QLabel*>("unitSign")->text(), c.unit);
        EXPECT_EQ(open.sheet.findChild<QGroupBox*>("promoSection")->isVisible(), c.type == DiscountType::promoCode);
        EXPECT_EQ(open.sheet.findChild<QLineEdit*>("valueField")->text(), "20");  // nothing converted
        QTest::mouseClick(open.add(), Qt::LeftButton);
        ASSERT_EQ(open.saved.size(), 1u);
        EXPECT_EQ(open.saved[0].type, c.type);
        EXPECT_DOUBLE_EQ(open.saved[0].value, c.value);
        EXPECT_TRUE(open.saved[0].isActive);
    }
}

TEST_F(PricingSheetsTest, APromoCodeTypedUnderPromoCodeIsKeptAfterASwitchOfKind) {
    DiscountSheet open;
    auto* kind = open.sheet.findChild<QComboBox*>("typePicker");
    kind->setCurrentIndex(2);
    typeInto(open.sheet, "nameField", "Spring");
    typeInto(open.sheet, "valueField", "15");
    typeInto(open.sheet, "promoCodeField", "SAVE20");
    // Back to a percentage, away from the kind the code was typed under; the code must still reach
    // the record.
    kind->setCurrentIndex(0);
    // The list is split at commas, trimmed and rid of blank entries, while order and repeats stay:
    // this text gives A1, B2, A1.
    typeInto(open.sheet, "pluCodesField", ", A1 , B2,, A1");
    typeInto(open.sheet, "minPurchaseField", "abc");
    EXPECT_TRUE(open.add()->isEnabled());  // an unreadable minimum does not block Add
    open.pressReturn("minPurchaseField");
    ASSERT_EQ(open.saved.size(), 1u);
    const auto& discount = open.saved[0];
    EXPECT_EQ(discount.type, DiscountType::percentage);
    EXPECT_DOUBLE_EQ(discount.value, 0.15);
    EXPECT_EQ(discount.promoCode, "SAVE20");
    EXPECT_EQ(discount.applicablePluCodes, (std::vector<std::string>{"A1", "B2", "A1"}));
    EXPECT_FALSE(discount.minimumPurchase);

    DiscountSheet second;
    typeInto(second.sheet, "nameField", "Spring");
    typeInto(second.sheet, "valueField", "15");
    typeInto(second.sheet, "minPurchaseField", "25");
    QTest::mouseClick(second.add(), Qt::LeftButton);
    ASSERT_EQ(second.saved.size(), 1u);
    EXPECT_EQ(second.saved[0].minimumPurchase, 25.0);
    // A code that was not typed is stored as absent, not as an empty string.
    EXPECT_FALSE(second.saved[0].promoCode);
}

TEST_F(PricingSheetsTest, AnUnreadableDiscountValueKeepsAddDisabledInEveryLocale) {
    for (const char* localeName : {"en_US", "de_DE"}) {
        ScopedQLocale locale{QLocale(localeName)};
        for (const char* text : {"8,25", " 8.25", "8.25 ", "8.25%", "", "inf", "nan", "1e999"}) {
            DiscountSheet open;
            typeInto(open.sheet, "nameField", "Staff");
            typeInto(open.sheet, "valueField", text);
            EXPECT_FALSE(open.add()->isEnabled()) << localeName << " " << text;
            open.pressReturn("valueField");
            // Return covers the disabled button, and the direct call covers the check inside add()
            // itself.
            open.sheet.add();
            EXPECT_TRUE(open.saved.empty()) << text;
        }
    }
}

}  // namespace pricing_sheets_test
}  // namespace mevo
