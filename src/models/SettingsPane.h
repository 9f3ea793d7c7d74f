#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace mevo {

// The settings window's panes, in the order its list shows them.
enum class SettingsPane : unsigned char {
    appServer,
    photos,
    photoFinder,
    appMode,
    templates,
    photoEditor,
    contactInfo,
    emailDomains,
    registration,
    payments,
    credentials,
    schedules,
};

// How the list shows a pane: its title (also its raw value), the header of its group (empty
// for a group without one) and its symbol (ui/common/SymbolIcons).
struct SettingsPaneInfo {
    SettingsPane pane;
    std::string_view title;
    std::string_view group;
    std::string_view symbol;
};

inline constexpr std::size_t kSettingsPaneCount = 12;

// Every pane in list order; consecutive panes with the same group form one group, so the two
// groups without a header stay apart.
const std::array<SettingsPaneInfo, kSettingsPaneCount>& settingsPanes();
const SettingsPaneInfo& settingsPaneInfo(SettingsPane pane);
// The pane whose title is exactly `title`; any other text gives none.
std::optional<SettingsPane> settingsPaneFromTitle(std::string_view title);
// The panes that edit how kiosks behave: the only ones that offer "Push to all kiosks".
bool offersPushToKiosks(SettingsPane pane);

}  // namespace mevo
