#pragma once

#include "state/ConfigurationInitialState.h"

namespace mevo {

class AppSettings;

// Whether Save would change one of the five feature switches (themed mode, background
// removal, shopping cart, card payments, registration lookup) from what is stored now.
bool featureSwitchesChanged(const ConfigurationInitialState& fields, const AppSettings& settings);

}  // namespace mevo
