#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "models/Theme.h"
#include "models/themebuilder/EditorStartValues.h"
#include "models/themebuilder/PackageChoices.h"

// The Screens & Flow section's edits of the draft and of the fleet dictionary.
namespace mevo::themebuilder {

inline constexpr const char* kFullscreenCodeEntry = "fullscreen";
inline constexpr const char* kAlaCarte = "alaCarte";
inline constexpr int kMaxFreePrints = 10;

// "modal" (the default) stores absent; any other choice is stored.
std::string codeEntryStyleShown(const Theme& draft);
void setCodeEntryStyle(Theme& draft, const std::string& style);
// The contact prompt for digital packages, by the same rule.
std::string contactPromptStyleShown(const Theme& draft);
void setContactPromptStyle(Theme& draft, const std::string& style);

// On stores true, off absent.
void setTemplateSwitching(Theme& draft, bool on);
// A category choice ("" for none) always clears the default template.
void chooseTemplateCategory(Theme& draft, const std::string& category);

// Only a whole number above 0 is stored; the field shows nothing for absent or below 1.
void setPackageDeclineDelay(Theme& draft, const std::string& typed);
std::string packageDeclineDelayShown(const Theme& draft);

// 1 when absent; 1 stores absent, above it up to the maximum is stored.
int freePrintLimitShown(const Theme& draft);
void setFreePrintLimit(Theme& draft, int limit);

// The purchase rule's options (stored value, title), the empty value first.
std::vector<ScopeOption> multiPhotoModeOptions();

// The section's nine fleet keys written into `fleet`; every other key stays. An empty mode
// ("Don't manage") removes "kioskMode", so an earlier choice stops being pushed.
void writeScreensFleetValues(std::map<std::string, std::string>& fleet, const FleetStartValues& values);
// "Pushed to 1 kiosk", "Pushed to 2 kiosks".
std::string fleetPushedText(std::size_t kiosks);

}  // namespace mevo::themebuilder
