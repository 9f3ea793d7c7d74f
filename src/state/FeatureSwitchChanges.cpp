#include "state/FeatureSwitchChanges.h"

#include "state/AppSettings.h"
#include "state/ConfigurationSave.h"

namespace mevo {

bool featureSwitchesChanged(const ConfigurationInitialState& fields, const AppSettings& settings) {
    // Read as the window reads them when it opens, so an untouched switch never counts.
    const bool shoppingCart = configuration_save::fleetFlagDefaultFalse(settings.fleetSettings(), "shoppingCartEnabled");
    return fields.featureThemedMode != settings.featureThemedMode() ||
           fields.featureBackgrounds != settings.featureBackgrounds() || fields.fleetShoppingCart != shoppingCart ||
           fields.featurePayments != settings.featurePayments() ||
           fields.featureRegistrationLookup != settings.featureRegistrationLookup();
}

}  // namespace mevo
