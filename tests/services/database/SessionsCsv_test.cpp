/*
 * Checks how single values are written into the CSV exports: when text is quoted, when it gets a
 * leading apostrophe, and how reals are printed. Most tests are tables of input and expected
 * output run through sessions_csv directly. One goes through jobs_csv to show that the jobs export
 * follows the same guard.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/database/JobsCsv.h"
#include "services/database/SessionsCsv.h"
#include "support/DecimalCommaLocale.h"

namespace mevo {
namespace {

TEST(SessionsCsvTest, QuotesOnlyFieldsThatNeedIt) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // A comma, a double quote, a line feed or a carriage return brings quotes, and inner quotes
    // are doubled. Spaces and colons do not, so timestamps stay bare.
    const Case cases[] = {
        {"kiosk-1", "kiosk-1"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"car\rriage", "\"car\rriage\""},
        {"2024-06-01 12:00:00", "2024-06-01 12:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(sessions_csv::field(c.text), c.expected) << c.text;
}

TEST(SessionsCsvTest, FormulaCellsGetAnApostropheNumbersStayNumbers) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Only the first character raises the question, so a=1 and 12-3 pass unchanged. After a sign,
    // digits with an optional fraction count as a number, while "-1." and "-1e5" do not. The
    // apostrophe is added inside any quotes.
    const Case cases[] = {
        {"=1+1", "'=1+1"},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+SUM(1,2)", "\"'+SUM(1,2)\""},
        {"@SUM(1)", "'@SUM(1)"},
        {"-2+3", "'-2+3"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "\"'\rcmd\""},
        {"-", "'-"},
        {"-12", "-12"},
        {"+3.50", "+3.50"},
        {"-0.25", "-0.25"},
        {"-1.", "'-1."},
        {"-1e5", "'-1e5"},
        {"a=1", "a=1"},
        {"12-3", "12-3"},
    };
    for (const auto& c : cases) EXPECT_EQ(sessions_csv::field(c.text), c.expected) << c.text;
}

TEST(SessionsCsvTest, TheJobsExportGuardsKioskTextToo) {
    JobRecord job;
    job.jobId = "J1";
    job.code = "@SUM(1)";
    job.kioskId = "=1+1";
    job.source = "local";
    job.status = "-5";
    job.createdAt = "2026-01-01 10:00:00";
    // The status -5 reads as a number and stays as it is, and the fields left unset come out
    // empty.
    EXPECT_EQ(jobs_csv::build({job}), std::string(jobs_csv::kHeader) + "\nJ1,,'@SUM(1),'=1+1,local,-5,2026-01-01 10:00:00,");
}

TEST(SessionsCsvTest, RealsHaveTwoDecimalsAsPrintfRoundsThem) {
    struct Case {
        double value;
        const char* expected;
    };
    // 12.345 and 0.005 are stored as doubles slightly above those values, so they round up to
    // 12.35 and 0.01.
    const Case cases[] = {{12.25, "12.25"}, {50.0, "50.00"}, {12.345, "12.35"}, {0.005, "0.01"},
                          {-3.456, "-3.46"}, {24.5, "24.50"}, {1e6, "1000000.00"}};
    for (const auto& c : cases) {
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.2f", c.value);
        EXPECT_EQ(sessions_csv::twoDecimals(c.value), printed) << c.value;
        EXPECT_EQ(sessions_csv::twoDecimals(c.value), c.expected) << c.value;
    }
}

TEST(SessionsCsvTest, DecimalPointIgnoresTheProcessLocale) {
    const testing::DecimalCommaLocale german;
    // If the comma locale could not be set, the check below would pass without proving anything.
    ASSERT_TRUE(german.active()) << german.why();
    EXPECT_EQ(sessions_csv::twoDecimals(24.5), "24.50");
}

}  // namespace
}  // namespace mevo
