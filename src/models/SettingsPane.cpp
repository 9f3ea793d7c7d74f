/*
 * Answers questions about the settings panes from one constant table whose rows stand in the order
 * of the SettingsPane values. Lookup by pane indexes that table directly, while lookup by title
 * searches it, so a new pane needs its row at the matching position.
 */
#include "models/SettingsPane.h"

namespace mevo {
namespace {

using P = SettingsPane;

// The group of "Payments" has no header either; the list separates it by its position.
constexpr std::array<SettingsPaneInfo, kSettingsPaneCount> kPanes{{
    {P::appServer, "App & Server", "", "server.rack"},
    {P::photos, "Photos", "", "photo.stack"},
    {P::photoFinder, "Photo Finder", "", "magnifyingglass.circle"},
    {P::appMode, "App Mode", "Kiosk Profile", "switch.2"},
    {P::templates, "Templates", "Kiosk Profile", "doc.text"},
    {P::photoEditor, "Photo Editor", "Kiosk Profile", "crop.rotate"},
    {P::contactInfo, "Customer Flow", "Kiosk Profile", "person.text.rectangle"},
    {P::emailDomains, "Email Keyboard", "Kiosk Profile", "at"},
    {P::registration, "Registration", "Kiosk Profile", "list.bullet.clipboard"},
    {P::payments, "Payments", "", "creditcard"},
    {P::credentials, "Credentials", "Credentials", "key.fill"},
    {P::schedules, "Schedules", "Credentials", "calendar"},
}};

}  // namespace

const std::array<SettingsPaneInfo, kSettingsPaneCount>& settingsPanes() { return kPanes; }

// The enum value is the row index: payments is 9 and finds the tenth row. The pane must be a
// declared one, as the index is not checked.
const SettingsPaneInfo& settingsPaneInfo(SettingsPane pane) { return kPanes[static_cast<std::size_t>(pane)]; }

std::optional<SettingsPane> settingsPaneFromTitle(std::string_view title) {
    for (const auto& info : kPanes) {
        // The title is compared, not the enumerator name: "Customer Flow" gives contactInfo, but
        // "contactInfo" gives none.
        if (info.title == title) return info.pane;
    }
    return std::nullopt;
}

bool offersPushToKiosks(SettingsPane pane) {
    // The group cannot stand in for this list, because Email Keyboard and Registration are also
    // under "Kiosk Profile" and do not offer the push.
    return pane == P::appMode || pane == P::templates || pane == P::photoEditor || pane == P::contactInfo;
}

}  // namespace mevo
