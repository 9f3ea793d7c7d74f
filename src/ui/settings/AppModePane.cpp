/*
 * Lays out the kiosk role, full-screen and feature controls and binds each to a field of the
 * shared configuration model. All the work happens in the constructor: the pane has no members or
 * handlers of its own, and edits reach the model through the bindings made here.
 */
#include "ui/settings/AppModePane.h"

#include <QFormLayout>
#include <string>
#include <vector>

#include "ui/settings/ProfileControls.h"

namespace mevo {

using Fields = ConfigurationModel::Fields;

AppModePane::AppModePane(const SettingsPaneContext& context, QWidget* parent) : QScrollArea(parent) {
    // The model is used without a null check, so the context must carry one.
    auto& model = *context.model;
    const auto column = paneColumn(*this, "AppModePane");

    auto* role = formSection(tr("Kiosk Role"), column);
    auto* mode = addRadioRow(role, tr("Mode:"), "appModeChoices", {tr("Customer order kiosk"), tr("Operator")});
    // Captions and stored values pair up by position: "Customer order kiosk" with "kiosk",
    // "Operator" with "operator". Reordering one list means reordering the other, while the stored
    // words must stay as they are for saved settings to match.
    bindChoices(*mode, std::vector<std::string>{"kiosk", "operator"}, model, "fleetAppMode", &Fields::fleetAppMode);

    auto* display = formSection(tr("Display"), column);
    addSwitch(display, tr("Open in full screen"), "fullScreenSwitch", model, "fleetOpenInFullScreen",
              &Fields::fleetOpenInFullScreen,
              tr("Locks the kiosk app to full screen on launch \u2014 prevents access to the desktop or other apps."));

    auto* features = formSection(tr("Features"), column);
    // In these calls the quoted key and the member pointer must name the same field. The compiler
    // checks only that the member exists and has a fitting type, so a mismatched pair still
    // builds.
    addSwitch(features, tr("Themed Kiosk Mode"), "themedModeSwitch", model, "featureThemedMode", &Fields::featureThemedMode,
              tr("Off hides the Theme Builder and stops advertising the active theme \u2014 kiosks fall back to the "
                 "classic flow."));
    addSwitch(features, tr("Background Removal"), "backgroundsSwitch", model, "featureBackgrounds",
              &Fields::featureBackgrounds,
              tr("Off hides the Backgrounds editor tab and the kiosk's background feature, regardless of per-theme "
                 "settings."));
    // This field has the fleet prefix, unlike the other switches in the section.
    addSwitch(features, tr("Shopping cart"), "shoppingCartSwitch", model, "fleetShoppingCart", &Fields::fleetShoppingCart,
              tr("Show an add-to-cart flow so customers can buy multiple packages in one session."));
    addSwitch(features, tr("Card Payments"), "cardPaymentsSwitch", model, "featurePayments", &Fields::featurePayments,
              tr("Kiosks collect card payment before an order prints. Off hides the Payments tab \u2014 set up the "
                 "provider in Payments."));
    addSwitch(features, tr("Registration lookup"), "registrationLookupSwitch", model, "featureRegistrationLookup",
              &Fields::featureRegistrationLookup,
              tr("Let kiosks look up customers by name from Registration Mevo. Off hides the Registration tab. "
                 "Configure the URL in Registration."));

    captionSection("appModeNote",
                   tr("Kiosk Role and full-screen are fleet settings \u2014 use \"Push to all kiosks\" to send them. "
                      "Feature switches take effect after kiosks check in (Save first)."),
                   column);
    finishPaneColumn(*this, column);
}

}  // namespace mevo
