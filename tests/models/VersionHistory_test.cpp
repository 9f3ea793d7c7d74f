/*
 * Checks the release history for its overall shape and for the exact text of selected rows. Both
 * tests read the list from versionHistory(); entry looks a row up by version. The newest row has
 * to match kVersion, so raising the version without adding a row fails here.
 */
#include <gtest/gtest.h>

#include <set>

#include "models/VersionHistory.h"
#include "platform/Version.h"

namespace mevo {
namespace version_history_test {

// Throws when the version is missing, so the test fails with the name of the row. The reference
// points into the list, so versionHistory() has to return one that outlives the call, not a copy.
const VersionEntry& entry(const std::string& version) {
    for (const auto& row : versionHistory()) {
        if (row.version == version) return row;
    }
    throw std::runtime_error("no row " + version);
}

TEST(VersionHistoryTest, FiftyOneUniqueReleasesNewestFirstEachWithOneToElevenDistinctLines) {
    const auto& history = versionHistory();
    // A new release changes this count and the date of the first row below. kVersion has no
    // leading v, while the rows do, hence the prefix.
    ASSERT_EQ(history.size(), 51u);
    EXPECT_EQ(history.front().version, std::string("v") + kVersion);
    EXPECT_EQ(history.front().date, "September 27, 2026");
    EXPECT_EQ(history.back().version, "v1.0.0");
    EXPECT_EQ(history.back().date, "April 11, 2026");
    std::set<std::string> versions;
    for (const auto& row : history) {
        // insert reports false in second when the version is already in the set, so a repeated
        // release is named in the failure.
        EXPECT_TRUE(versions.insert(row.version).second) << row.version;
        EXPECT_GE(row.changes.size(), 1u) << row.version;
        EXPECT_LE(row.changes.size(), 11u) << row.version;
        // A set drops repeats, so the sizes differ as soon as one line occurs twice within a
        // release.
        EXPECT_EQ(std::set<std::string>(row.changes.begin(), row.changes.end()).size(), row.changes.size()) << row.version;
        for (const auto& change : row.changes) EXPECT_EQ(change.find("macOS"), std::string::npos) << change;
    }
    EXPECT_FALSE(versions.contains("v1.25.0"));
}

TEST(VersionHistoryTest, TheGivenRowsWordForWord) {
    EXPECT_EQ(entry("v26.1.0").changes,
              (std::vector<std::string>{
                  "New: Every button label, color, and size across the kiosk flow can now be customized in the "
                  "Advanced Builder — click any heading or button slot to see its standard look controls",
                  "Applies to all major action buttons (NEXT, PLACE ORDER, CONTINUE, FINISH, etc.) and section "
                  "headings across every screen"}));
    EXPECT_EQ(entry("v1.38.0").changes,
              (std::vector<std::string>{"New: Quantity stepper placement on graphic cards can now be set "
                                        "independently from the Add to Cart button"}));
    // Checks the number of changes and the last one, which also fixes that line's place in the
    // row.
    EXPECT_EQ(entry("v1.5.1").changes.size(), 5u);
    EXPECT_EQ(entry("v1.5.1").changes.back(), "Changed: Remote print server address is now a configurable setting");
    EXPECT_EQ(entry("v1.0.0").changes,
              (std::vector<std::string>{"Initial release", "Local HTTP server for kiosk client connections",
                                        "Automatic network discovery via Bonjour (clients find the server automatically)",
                                        "Image browsing with thumbnail and preview generation",
                                        "Job creation and order submission",
                                        "Catalog sync (templates, packages, outputs, graphics)",
                                        "Automatic credentials import from Desktop",
                                        "Heartbeat reporting to the photo-finding service",
                                        "Auto-start and keep-alive server options"}));
}

}  // namespace version_history_test
}  // namespace mevo
