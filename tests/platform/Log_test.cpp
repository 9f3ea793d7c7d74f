/*
 * Writes through a Logger into a temporary home and compares the day files with the expected text.
 * A manual clock decides both the stamp on a line and the file it goes to, so moving the clock is
 * enough to cross midnight. flush brings logged lines into the file before a test reads it. The
 * tests without the fixture cover the escaping of text, the form of request lines and the
 * description of the platform.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/PlatformDescription.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using testing::localTime;
using testing::ManualClock;

class LogTest : public ::testing::Test {
protected:
    // The zone is fixed before localTime is called, so that stamps and day changes do not depend
    // on the machine's own zone.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        clock->set(localTime(2025, 3, 5, 14, 7, 9));
    }
    // The fallback text differs from an empty file, so a missing file shows up as such in a failed
    // comparison.
    std::string fileText(const std::string& day) {
        return readFile(home.path() / "logs" / ("mevo_" + day + ".log")).value_or("<missing>");
    }

    testing::TempHome home;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(LogTest, LinesCarryTimeAndOneCallIsOneLine) {
    Logger logger(home.path() / "logs", clock, false);
    logger.startBanner();
    logger.log("SERVER started");
    // A newline, a backslash and a control byte are each written as visible characters, so the
    // text after the newline cannot pass for a log line of its own. The backslash is doubled to
    // tell it from the start of an escape.
    logger.log("CLIENT name=evil\nREQUEST fake\\line\x01");
    logger.flush();
    const auto text = fileText("2025-03-05");
    EXPECT_NE(text.find("[2025-03-05 14:07:09] SERVER started\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[2025-03-05 14:07:09] CLIENT name=evil\\nREQUEST fake\\\\line\\x01\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nREQUEST fake"), std::string::npos);
}

TEST_F(LogTest, BannerGoesToTheFileInOrder) {
    Logger logger(home.path() / "logs", clock, false);
    logger.startBanner();
    // Read without a flush: the banner has to be in the file when startBanner returns.
    const auto text = fileText("2025-03-05");
    const auto started = text.find("] === ZEMA Kiosk Mevo started ===\n");
    const auto platform = text.find("] Platform: ");
    const auto file = text.find("] Log file: " + (home.path() / "logs" / "mevo_2025-03-05.log").string() + "\n");
    ASSERT_NE(started, std::string::npos) << text;
    ASSERT_NE(platform, std::string::npos);
    ASSERT_NE(file, std::string::npos);
    EXPECT_LT(started, platform);
    EXPECT_LT(platform, file);
}

TEST_F(LogTest, FirstLineAfterMidnightOpensTheNewDaysFile) {
    Logger logger(home.path() / "logs", clock, false);
    logger.startBanner();
    clock->set(localTime(2025, 3, 5, 23, 59, 59));
    logger.log("before midnight");
    logger.flush();
    clock->set(localTime(2025, 3, 6, 0, 0, 1));
    logger.log("after midnight");
    EXPECT_EQ(logger.currentFilePath(), home.path() / "logs" / "mevo_2025-03-06.log");
    EXPECT_NE(fileText("2025-03-05").find("before midnight"), std::string::npos);
    EXPECT_EQ(fileText("2025-03-05").find("after midnight"), std::string::npos);
    // The whole file is compared, so the day change may add no banner or other line.
    EXPECT_EQ(fileText("2025-03-06"), "[2025-03-06 00:00:01] after midnight\n");
}

TEST_F(LogTest, MissingFolderAtDayChangeDropsFileLinesUntilTheNextBanner) {
    Logger logger(home.path() / "logs", clock, false);
    logger.startBanner();
    std::filesystem::remove_all(home.path() / "logs");
    // The new day calls for a new file, whose folder is gone. log must leave the folder missing,
    // and only the later startBanner brings it back.
    clock->set(localTime(2025, 3, 6, 8, 0, 0));
    logger.log("lost to the file");
    logger.flush();
    EXPECT_FALSE(std::filesystem::exists(home.path() / "logs"));
    logger.startBanner();
    logger.log("back");
    logger.flush();
    EXPECT_NE(fileText("2025-03-06").find("back"), std::string::npos);
}

// A day's file stops at its cap with one line saying so; a restart the same day counts what
// is there, and the next day starts afresh.
TEST_F(LogTest, ADaysFileStopsAtItsCapWithOneLineSayingSo) {
    const std::string line(77, 'x');  // 100 bytes with the stamp and the line end
    {
        Logger logger(home.path() / "logs", clock, false);
        logger.startBanner();
        logger.setDayFileCap(2000);
        // These lines come to 10000 bytes, five times the cap, so it is reached well within the
        // loop.
        for (int i = 0; i < 100; ++i) logger.log(line);
        logger.flush();
    }
    const auto day = fileText("2025-03-05");
    EXPECT_LE(day.size(), 2000u + 200u) << "at most the cap and the line that says so";
    EXPECT_GE(day.size(), 2000u - 100u);
    const std::string capped = "ERROR LOG day file reached its cap of 2000 bytes; the rest of the day is logged to standard output only";
    auto count = [](const std::string& text, const std::string& fragment) {
        int found = 0;
        for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count(day, capped), 1);
    EXPECT_TRUE(day.ends_with(capped + "\n")) << day;

    // A second logger on the same file plays the restart; the first was destroyed at the end of
    // the block.
    Logger again(home.path() / "logs", clock, false);
    again.setDayFileCap(2000);
    again.log("after a restart");
    again.flush();
    EXPECT_EQ(count(fileText("2025-03-05"), "after a restart"), 0);
    // One notice from each logger, as the first one's is still in the file.
    EXPECT_EQ(count(fileText("2025-03-05"), capped), 2) << "the restart says so once too";

    clock->set(localTime(2025, 3, 6, 0, 0, 1));
    again.log("a new day");
    again.flush();
    EXPECT_EQ(fileText("2025-03-06"), "[2025-03-06 00:00:01] a new day\n");
}

// Bytes that a reader splitting lines the Unicode way, or a terminal, would act on are
// escaped byte by byte; other UTF-8 passes as it is.
TEST(LogTextTest, LineBreakingAndInvalidBytesAreEscaped) {
    struct Case {
        std::string text, escaped;
    };
    // A literal is split where a letter such as b follows, since it would otherwise be read as one
    // more digit of the hex escape.
    const std::vector<Case> cases = {
        {"a\xc2\x85" "b", "a\\xc2\\x85b"},                        // NEL
        {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},             // first and last C1
        {"x\xe2\x80\xa8y\xe2\x80\xa9", "x\\xe2\\x80\\xa8y\\xe2\\x80\\xa9"},  // line, paragraph separators
        {"\x1b[2J", "\\x1b[2J"},
        {"\xff", "\\xff"},
        {"\x80", "\\x80"},                                          // continuation without a lead
        {"\xe2\x80", "\\xe2\\x80"},                                  // cut short at the end
        {"\xe2\x80z", "\\xe2\\x80z"},                                // cut short mid-text
        {"\xc0\xaf", "\\xc0\\xaf"},                                  // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                          // surrogate
        {"\xc2\xa0" "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x98\x80", "\xc2\xa0" "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x98\x80"},  // kept
    };
    // c2 85 is a valid two-byte character yet comes out as two escapes, while c2 a0 passes: the
    // escaped range ends at c2 9f.
    for (const auto& c : cases) EXPECT_EQ(Logger::escapeLine(c.text), c.escaped) << c.escaped;
}

TEST(LogTextTest, RequestAndErrorForms) {
    // Both spellings of the arrow are the same three UTF-8 bytes, e2 86 92.
    EXPECT_EQ(requestLogText("GET", "/status", 200, 4), "REQUEST GET /status \u2192 200 (4ms)");
    EXPECT_EQ(requestLogText("POST", "/job", 500, 1234), "REQUEST POST /job \xE2\x86\x92 500 (1234ms)");
}

TEST(PlatformDescriptionTest, ReadsOsReleaseAndCpuModel) {
    testing::TempHome home;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(home.path() / "os-release") << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n";
    std::ofstream(home.path() / "cpuinfo") << "processor\t: 0\nmodel name\t: AMD EPYC 7B13\nflags\t: fpu\n";
    EXPECT_EQ(platformDescription(home.path() / "os-release", home.path() / "cpuinfo"), "Debian GNU/Linux 12 (AMD EPYC 7B13)");
    // Neither file exists, so each half falls back to its own default.
    EXPECT_EQ(platformDescription(home.path() / "none", home.path() / "none"), "Linux (Unknown)");
}

}  // namespace
}  // namespace mevo
