/*
 * Covers the tax part of the cart and pricing pane: the list of rates with its default, the
 * percentage field in different locales, and the switch that turns tax off. Clicks and typed text
 * go to the row widgets, and the checks read the pane's tax record, the markers or the stored
 * settings. Rates are entered as percentages and kept as fractions. Only the locale test saves, so
 * only it waits on the event loop.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "ui/pricing/AddTaxRateSheet.h"
#include "ui/pricing/CartPricingFixture.h"
#include "ui/pricing/PricingSheetSupport.h"

namespace mevo {
namespace cart_pricing_tax_rates_test {

using testing::processEventsUntil;
using testing::pricing_support::button;
using testing::pricing_support::ScopedQLocale;
using testing::pricing_support::typeInto;

class CartPricingTaxRatesTest : public testing::CartPricingFixture {
protected:
    // Adds a rate the way a user does, through the sheet. The name and rate must be acceptable, or
    // the sheet stays open and the last check fails.
    void addRate(CartPricingPane& pane, const QString& name, const QString& rate) {
        QTest::mouseClick(button(pane, "addTaxRateButton"), Qt::LeftButton);
        auto* sheet = shownSheet<AddTaxRateSheet>(pane);
        ASSERT_NE(sheet, nullptr);
        typeInto(*sheet, "nameField", name);
        typeInto(*sheet, "rateField", rate);
        QTest::mouseClick(button(*sheet, "acceptButton"), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
    }
    // One flag per rate row, in list order, read from the marker button's "filled" property. A
    // correct list with rates has exactly one true.
    static std::vector<bool> markers(CartPricingPane& pane) {
        std::vector<bool> filled;
        for (auto* row : rows(pane, "taxRateRows", "taxRateRow")) {
            filled.push_back(row->findChild<QPushButton*>("defaultMarker")->property("filled").toBool());
        }
        return filled;
    }
    // Looks the rows up on each call, because an add or a deletion can replace the widgets. The
    // index must be within the list.
    static QPushButton* inRow(CartPricingPane& pane, int index, const char* name) {
        return rows(pane, "taxRateRows", "taxRateRow").at(index)->findChild<QPushButton*>(name);
    }
};

TEST_F(CartPricingTaxRatesTest, TheDefaultRateFollowsAddsMarksAndDeletions) {
    auto pane = openPane();
    EXPECT_EQ(text(*pane->findChild<QWidget*>("taxRateRows"), "emptyText"), "No tax rates configured.");
    // The first rate becomes the default by itself, so a list with rates is not left without one.
    addRate(*pane, "State", "6");
    EXPECT_EQ(markers(*pane), (std::vector<bool>{true}));
    const auto first = pane->taxConfig().taxRates[0].id;
    EXPECT_EQ(pane->taxConfig().defaultTaxRateId, first);

    // A later rate does not take the default away from the first.
    addRate(*pane, "City", "2");
    EXPECT_EQ(markers(*pane), (std::vector<bool>{true, false}));
    EXPECT_EQ(pane->taxConfig().defaultTaxRateId, first);

    QTest::mouseClick(inRow(*pane, 1, "defaultMarker"), Qt::LeftButton);
    EXPECT_EQ(markers(*pane), (std::vector<bool>{false, true}));
    const auto second = pane->taxConfig().taxRates[1].id;
    EXPECT_EQ(pane->taxConfig().defaultTaxRateId, second);

    // Deleting the default hands the role to the rate that remains, so the id does not point at a
    // deleted one.
    QTest::mouseClick(inRow(*pane, 1, "deleteButton"), Qt::LeftButton);
    EXPECT_EQ(markers(*pane), (std::vector<bool>{true}));
    EXPECT_EQ(pane->taxConfig().defaultTaxRateId, first);

    // With the last rate gone there is nothing to point at, so the default id is cleared and the
    // placeholder returns.
    QTest::mouseClick(inRow(*pane, 0, "deleteButton"), Qt::LeftButton);
    EXPECT_TRUE(rows(*pane, "taxRateRows", "taxRateRow").isEmpty());
    EXPECT_FALSE(pane->taxConfig().defaultTaxRateId);
    EXPECT_EQ(text(*pane->findChild<QWidget*>("taxRateRows"), "emptyText"), "No tax rates configured.");
}

TEST_F(CartPricingTaxRatesTest, TheRateFieldReadsAndShowsPercentInTheUsersLocale) {
    TaxConfig stored;
    stored.taxRates = {{"R1", "State", 0.0825, true}};
    stored.defaultTaxRateId = "R1";
    ASSERT_FALSE(settings().setTaxConfig(stored));
    struct Case {
        const char* locale;
        const char* shown;
        const char* typed;
    };
    // Both cases show 0.0825 as a percentage with four decimals and differ only in the decimal
    // sign, for display and typing alike.
    for (const auto& c : std::vector<Case>{{"en_US", "8.2500", "7.5"}, {"de_DE", "8,2500", "7,5"}}) {
        // Set before the pane is built so that its fields use this locale. The pane is declared
        // later and is therefore destroyed first.
        ScopedQLocale locale{QLocale(c.locale)};
        // Written again in each round because the previous one saved 0.075 over it.
        ASSERT_FALSE(settings().setTaxConfig(stored));
        auto pane = openPane();
        auto* field = rows(*pane, "taxRateRows", "taxRateRow").at(0)->findChild<QLineEdit*>("rateField");
        EXPECT_EQ(field->text(), c.shown) << c.locale;

        auto* row = rows(*pane, "taxRateRows", "taxRateRow").at(0);
        // A text that cannot be read must not turn the rate into zero.
        typeInto(*row, "rateField", "abc");
        EXPECT_EQ(pane->taxConfig().taxRates[0].rate, 0.0825);  // unreadable: the rate stays
        typeInto(*row, "rateField", c.typed);
        QTest::keyClick(field, Qt::Key_Return);  // the pane's Save sees the edit
        ASSERT_TRUE(processEventsUntil([&] { return savedShows(*pane); })) << c.locale;
        EXPECT_DOUBLE_EQ(settings().taxConfig().taxRates[0].rate, 0.075) << c.locale;
        // After saving, the typed text is shown again with four decimals in the field found
        // earlier. The locale name is compared through std::string because comparing two char
        // pointers would compare addresses.
        EXPECT_EQ(field->text(), c.locale == std::string("en_US") ? "7.5000" : "7,5000");
    }
}

TEST_F(CartPricingTaxRatesTest, WithTaxOffTheRatesAndOverridesDoNotRespondButTheSwitchDoes) {
    auto pane = openPane();
    auto* enabled = pane->findChild<QCheckBox*>("taxEnabledSwitch");
    ASSERT_TRUE(enabled->isChecked());
    // Turning tax off disables the two sections but not the switch itself, or tax could not be
    // turned on again.
    enabled->click();
    EXPECT_FALSE(pane->taxConfig().taxEnabled);
    EXPECT_FALSE(pane->findChild<QGroupBox*>("taxRatesSection")->isEnabled());
    EXPECT_FALSE(pane->findChild<QGroupBox*>("overridesSection")->isEnabled());
    EXPECT_TRUE(enabled->isEnabled());
    // The button lies in a disabled section, so the click is ignored and no override is added.
    QTest::mouseClick(button(*pane, "addOverrideButton"), Qt::LeftButton);
    EXPECT_TRUE(pane->taxConfig().productOverrides.empty());

    enabled->click();
    EXPECT_TRUE(pane->findChild<QGroupBox*>("overridesSection")->isEnabled());
    QTest::mouseClick(button(*pane, "addOverrideButton"), Qt::LeftButton);
    ASSERT_EQ(pane->taxConfig().productOverrides.size(), 1u);
    const auto& added = pane->taxConfig().productOverrides[0];
    // A new override starts with a blank PLU, taxable, and without a rate of its own.
    EXPECT_EQ(added.pluCode, "");
    EXPECT_EQ(added.behavior, TaxBehavior::taxable);
    EXPECT_FALSE(added.taxRateId);
    auto* row = rows(*pane, "overrideRows", "overrideRow").at(0);
    EXPECT_EQ(row->findChild<QComboBox*>("overrideBehavior")->currentText(), "Taxable");

    typeInto(*row, "overridePlu", "P-4x6");
    // Selecting by index relies on the order of the entries: the third one stands for tax
    // included. The change reaches the pane's record at once, without a save.
    row->findChild<QComboBox*>("overrideBehavior")->setCurrentIndex(2);
    EXPECT_EQ(pane->taxConfig().productOverrides[0].pluCode, "P-4x6");
    EXPECT_EQ(pane->taxConfig().productOverrides[0].behavior, TaxBehavior::taxIncluded);
}

}  // namespace cart_pricing_tax_rates_test
}  // namespace mevo
