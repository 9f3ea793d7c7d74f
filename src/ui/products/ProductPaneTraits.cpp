/*
 * Holds the two constant tables that turn one pane class into the add-ons pane and the packages
 * pane. ProductPane reads its sub-sections and flags from a table and passes the nested `list`
 * part to its PluListForm. Both keep references, which stay valid because the tables are function
 * statics.
 */
#include "ui/products/ProductPaneTraits.h"

#include "state/AppSettings.h"

namespace mevo {

using S = ThemeBuilderSection;

// The order of subSections must match AddonsSubSection, since the pane casts between enum and
// index: `nudge` is 3, and so is the "Nudge" entry. A new sub-section goes into both at the same
// place.
const ProductPaneTraits& productAddonsTraits() {
    static const ProductPaneTraits traits{
        .objectName = "ProductAddonsPane",
        .subSections = {{"Fleet", std::nullopt},
                        {"Add-ons", S::addons},
                        {"Suggested Add-ons", S::suggestedAddons},
                        {"Nudge", S::nudge}},
        .themeBarOnList = false,
        .packagesOnAppear = true,
        .noSelectionSymbol = "plus.circle",
        .showPackageGraphics = true,
        .list = {.sectionTitle = "Suggested Add-ons",
                 .explanation = "These packages appear on the themed kiosk's \"Want to add anything else?\" screen. "
                                "With nothing selected, kiosks offer everything the customer hasn't already picked.",
                 .footer = nullptr,
                 .helpWithCode = "Offer %1 as a suggested add-on.",
                 .helpWithoutCode = "This package has no PLU code, so kiosks can't match it.",
                 .unmatchedNote = true,
                 .codesFieldWithoutPackages = true,
                 .saveOnReturn = true,
                 .what = "the suggested add-ons",
                 .read = &AppSettings::addonPlusText,
                 .write = &AppSettings::setAddonPlusText},
    };
    return traits;
}

// The order must match PackagesSubSection in the same way. The PLU list is the last entry here,
// index 2, so the pane opens on a theme's packages and the catalog is read only when the list is
// shown.
const ProductPaneTraits& productPackagesTraits() {
    static const ProductPaneTraits traits{
        .objectName = "ProductPackagesPane",
        .subSections = {{"Packages", S::packages}, {"Package Rules", S::packageRules}, {"Digital Info", std::nullopt}},
        .themeBarOnList = true,
        .packagesOnAppear = false,
        .noSelectionSymbol = "bag",
        .showPackageGraphics = false,
        .list = {.sectionTitle = "Prompt for contact info",
                 .explanation = nullptr,
                 .footer = "Kiosks show the contact capture screen when a customer checks out with any of these "
                           "packages.",
                 .helpWithCode = "Prompt customers for contact info when they order %1.",
                 .helpWithoutCode = "This package has no PLU code.",
                 .unmatchedNote = false,
                 .codesFieldWithoutPackages = false,
                 .saveOnReturn = false,
                 .what = "the contact info packages",
                 .read = &AppSettings::digitalPluText,
                 .write = &AppSettings::setDigitalPluText},
    };
    return traits;
}

}  // namespace mevo
