/*
 * Prints a small receipt through a recording print system and checks what was submitted, logged or
 * thrown. Settings decide whether printing happens and to which printer, and the print system
 * supplies the known printers, the paper and any failure. A successful print leaves one PDF
 * submission and a log line, while a refusal reaches the caller as a ReceiptError.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/AtomicFile.h"
#include "services/receipts/ReceiptService.h"
#include "state/AppSettings.h"
#include "state/SettingsCatalogue.h"
#include "support/LogCapture.h"
#include "support/PdfReader.h"
#include "support/RecordingPrintSystem.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using testing::RecordingPrintSystem;

ReceiptData oneItemReceipt() {
    ReceiptData receipt;
    receipt.orderId = "A1";
    receipt.date = "2026-05-01";
    receipt.items = {{"4x6 Print", "$5.00"}};
    receipt.total = 5;
    return receipt;
}

class ReceiptServiceTest : public ::testing::Test {
protected:
    // Each test starts with the receipt printer switched on, so only the first has to turn it off.
    void SetUp() override { enable(true); }

    void enable(bool on) { ASSERT_FALSE(settings->set(settings_catalogue::receiptPrinterEnabled.key, on)); }
    void name(const std::string& printer) {
        ASSERT_FALSE(settings->set(settings_catalogue::receiptPrinterName.key, printer));
    }
    // Built anew on each call, so a test can replace the printer member and the next print uses
    // the replacement.
    ReceiptService service() const { return ReceiptService(settings, printer); }

    testing::TempHome home;
    std::shared_ptr<AppSettings> settings = AppSettings::open(home.paths());
    std::shared_ptr<RecordingPrintSystem> printer =
        std::make_shared<RecordingPrintSystem>(std::vector<std::string>{"Receipt-1", "Office"});
};

// The switch outweighs a printer name. The refusal is thrown before anything is submitted, and
// nothing about receipts is logged.
TEST_F(ReceiptServiceTest, DisabledPrintsNothingEvenWithAPrinterNamed) {
    enable(false);
    name("Receipt-1");
    testing::LogCapture log;
    try {
        service().printReceipt(oneItemReceipt());
        // Reached only if nothing was thrown, so a silent return also fails the test.
        ADD_FAILURE() << "printed while disabled";
    } catch (const ReceiptError& error) {
        EXPECT_STREQ(error.what(), "Receipt printer is not enabled");
    }
    EXPECT_TRUE(printer->submissions().empty());
    EXPECT_EQ(log.count("RECEIPT"), 0);
}

TEST_F(ReceiptServiceTest, ThePrinterNamedWhenKnownElseTheDefault) {
    struct Case {
        const char* setting;
        const char* submittedTo;
    };
    // An empty destination means the default printer. Names must match exactly, so "office" does
    // not find "Office" and falls back just as an unknown name does.
    const Case cases[] = {{"Office", "Office"}, {"", ""}, {"Gone-Printer", ""}, {"office", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        name(c.setting);
        // Submissions pile up over the loop, so each case checks for exactly one more than before.
        const auto before = printer->submissions().size();
        // A new capture for each case, since all of them log the same order number and an earlier
        // line would otherwise satisfy the wait.
        testing::LogCapture log;
        service().printReceipt(oneItemReceipt());
        const auto submissions = printer->submissions();
        ASSERT_EQ(submissions.size(), before + 1);
        EXPECT_EQ(submissions.back().printer, c.submittedTo);
        EXPECT_TRUE(submissions.back().bytes.starts_with("%PDF-"));
        EXPECT_TRUE(log.waitFor("RECEIPT: printed order A1"));
    }
}

TEST_F(ReceiptServiceTest, ThePageIsThePrintersDefaultPaperElseLetter) {
    struct Case {
        std::optional<MediaSize> media;
        MediaSize page;
    };
    const Case cases[] = {{MediaSize{226.77, 841.89}, {226.77, 841.89}}, {std::nullopt, {612, 792}}};
    for (const auto& c : cases) {
        // A new print system reports this case's paper and starts with no submissions, so index 0
        // below is the receipt just printed.
        printer = std::make_shared<RecordingPrintSystem>(std::vector<std::string>{"Receipt-1"}, c.media);
        service().printReceipt(oneItemReceipt());
        const auto file = home.path() / "sent.pdf";
        ASSERT_FALSE(writeFileAtomically(file, printer->submissions().at(0).bytes));
        const auto layout = testing::pdfWords(file);
        ASSERT_EQ(layout.pages.size(), 1u);
        EXPECT_NEAR(layout.pages[0].width, c.page.width, 0.01);
        EXPECT_NEAR(layout.pages[0].height, c.page.height, 0.01);
    }
}

TEST_F(ReceiptServiceTest, ARefusedPrintIsAnErrorNeverAPrintedReceipt) {
    struct Case {
        std::optional<std::string> failure;
        std::vector<std::string> printers;
        std::string text;
    };
    // The first case has a printer that reports a failure. The second reports none but has no
    // printer at all, so the text must come from finding nowhere to print.
    const Case cases[] = {
        {std::string("The printer is not responding."), {"Receipt-1"}, "The printer is not responding."},
        {std::nullopt, {}, "No printer available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        printer = std::make_shared<RecordingPrintSystem>(c.printers);
        printer->failWith(c.failure);
        testing::LogCapture log;
        try {
            service().printReceipt(oneItemReceipt());
            ADD_FAILURE() << "a refused print was reported printed";
        } catch (const ReceiptError& error) {
            // The caller and the log get the same reason, each with its own prefix.
            EXPECT_EQ(std::string(error.what()), "Receipt print failed: " + c.text);
        }
        EXPECT_TRUE(log.waitFor("ERROR RECEIPT: print failed for order A1: " + c.text));
        // A refused print must not also leave the line that marks a success.
        EXPECT_EQ(log.count("RECEIPT: printed order"), 0);
    }
}

}  // namespace
}  // namespace mevo
