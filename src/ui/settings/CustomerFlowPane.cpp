/*
 * Fills a scroll area with titled sections of switches, each handed the model, a field name and
 * the matching Fields member. The constructor does all the work and keeps no widget pointers, so
 * the switched values are held by the ConfigurationModel rather than here. paneColumn has to come
 * first because the sections are added to the column it returns, and finishPaneColumn comes last,
 * once that column is filled.
 */
#include "ui/settings/CustomerFlowPane.h"

#include <QCheckBox>
#include <QFormLayout>

#include "ui/settings/ProfileControls.h"

namespace mevo {

using Fields = ConfigurationModel::Fields;

CustomerFlowPane::CustomerFlowPane(const SettingsPaneContext& context, QWidget* parent) : QScrollArea(parent) {
    auto& model = *context.model;
    const auto column = paneColumn(*this, "CustomerFlowPane");

    auto* email = formSection(tr("Email"), column);
    addSwitch(email, tr("Prompt for email"), "promptEmailSwitch", model, "fleetPromptEmail", &Fields::fleetPromptEmail);
    auto* requireEmail =
        addSwitch(email, tr("Require email"), "requireEmailSwitch", model, "fleetRequireEmail", &Fields::fleetRequireEmail);
    // A required address makes sense only while guests are asked for one, so this switch is tied
    // to the prompt field; the name and the member must both point at that same field.
    enableWhile(requireEmail, model, "fleetPromptEmail", &Fields::fleetPromptEmail);
    addSwitch(email, tr("Confirm email entry"), "confirmEmailSwitch", model, "fleetConfirmContact",
              &Fields::fleetConfirmContact);

    auto* phone = formSection(tr("Phone"), column);
    addSwitch(phone, tr("Prompt for phone"), "promptPhoneSwitch", model, "fleetPromptPhone", &Fields::fleetPromptPhone);
    auto* requirePhone =
        addSwitch(phone, tr("Require phone"), "requirePhoneSwitch", model, "fleetRequirePhone", &Fields::fleetRequirePhone);
    enableWhile(requirePhone, model, "fleetPromptPhone", &Fields::fleetPromptPhone);

    auto* more = formSection(tr("Additional Info"), column);
    addSwitch(more, tr("Ask for first name"), "promptNameSwitch", model, "fleetPromptName", &Fields::fleetPromptName,
              tr("Off hides the name field on the kiosk's contact screen \u2014 customers enter only email (and phone, "
                 "if prompted)."));
    addSwitch(more, tr("Marketing opt-in starts checked"), "optInSwitch", model, "fleetOptInDefaultChecked",
              &Fields::fleetOptInDefaultChecked,
              tr("Whether the \"I'd like to receive photos, offers & updates\" checkbox starts checked. Customers can "
                 "always change it."));

    captionSection("customerFlowNote",
                   tr("Kiosks may override any of these locally; an override sticks until reverted on the kiosk."), column);
    finishPaneColumn(*this, column);
}

}  // namespace mevo
