/*
 * Keeps the active theme in AppSettings in step with the theme store: once at launch from the
 * index, and afterwards through the hook. A failure to store the setting is logged in both places
 * and stops nothing.
 */
#include "services/themes/ThemeLaunch.h"

#include <functional>
#include <optional>
#include <string>

#include "platform/Log.h"
#include "services/themes/ThemeService.h"
#include "state/AppSettings.h"

namespace mevo {

void loadThemesAtLaunch(ThemeService& themes, AppSettings& settings, Clock::TimePoint now) {
    ThemeIndex index;
    try {
        // The order matters: a theme adopted here is already in the index when the schedule is
        // applied and the index is read for the settings and the log.
        themes.adoptLegacyThemeFile();
        themes.applySchedule(now);
        index = themes.currentIndex();
    } catch (const std::exception& error) {
        logError("THEMES init failed", error);
        return;
    }
    // The settings hold "no active theme" as an empty string.
    const std::string active = index.activeTheme.value_or("");
    if (auto failure = settings.setActiveTheme(active)) logError("THEMES could not store the active theme", *failure);
    logInfo("THEMES loaded: " + std::to_string(index.themes.size()) + " installed, active=" +
            (active.empty() ? std::string("(none)") : active) + ", " + std::to_string(index.schedule.size()) +
            " schedule entries");
}

std::function<void(const std::optional<std::string>&)> activeThemeSettingHook(std::shared_ptr<AppSettings> settings,
                                                                             std::function<void()> afterChange) {
    // The hook owns a share of the settings, so they live at least as long as it does.
    return [settings = std::move(settings), afterChange = std::move(afterChange)](const std::optional<std::string>& name) {
        if (auto failure = settings->setActiveTheme(name.value_or(""))) {
            logError("THEMES could not store the active theme", *failure);
        }
        // Runs even when storing the setting failed; an empty function is skipped.
        if (afterChange) afterChange();
    };
}

}  // namespace mevo
