#pragma once

#include <functional>

namespace mevo {

class ThemeBuilderEditor;

// Stores the editor's fleet fields in the fleet settings (keys of other panes kept) and,
// once stored, sends "applySettings" with the whole stored dictionary to every kiosk online
// now. The outcome ("Pushed to 2 kiosks", "Saved (no kiosks online)", "Saved" without
// application state, or the store's error, in which case nothing is sent) goes to the
// editor's fleetPushResult, then `shown` runs. The theme draft is not saved.
void saveAndPushFleet(ThemeBuilderEditor& editor, std::function<void()> shown);

}  // namespace mevo
