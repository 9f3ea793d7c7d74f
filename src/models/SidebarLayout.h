#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "models/OperatingMode.h"
#include "models/SidebarSection.h"

namespace mevo {

// The stored feature switches that hide sidebar rows.
struct SidebarSwitches {
    bool themedMode = true;    // the Styles and Theming group
    bool backgrounds = true;   // the Background Removal row
    bool remotePrint = false;  // the Remote Prints row

    bool operator==(const SidebarSwitches&) const = default;
};

struct SidebarRow {
    std::string_view title;   // English; the views translate it
    std::string_view symbol;  // a symbol name of the icon table
    SidebarSection section;

    bool operator==(const SidebarRow&) const = default;
};

struct SidebarGroup {
    std::string_view title;
    std::vector<SidebarRow> rows;

    bool operator==(const SidebarGroup&) const = default;
};

// Which groups and rows the sidebar offers, and where the selection goes when the mode or
// the switches change. No selection shows the dashboard.
class SidebarLayout {
public:
    SidebarLayout(OperatingMode mode, SidebarSwitches switches);

    const std::vector<SidebarGroup>& groups() const { return groups_; }
    bool hasRow(SidebarSection section) const;

    // The section stored as the one to open on; an unknown text opens the dashboard, and so
    // does a Setup section while In Operation: the stored choice must not lead counter staff
    // past the mode password.
    static SidebarSection initialSelection(std::string_view storedSection, OperatingMode mode);
    // In Operation only its own sections stay selected; Setup keeps any selection.
    static std::optional<SidebarSection> selectionAfterModeChange(std::optional<SidebarSection> selection,
                                                                  OperatingMode mode);
    // A selected row the switches have just hidden gives way to the dashboard.
    static std::optional<SidebarSection> selectionAfterSwitchReload(std::optional<SidebarSection> selection,
                                                                    const SidebarSwitches& switches);

private:
    std::vector<SidebarGroup> groups_;
};

}  // namespace mevo
