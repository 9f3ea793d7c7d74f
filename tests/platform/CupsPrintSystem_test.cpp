/*
 * Drives the print layer against loopback addresses where no scheduler answers, and against a fake
 * scheduler that records the jobs it receives. The first test expects empty answers from the
 * queries but an exception from a submission. The second lists printers, asks for paper sizes,
 * submits one file twice and then reads back what arrived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/print/CupsPrintSystem.h"
#include "support/FakeIppScheduler.h"
#include "support/ProgramProcess.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

// A scheduler address where nothing listens, in each form the layer reads.
std::vector<std::string> deadServers(std::uint16_t port) {
    // The IPv6 address needs its brackets, or its own colons could not be told from the one before
    // the port.
    const auto text = std::to_string(port);
    return {"127.0.0.1:" + text, "[::1]:" + text, "localhost:" + text};
}

TEST(CupsPrintSystemTest, AnUnreachableSchedulerOffersNothingAndRefusesWithItsReason) {
    const auto closed = testing::closedLoopbackPort();
    testing::TempHome home;
    const auto file = home.path() / "page.txt";
    std::ofstream(file) << "page\n";
    for (const auto& server : deadServers(closed.port())) {
        SCOPED_TRACE(server);
        const CupsPrintSystem cups(server);
        EXPECT_TRUE(cups.printerNames().empty());
        EXPECT_EQ(cups.defaultMedia(""), std::nullopt);
        EXPECT_EQ(cups.defaultMedia("Receipt-1"), std::nullopt);
        // The empty name asks for the default printer, so both ways of choosing a printer must
        // fail alike.
        for (const std::string printer : {"", "Receipt-1"}) {
            try {
                cups.submitFile(printer, file, "page", {{"fit-to-page", "true"}});
                // Reached only if submitFile returns. An exception other than PrintError is not
                // caught here and fails the test as well.
                ADD_FAILURE() << "a dead scheduler took a job";
            } catch (const PrintError& error) {
                EXPECT_FALSE(std::string(error.what()).empty());
            }
        }
    }
}

TEST(CupsPrintSystemTest, ListsPrintersTellsTheirPaperAndSubmitsToTheNamedOrDefaultPrinter) {
    // The empty name resolves to Office in the checks below; Plain has no paper, to test a printer
    // that reports none.
    testing::FakeIppScheduler scheduler(
        {{"Office", "na_letter_8.5x11in"}, {"Receipt-80", "iso_a6_105x148mm"}, {"Plain", ""}});
    const CupsPrintSystem cups(scheduler.address());
    auto names = cups.printerNames();
    // Sorted first, so the test does not depend on the order in which printers are listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Office", "Plain", "Receipt-80"}));

    struct Paper {
        const char* printer;
        std::optional<MediaSize> size;
    };
    // Sizes are in points, 72 to the inch: 8.5 by 11 inches is 612 by 792, and 105 by 148 mm is
    // about 297.64 by 419.53.
    const Paper papers[] = {{"", MediaSize{612, 792}},
                            {"Receipt-80", MediaSize{105 * 72 / 25.4, 148 * 72 / 25.4}},
                            {"Plain", std::nullopt},
                            {"Not-There", std::nullopt}};
    for (const auto& paper : papers) {
        SCOPED_TRACE(paper.printer);
        const auto size = cups.defaultMedia(paper.printer);
        // Stops the test on a mismatch, so the expected size below is read only when it exists.
        ASSERT_EQ(size.has_value(), paper.size.has_value());
        if (size) {
            EXPECT_NEAR(size->width, paper.size->width, 0.01);
            EXPECT_NEAR(size->height, paper.size->height, 0.01);
        }
    }

    testing::TempHome home;
    const auto file = home.path() / "receipt.pdf";
    std::ofstream(file, std::ios::binary) << "%PDF-1.5 receipt bytes";
    EXPECT_GT(cups.submitFile("Receipt-80", file, "Receipt A1", {{"fit-to-page", "true"}}), 0);
    EXPECT_GT(cups.submitFile("", file, "Receipt A2", {}), 0);
    const auto jobs = scheduler.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    // Jobs are expected in the order they were submitted, so index 0 is the named printer and
    // index 1 the default one.
    EXPECT_EQ(jobs[0].printer, "Receipt-80");
    EXPECT_EQ(jobs[0].document, "%PDF-1.5 receipt bytes");
    // Only the presence of the option is checked, not the value it arrived with.
    EXPECT_EQ(jobs[0].attributes.count("fit-to-page"), 1u);
    EXPECT_EQ(jobs[1].printer, "Office");
    EXPECT_EQ(jobs[1].document, "%PDF-1.5 receipt bytes");
}

}  // namespace
}  // namespace mevo
