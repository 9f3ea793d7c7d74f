/*
 * Builds the sidebar's groups once from the mode and the switches, and moves a selection to the
 * dashboard when it no longer fits. The constructor decides which rows exist; the static selection
 * functions work on a section alone, without a layout. They therefore repeat the constructor's
 * conditions, and a new switch or a row moved between modes has to be handled in both places.
 */
#include "models/SidebarLayout.h"

namespace mevo {
namespace {

using S = SidebarSection;

// Takes the title from the section, so a row cannot be labelled differently from its section.
SidebarRow row(SidebarSection section, std::string_view symbol) { return {section.title(), symbol, section}; }

}  // namespace

SidebarLayout::SidebarLayout(OperatingMode mode, SidebarSwitches switches) {
    SidebarGroup operations{"Operations",
                            {row(S::dashboard, "square.grid.2x2"), row(S::kioskMonitor, "eye"),
                             row(S::photoFinder, "person.crop.rectangle.badge.magnifyingglass")}};
    if (switches.remotePrint) operations.rows.push_back(row(S::remotePrints, "printer"));
    groups_.push_back(std::move(operations));
    // In Operation ends here with the Operations group alone. Groups added below this line exist
    // in Setup only. With the default switches, Setup gets six groups, and five with themedMode
    // off.
    if (mode == OperatingMode::inOperation) return;

    if (switches.themedMode) {
        groups_.push_back({"Styles and Theming",
                           {row(S::themesSchedules, "calendar"), row(S::themeBuilder, "paintpalette"),
                            row(S::mediaLibrary, "photo.on.rectangle.angled")}});
    }
    SidebarGroup configuration{"Configuration", {}};
    // Goes in before the fixed rows are appended, so Background Removal heads the group when it is
    // shown.
    if (switches.backgrounds) configuration.rows.push_back(row(S::backgroundRemoval, "person.and.background.dotted"));
    configuration.rows.insert(configuration.rows.end(),
                              {row(S::devices, "ipad"), row(S::printing, "printer"),
                               row(S::imageSync, "arrow.triangle.2.circlepath"), row(S::settings, "gearshape")});
    groups_.push_back(std::move(configuration));
    groups_.push_back({"Products", {row(S::packages, "bag"), row(S::addons, "plus.circle"), row(S::cartPricing, "cart")}});
    groups_.push_back({"Passwords & Locks", {row(S::advanced, "gearshape.2"), row(S::pinsLocks, "lock.shield")}});
    groups_.push_back({"System Status",
                       {row(S::jobHistory, "clock.arrow.circlepath"), row(S::analytics, "chart.bar"),
                        row(S::registrations, "person.text.rectangle"), row(S::entitlements, "arrow.down.circle"),
                        row(S::status, "info.circle"), row(S::about, "questionmark.circle")}});
}

// Answers for the mode and switches given at construction; after either changes, a new layout has
// to be built and asked.
bool SidebarLayout::hasRow(SidebarSection section) const {
    for (const auto& group : groups_) {
        for (const auto& entry : group.rows) {
            if (entry.section == section) return true;
        }
    }
    return false;
}

SidebarSection SidebarLayout::initialSelection(std::string_view storedSection, OperatingMode mode) {
    const auto stored = SidebarSection::fromRaw(storedSection).value_or(S::dashboard);
    // Reuses the mode rule: a stored "settings" stays settings in Setup and becomes the dashboard
    // In Operation. The switches play no part here; selectionAfterSwitchReload applies them.
    // value_or only unwraps, since a section passed in always comes back as a section.
    return selectionAfterModeChange(stored, mode).value_or(S::dashboard);
}

std::optional<SidebarSection> SidebarLayout::selectionAfterModeChange(std::optional<SidebarSection> selection,
                                                                      OperatingMode mode) {
    // An empty selection is tested before it is dereferenced, and passes through unchanged in both
    // modes.
    if (mode == OperatingMode::inOperation && selection && !selection->isOperationModeSection()) return S::dashboard;
    return selection;
}

std::optional<SidebarSection> SidebarLayout::selectionAfterSwitchReload(std::optional<SidebarSection> selection,
                                                                        const SidebarSwitches& switches) {
    if (!selection) return selection;
    // Each condition matches a switch test in the constructor. With themedMode off, a selected
    // mediaLibrary gives way to the dashboard, while settings stays selected.
    const bool hidden = (*selection == S::remotePrints && !switches.remotePrint) ||
                        (*selection == S::backgroundRemoval && !switches.backgrounds) ||
                        (!switches.themedMode && (*selection == S::themeBuilder || *selection == S::themesSchedules ||
                                                  *selection == S::mediaLibrary));
    return hidden ? std::optional<SidebarSection>(S::dashboard) : selection;
}

}  // namespace mevo
