/*
 * Checks which sidebar groups and rows an operating mode and three switches leave visible, and
 * where the selection goes when those inputs change. Rows are compared in two ways: as one text
 * from describeSidebar, which also fixes titles, symbols and order, and through hasRow for single
 * sections. The selection tests call static functions that take no layout, so a selection can be
 * valid while its row is not shown.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "models/SidebarLayout.h"

namespace mevo {
namespace {

using S = SidebarSection;
constexpr auto kSetup = OperatingMode::setup;
constexpr auto kInOperation = OperatingMode::inOperation;

// "Group: Title (symbol) raw, ..." one line per group: a whole sidebar in one comparable text.
std::string describeSidebar(const SidebarLayout& layout) {
    std::ostringstream out;
    for (const auto& group : layout.groups()) {
        out << group.title << ":";
        for (const auto& row : group.rows) {
            // The row carries its own title, so it is compared with the section's while the text
            // is built. This has to be an EXPECT: gtest's ASSERT macros return without a value and
            // do not compile in a function that returns a string.
            EXPECT_EQ(row.title, row.section.title());
            out << " " << row.title << " (" << row.symbol << ")";
        }
        out << "\n";
    }
    return out.str();
}

// Six groups with 4, 3, 5, 3, 2 and 6 rows, 23 in all. Adjacent literals join into one string, so
// a piece that continues a group starts with a space, and only the last piece of a group ends with
// a newline.
const char* const kFullSetupSidebar =
    "Operations: Dashboard (square.grid.2x2) Kiosk Monitor (eye)"
    " Photo Finder (person.crop.rectangle.badge.magnifyingglass) Remote Prints (printer)\n"
    "Styles and Theming: Themes & Schedules (calendar) Theme Builder (paintpalette)"
    " Media Library (photo.on.rectangle.angled)\n"
    "Configuration: Background Removal (person.and.background.dotted) Devices (ipad) Printing (printer)"
    " Image Sync (arrow.triangle.2.circlepath) Settings (gearshape)\n"
    "Products: Packages (bag) Add-ons (plus.circle) Cart & Pricing (cart)\n"
    "Passwords & Locks: Advanced (gearshape.2) Pins & Locks (lock.shield)\n"
    "System Status: Job History (clock.arrow.circlepath) Analytics (chart.bar)"
    " Registrations (person.text.rectangle) Entitlements (arrow.down.circle) Status (info.circle)"
    " About (questionmark.circle)\n";

TEST(SidebarLayoutTest, SetupWithEverySwitchOnOffersEverySectionOnce) {
    const SidebarLayout layout(kSetup, {.themedMode = true, .backgrounds = true, .remotePrint = true});
    EXPECT_EQ(describeSidebar(layout), kFullSetupSidebar);
    // Catches a section that was forgotten in both the layout and the expected text, which the
    // comparison above would let pass.
    for (const auto section : S::allCases()) EXPECT_TRUE(layout.hasRow(section)) << section.rawValue();
}

TEST(SidebarLayoutTest, SwitchesAndModeHideGroupsAndRows) {
    const std::string operations =
        "Operations: Dashboard (square.grid.2x2) Kiosk Monitor (eye)"
        " Photo Finder (person.crop.rectangle.badge.magnifyingglass)\n";
    const std::string remoteRow = " Remote Prints (printer)";
    struct Case {
        OperatingMode mode;
        SidebarSwitches switches;
        std::vector<S> shown;
        std::vector<S> hidden;
        // In Setup only themedMode changes this number, from 6 to 5, because its whole group goes.
        // Turning off backgrounds or remote printing takes one row from a group that keeps others.
        std::size_t groupCount;
    };
    // Switches not named in an initializer keep their defaults, so {.themedMode = false} still has
    // backgrounds on, which its shown list relies on.
    const Case cases[] = {
        // The stored defaults: remote printing off.
        {kSetup, {}, {S::themeBuilder, S::backgroundRemoval}, {S::remotePrints}, 6},
        {kSetup, {.themedMode = false}, {S::backgroundRemoval}, {S::themesSchedules, S::themeBuilder, S::mediaLibrary}, 5},
        {kSetup, {.backgrounds = false}, {S::devices, S::themeBuilder}, {S::backgroundRemoval}, 6},
        {kSetup, {.remotePrint = true}, {S::remotePrints}, {}, 6},
        {kInOperation, {}, {S::dashboard, S::kioskMonitor, S::photoFinder}, {S::remotePrints, S::themeBuilder, S::settings}, 1},
        {kInOperation, {.remotePrint = true}, {S::remotePrints}, {S::backgroundRemoval, S::about}, 1},
        {kInOperation, {.themedMode = false, .backgrounds = false}, {S::photoFinder}, {S::mediaLibrary}, 1},
    };
    for (const auto& c : cases) {
        const SidebarLayout layout(c.mode, c.switches);
        const auto trace = toString(c.mode) + " themed " + std::to_string(c.switches.themedMode) + " backgrounds " +
                           std::to_string(c.switches.backgrounds) + " remote " + std::to_string(c.switches.remotePrint);
        EXPECT_EQ(layout.groups().size(), c.groupCount) << trace;
        for (const auto section : c.shown) EXPECT_TRUE(layout.hasRow(section)) << trace << " " << section.rawValue();
        for (const auto section : c.hidden) EXPECT_FALSE(layout.hasRow(section)) << trace << " " << section.rawValue();
        // Ends the test here, because front() on an empty list is undefined.
        ASSERT_FALSE(layout.groups().empty());
        EXPECT_EQ(layout.groups().front().title, "Operations") << trace;
    }
    EXPECT_EQ(describeSidebar(SidebarLayout(kInOperation, {.remotePrint = false})), operations);
    // In Operation the Operations group is exactly Setup's, whatever the switches.
    const auto withRemote = describeSidebar(SidebarLayout(kInOperation, {.themedMode = false, .remotePrint = true}));
    // The remote row is last in its group, so the final newline is cut off, the row is added with
    // its leading space, and the newline is put back.
    EXPECT_EQ(withRemote, operations.substr(0, operations.size() - 1) + remoteRow + "\n");
}

// The stored text must match a raw value exactly: "Status" is a title and falls back to Dashboard,
// while "status" is kept. In Operation also turns away known sections that it does not offer, so
// "analytics" gives Dashboard there but Analytics in Setup.
TEST(SidebarLayoutTest, InitialSelection) {
    struct Case {
        const char* stored;
        OperatingMode mode;
        S expected;
    };
    const Case cases[] = {
        {"", kSetup, S::dashboard},
        {"foo", kSetup, S::dashboard},
        {"Status", kSetup, S::dashboard},
        {"status", kSetup, S::status},
        {"analytics", kSetup, S::analytics},
        {"entitlements", kSetup, S::entitlements},
        {"photoFinder", kInOperation, S::photoFinder},
        {"remotePrints", kInOperation, S::remotePrints},
        {"analytics", kInOperation, S::dashboard},
        {"settings", kInOperation, S::dashboard},
        {"advanced", kInOperation, S::dashboard},
        {"pinsLocks", kInOperation, S::dashboard},
        {"", kInOperation, S::dashboard},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SidebarLayout::initialSelection(c.stored, c.mode), c.expected) << c.stored << " " << toString(c.mode);
    }
}

// Setup leaves the selection as it was, while In Operation replaces a section it does not offer
// with Dashboard. No selection stays no selection: Dashboard stands in for a lost section, not for
// an empty choice.
TEST(SidebarLayoutTest, SelectionAfterModeChange) {
    struct Case {
        std::optional<S> selection;
        OperatingMode mode;
        std::optional<S> expected;
    };
    const Case cases[] = {
        {S::settings, kInOperation, S::dashboard},
        {S::mediaLibrary, kInOperation, S::dashboard},
        {S::photoFinder, kInOperation, S::photoFinder},
        {S::kioskMonitor, kInOperation, S::kioskMonitor},
        {S::remotePrints, kInOperation, S::remotePrints},  // allowed even while its row is hidden
        {std::nullopt, kInOperation, std::nullopt},
        {S::settings, kSetup, S::settings},
        {S::photoFinder, kSetup, S::photoFinder},
        {std::nullopt, kSetup, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SidebarLayout::selectionAfterModeChange(c.selection, c.mode), c.expected)
            << (c.selection ? c.selection->rawValue() : "none") << " " << toString(c.mode);
    }
}

// Only the switches are passed, not the mode. A selection moves to Dashboard when the switch that
// governs its own row is off: mediaLibrary goes with themedMode but stays when backgrounds is off.
TEST(SidebarLayoutTest, SelectionAfterSwitchReload) {
    const SidebarSwitches allOn{.themedMode = true, .backgrounds = true, .remotePrint = true};
    struct Case {
        std::optional<S> selection;
        SidebarSwitches switches;
        std::optional<S> expected;
    };
    const Case cases[] = {
        {S::remotePrints, {.remotePrint = false}, S::dashboard},
        {S::themeBuilder, {.themedMode = false}, S::dashboard},
        {S::themesSchedules, {.themedMode = false}, S::dashboard},
        {S::mediaLibrary, {.themedMode = false}, S::dashboard},
        {S::backgroundRemoval, {.backgrounds = false}, S::dashboard},
        // Background Removal sits outside the themed group.
        {S::backgroundRemoval, {.themedMode = false}, S::backgroundRemoval},
        {S::mediaLibrary, {.backgrounds = false}, S::mediaLibrary},
        {S::settings, {.themedMode = false, .backgrounds = false}, S::settings},
        {S::remotePrints, allOn, S::remotePrints},
        {S::mediaLibrary, allOn, S::mediaLibrary},
        {std::nullopt, {.themedMode = false}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SidebarLayout::selectionAfterSwitchReload(c.selection, c.switches), c.expected)
            << (c.selection ? c.selection->rawValue() : "none");
    }
}

}  // namespace
}  // namespace mevo
