/*
 * Fills the pricing pane and its sheets with sample records for screenshots. The pane reads its
 * records from the settings, so they are stored there before it is built, while the sheets get
 * theirs through the constructor or by typing into named fields. The bundle and the volume
 * discount come from the same helpers in both cases, so pane and sheet show the same data.
 */
#include "PricingSamples.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include "models/PricingEdits.h"
#include "models/PricingInput.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "ui/pricing/AddDiscountSheet.h"
#include "ui/pricing/AddTaxRateSheet.h"
#include "ui/pricing/CartPricingPane.h"
#include "ui/pricing/EditBundleSheet.h"
#include "ui/pricing/EditVolumeSheet.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {

namespace {

TaxConfig sampleTax() {
    TaxConfig tax;
    // Rates are stored as fractions, so 0.0625 is 6.25 percent; the tax sheet's field below takes
    // percent text such as 8.25 instead.
    pricing::addTaxRate(tax, {"R1", "State Tax", 0.0625, false});
    pricing::addTaxRate(tax, {"R2", "City Tax", 0.02, false});
    // The override exempts its product from tax and so carries no rate of its own.
    tax.productOverrides = {{"O1", "DIGITAL-ALL", TaxBehavior::taxExempt, std::nullopt}};
    return tax;
}

DiscountConfig sampleDiscounts() {
    // Percentage and promo values are fractions (0.15 is the 15 typed into the discount sheet),
    // but a fixed amount is a plain sum, here 5.
    DiscountConfig discounts;
    discounts.availableDiscounts = {
        {"D1", "Staff Discount", DiscountType::percentage, 0.2, std::nullopt, {}, std::nullopt, true},
        {"D2", "Five Off", DiscountType::fixedAmount, 5, std::nullopt, {"P-8x10"}, 25.0, true},
        {"D3", "Spring Promo", DiscountType::promoCode, 0.15, std::string("SPRING15"), {}, std::nullopt, false},
    };
    return discounts;
}

ProductBundle sampleBundle() {
    ProductBundle bundle{"B1", "Family Pack", "Prints for everyone", {}, 10, true};
    pricing::addBundleItem(bundle, "P-4x6", "4x6 Print", "5.00");
    // Relies on the call above having added the first item. Two prints at 5.00 already make up the
    // bundle's 10, so the 3.00 item added next is what gives the bundle a saving.
    bundle.items[0].quantity = 2;
    pricing::addBundleItem(bundle, "P-MAG", "", "3.00");
    return bundle;
}

VolumeDiscount sampleVolume() {
    VolumeDiscount volume{"V1", "Prints Volume Deal", {"P-4x6", "P-5x7"}, {}, true};
    pricing::addVolumeTier(volume, "10", "20");
    pricing::addVolumeTier(volume, "5", "10");
    pricing::addVolumeTier(volume, "20", "25");
    return volume;
}

// Types into the line edit with this object name; a sheet without such a field is left unchanged.
void fill(QWidget& sheet, const char* field, const QString& text) {
    if (auto* edit = sheet.findChild<QLineEdit*>(field)) edit->setText(text);
}

}  // namespace

std::unique_ptr<QWidget> pricingPaneWithSamples(const ViewContext& context, int tab) {
    auto& settings = *context.services->settings;
    BundleConfig bundles;
    bundles.bundles = {sampleBundle(), {"B2", "Frame Duo", "", {}, 30, true}};
    bundles.volumeDiscounts = {sampleVolume(), {"V2", "Magnets", {}, {}, false}};
    (void)settings.setTaxConfig(sampleTax());
    (void)settings.setDiscountConfig(sampleDiscounts());
    (void)settings.setBundleConfig(bundles);
    // Built only after the three configs are stored, so that it loads them.
    auto pane = std::make_unique<CartPricingPane>(PaneContext::from(context));
    // The pane has to contain a tab widget with this object name.
    pane->findChild<QTabWidget*>("pricingTabs")->setCurrentIndex(tab);
    return pane;
}

// The save and cancel callbacks do nothing, so a sheet built here stores no record. A kind outside
// the enum's values would give null.
std::unique_ptr<QWidget> pricingSheetWithSamples(PricingSheet kind) {
    std::unique_ptr<QWidget> sheet;
    switch (kind) {
    case PricingSheet::taxRate:
        sheet = std::make_unique<AddTaxRateSheet>([](const TaxRate&) {}, [] {});
        fill(*sheet, "nameField", "State Tax");
        fill(*sheet, "rateField", "8.25");
        break;
    case PricingSheet::discount:
        sheet = std::make_unique<AddDiscountSheet>([](const Discount&) {}, [] {});
        fill(*sheet, "nameField", "Spring Promo");
        // The third entry, promo code, is chosen before the fields are filled, so the sheet is
        // already in that mode when the code is typed.
        sheet->findChild<QComboBox*>("typePicker")->setCurrentIndex(2);
        fill(*sheet, "valueField", "15");
        fill(*sheet, "promoCodeField", "SPRING15");
        fill(*sheet, "pluCodesField", "P-4x6, P-5x7");
        break;
    case PricingSheet::bundle:
        sheet = std::make_unique<EditBundleSheet>(sampleBundle(), [](const ProductBundle&) {});
        break;
    case PricingSheet::volume:
        sheet = std::make_unique<EditVolumeSheet>(sampleVolume(), [](const VolumeDiscount&) {});
        break;
    }
    return sheet;
}

}  // namespace mevo::screenshots
