/*
 * Maps each sidebar section to its stored name and its English title through one table indexed by
 * the enum value. Reading a stored name back is a search over all sections. A section added in the
 * header needs its names at the same position in the table.
 */
#include "models/SidebarSection.h"

#include <algorithm>

namespace mevo {
namespace {

struct SectionNames {
    std::string_view raw;
    std::string_view title;
};

// Indexed by SidebarSection::Value.
constexpr std::array<SectionNames, SidebarSection::kCount> kNames{{
    {"dashboard", "Dashboard"},
    {"kioskMonitor", "Kiosk Monitor"},
    {"photoFinder", "Photo Finder"},
    {"jobHistory", "Job History"},
    {"remotePrints", "Remote Prints"},
    {"analytics", "Analytics"},
    {"themeBuilder", "Theme Builder"},
    {"backgroundRemoval", "Background Removal"},
    {"devices", "Devices"},
    {"printing", "Printing"},
    {"themesSchedules", "Themes & Schedules"},
    {"mediaLibrary", "Media Library"},
    {"packages", "Packages"},
    {"addons", "Add-ons"},
    {"cartPricing", "Cart & Pricing"},
    {"settings", "Settings"},
    {"imageSync", "Image Sync"},
    {"status", "Status"},
    {"about", "About"},
    {"advanced", "Advanced"},
    {"pinsLocks", "Pins & Locks"},
    {"registrations", "Registrations"},
    {"entitlements", "Entitlements"},
}};

}  // namespace

std::optional<SidebarSection> SidebarSection::fromRaw(std::string_view raw) {
    for (const auto section : allCases()) {
        // The match is exact, including case: "photoFinder" is found, "Photo Finder" is not.
        // Renaming a raw value makes texts stored under the old one unknown.
        if (section.rawValue() == raw) return section;
    }
    return std::nullopt;
}

bool SidebarSection::isOperationModeSection() const {
    // The list is returned by value, so it is kept in a local: begin and end must come from the
    // same array.
    const auto allowed = operationModeSections();
    return std::find(allowed.begin(), allowed.end(), *this) != allowed.end();
}

// settings has the value 15 and so reads the sixteenth row.
std::string_view SidebarSection::rawValue() const { return kNames[value_].raw; }
std::string_view SidebarSection::title() const { return kNames[value_].title; }

}  // namespace mevo
