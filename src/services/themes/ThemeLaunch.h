#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Clock.h"

namespace mevo {

class AppSettings;
class ThemeService;

// The launch pass over the themes, run off the main loop: an old single theme file adopted,
// the schedule applied for `now`, the index loaded, the active theme written to the settings
// and "THEMES loaded: ..." logged. A failure logs "THEMES init failed" and ends the pass.
void loadThemesAtLaunch(ThemeService& themes, AppSettings& settings, Clock::TimePoint now);

// The hook a store is built with: the active theme into the settings, then `afterChange`
// (the catalogue's manifest dropped).
std::function<void(const std::optional<std::string>&)> activeThemeSettingHook(std::shared_ptr<AppSettings> settings,
                                                                             std::function<void()> afterChange);

}  // namespace mevo
