/*
 * Checks the line that shows which code is in use and who is signed in, without revealing the full
 * code. from takes the code, the account and the location, and gives nothing when the code is
 * empty.
 */
#include <gtest/gtest.h>

#include "models/RemotePrintStationLine.h"

namespace mevo {
namespace remote_print_station_line_test {

TEST(RemotePrintStationLineTest, ShowsOnlyTheLastFourCharacters) {
    struct Case {
        std::string code;
        bool station;
        std::string text;
    };
    // A valid station code gets the fixed QK mask. Other codes are masked to their own length:
    // eight characters give four bullets and the last four. With four characters or fewer there
    // are only bullets, since showing the last four would show the whole code.
    const Case cases[] = {
        {"qk01-2345 6789 abcd efgh jkmn pq", true,
         "Station code QK-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-\u2022\u2022\u2022\u2022-"
         "\u2022\u2022\u2022\u2022-MNPQ"},
        {"ABCD1234", false, "Location code \u2022\u2022\u2022\u20221234"},
        {"abc", false, "Location code \u2022\u2022\u2022"},
        {"ABCD", false, "Location code \u2022\u2022\u2022\u2022"},
        // Characters, not bytes.
        {"\u00e9\u00e9\u00e9\u00e9\u00e9x", false, "Location code \u2022\u2022\u00e9\u00e9\u00e9x"},
    };
    for (const auto& entry : cases) {
        const auto line = RemotePrintStationLine::from(entry.code, "", "");
        ASSERT_TRUE(line) << entry.code;
        EXPECT_EQ(line->stationCode, entry.station) << entry.code;
        EXPECT_EQ(line->codeText, entry.text) << entry.code;
        EXPECT_EQ(line->signedInText, "");
    }
    // The account and location do not matter without a code.
    EXPECT_EQ(RemotePrintStationLine::from("", "Harbour", "Pier"), std::nullopt);
}

TEST(RemotePrintStationLineTest, SignedInNamesTheNonEmptyOnesAccountFirst) {
    EXPECT_EQ(RemotePrintStationLine::from("X", "Harbour", "Pier 3")->signedInText,
              "\u2014 signed in as Harbour \u00b7 Pier 3");
    EXPECT_EQ(RemotePrintStationLine::from("X", "", "Pier 3")->signedInText, "\u2014 signed in as Pier 3");
    EXPECT_EQ(RemotePrintStationLine::from("X", "Harbour", "")->signedInText, "\u2014 signed in as Harbour");
}

}  // namespace remote_print_station_line_test
}  // namespace mevo
