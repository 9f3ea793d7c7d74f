/*
 * Fixes the set of sidebar sections: their order, raw values, titles and the subset offered in
 * operation. Raw values are checked in both directions, so fromRaw must undo rawValue for every
 * section, and text that is merely similar must give nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "models/SidebarSection.h"

namespace mevo {
namespace {

// The table is matched by position, so its order is the required order of allCases, and a new
// section needs a row at the same place.
TEST(SidebarSectionTest, CasesInOrderWithRawValuesAndTitles) {
    const std::pair<const char*, const char*> expected[] = {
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
    };
    const auto all = SidebarSection::allCases();
    // Stops before the loop could index past the end of the table.
    ASSERT_EQ(all.size(), std::size(expected));
    EXPECT_EQ(all.front(), SidebarSection::dashboard);
    EXPECT_EQ(all.back(), SidebarSection::entitlements);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].rawValue(), expected[i].first) << i;
        EXPECT_EQ(all[i].title(), expected[i].second) << i;
        EXPECT_EQ(SidebarSection::fromRaw(expected[i].first), all[i]) << i;
    }
    // A set drops duplicates, so equal sizes prove that the sections differ from one another. It
    // also needs std::hash to work for SidebarSection.
    EXPECT_EQ(std::unordered_set<SidebarSection>(all.begin(), all.end()).size(), all.size());
}

// Input is neither trimmed nor case-folded, and a title such as "Kiosk Monitor" is not accepted in
// place of "kioskMonitor".
TEST(SidebarSectionTest, FromRawIsExact) {
    for (const char* refused : {"Dashboard", "", " dashboard", "dashboard ", "Kiosk Monitor", "foo"}) {
        EXPECT_EQ(SidebarSection::fromRaw(refused), std::nullopt) << '"' << refused << '"';
    }
}

TEST(SidebarSectionTest, OperationModeOffersTheFourCounterSections) {
    std::vector<SidebarSection> allowed;
    for (const auto section : SidebarSection::allCases()) {
        if (section.isOperationModeSection()) allowed.push_back(section);
    }
    // Listed in allCases order, which the loop above preserves; the vector comparison would fail
    // on any other order.
    const std::vector<SidebarSection> expected{SidebarSection::dashboard, SidebarSection::kioskMonitor,
                                               SidebarSection::photoFinder, SidebarSection::remotePrints};
    EXPECT_EQ(allowed, expected);
}

}  // namespace
}  // namespace mevo
