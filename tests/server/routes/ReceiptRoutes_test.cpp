/*
 * Tests printing a receipt over HTTP and listing the printers, with a print system chosen by each
 * test. Most use a recording fake, whose submissions show whether anything reached the printer;
 * the last one uses the real CUPS client against a closed port. The receipt route is off until its
 * setting is switched on, so tests enable it first unless the refusal is what they check. Outcomes
 * are checked twice, in the reply and in the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/print/CupsPrintSystem.h"
#include "server/routes/RouteTestServer.h"
#include "services/receipts/ReceiptService.h"
#include "state/SettingsCatalogue.h"
#include "support/LogCapture.h"
#include "support/ProgramProcess.h"
#include "support/RecordingPrintSystem.h"

namespace mevo {
namespace {

using nlohmann::json;
using testing::RouteTestServer;

// A complete, valid body, so that a test can break one field and know the refusal comes from that
// field. Item prices are text, while discount, tax and total are numbers.
json receiptBody(const std::string& orderId = "A1") {
    return {{"orderId", orderId}, {"code", "ABC"},   {"date", "2026-05-01"},
            {"locationName", "Pier"}, {"items", json::array({{{"name", "4x6"}, {"price", "$5.00"}}})},
            {"discount", 0},      {"tax", 0},        {"total", 5},
            {"footer", "Thanks"}};
}

// std::nullopt leaves out Content-Length altogether, which the route treats as a missing body; an
// empty string would be sent with length 0.
std::string postRequest(const std::string& path, const std::optional<std::string>& body) {
    if (!body) return "POST " + path + " HTTP/1.1\r\nHost: x\r\n\r\n";
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body->size()) + "\r\n\r\n" + *body;
}

// A real kiosk server whose receipt service prints through `printSystem`.
struct ReceiptServer {
    explicit ReceiptServer(std::shared_ptr<PrintSystem> printSystem)
        : server(RouteTestServer::Options{.services = [printSystem](RouteTestServer& s) {
              // The same print system goes into the context and into the receipt service, so the
              // list of printers and the printing cannot speak of different ones.
              s.context.printSystem = printSystem;
              s.context.receipts = std::make_shared<ReceiptService>(s.settings, printSystem);
          }}) {}

    void setting(const std::string& key, json value) { ASSERT_FALSE(server.settings->set(key, std::move(value))); }
    std::optional<testing::ParsedReply> post(const std::optional<std::string>& body) const {
        return server.send(postRequest("/receipt", body));
    }

    RouteTestServer server;
};

class ReceiptRoutesTest : public ::testing::Test {
protected:
    // Must be declared before receipts, which is built from it.
    std::shared_ptr<testing::RecordingPrintSystem> printer = std::make_shared<testing::RecordingPrintSystem>();
    ReceiptServer receipts{printer};
};

TEST_F(ReceiptRoutesTest, BodiesThatAreNotAReceiptPrintNothing) {
    // Printing is enabled so that the refusals below are about the bodies and not about the
    // disabled printer.
    receipts.setting(settings_catalogue::receiptPrinterEnabled.key, true);
    auto noFooter = receiptBody();
    noFooter.erase("footer");
    auto manyItems = receiptBody();
    // Adds 10,001 items to the one already there, 10,002 in all, which is over the limit of
    // 10,000.
    for (int i = 0; i <= 10000; ++i) manyItems["items"].push_back({{"name", "a"}, {"price", "b"}});
    auto hugeTotal = receiptBody();
    hugeTotal["total"] = 2e9;
    struct Case {
        const char* what;
        std::optional<std::string> body;
        int status;
    };
    // Only an absent body is 400; a body that is there but cannot be used is 500. The 1e999 case
    // is written as raw text because the JSON library writes a non-finite number as null.
    const Case cases[] = {
        {"no body", std::nullopt, 400},
        {"no footer", noFooter.dump(), 500},
        {"an order id over 1,024 bytes", receiptBody(std::string(1025, 'x')).dump(), 500},
        {"more than 10,000 items", manyItems.dump(), 500},
        {"a total over 1e9", hugeTotal.dump(), 500},
        {"a total that is not finite", R"({"orderId":"A1","code":"","date":"","locationName":"","items":[],"discount":0,"tax":0,"total":1e999,"footer":""})", 500},
        {"not JSON", std::string("{\"orderId\":"), 500},
    };
    testing::LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = receipts.post(c.body);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        if (!c.body) {
            EXPECT_EQ(testing::bodyOf(reply), json({{"error", "Missing request body"}}));
        }
    }
    EXPECT_TRUE(printer->submissions().empty());
    // Printed and failed receipts both log a line with "RECEIPT", so a count of zero rules out a
    // failed attempt as well as a successful one.
    EXPECT_EQ(log.count("RECEIPT"), 0);
}

TEST_F(ReceiptRoutesTest, DisabledIsRefusedWithNothingSubmitted) {
    // Naming a printer is not enough: the enabled setting is left alone, and it decides.
    receipts.setting(settings_catalogue::receiptPrinterName.key, "Receipt-1");
    const auto reply = receipts.post(receiptBody().dump());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(testing::bodyOf(reply), json({{"error", "Receipt printer is not enabled"}}));
    EXPECT_TRUE(printer->submissions().empty());
}

TEST_F(ReceiptRoutesTest, PrintedOnTheFakePrinterOrRefusedWithTheReason) {
    receipts.setting(settings_catalogue::receiptPrinterEnabled.key, true);
    testing::LogCapture log;
    // No printer name has been set, and the receipt still prints.
    auto reply = receipts.post(receiptBody().dump());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(testing::bodyOf(reply), json({{"message", "Receipt printed"}, {"success", true}}));
    ASSERT_EQ(printer->submissions().size(), 1u);
    EXPECT_TRUE(log.waitFor("RECEIPT: printed order A1"));

    // The second receipt has its own order id, so its log lines cannot be confused with those of
    // A1. The printer's reason must reach both the reply and the log unchanged.
    printer->failWith("The printer is out of paper.");
    reply = receipts.post(receiptBody("B2").dump());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(testing::bodyOf(reply), json({{"error", "Receipt print failed: The printer is out of paper."}}));
    EXPECT_TRUE(log.waitFor("ERROR RECEIPT: print failed for order B2: The printer is out of paper."));
    EXPECT_EQ(log.count("RECEIPT: printed order B2"), 0);
}

TEST_F(ReceiptRoutesTest, PrintersListsThePrintSystemsWithTheSettings) {
    auto reply = receipts.server.get("/receipt/printers");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // The inner braces around "Receipt-1" make an array with one element, not a plain string.
    EXPECT_EQ(testing::bodyOf(reply), json({{"configured", ""}, {"enabled", false}, {"printers", {"Receipt-1"}}}));
    // A configured name that no printer has is reported as it stands and is not added to the list,
    // so a reader can see the mismatch.
    receipts.setting(settings_catalogue::receiptPrinterName.key, "Not-Installed");
    receipts.setting(settings_catalogue::receiptPrinterEnabled.key, true);
    EXPECT_EQ(testing::bodyOf(receipts.server.get("/receipt/printers")),
              json({{"configured", "Not-Installed"}, {"enabled", true}, {"printers", {"Receipt-1"}}}));
}

// An unreachable scheduler is not an error for the list, which is simply empty, but it is one for
// a print.
TEST(ReceiptRoutesRealPrintSystemTest, AnUnreachableSchedulerListsNothingAndFailsThePrint) {
    const auto closed = testing::closedLoopbackPort();
    ReceiptServer receipts(std::make_shared<CupsPrintSystem>("127.0.0.1:" + std::to_string(closed.port())));
    auto reply = receipts.server.get("/receipt/printers");
    ASSERT_TRUE(reply);
    EXPECT_EQ(testing::bodyOf(reply), json({{"configured", ""}, {"enabled", false}, {"printers", json::array()}}));

    receipts.setting(settings_catalogue::receiptPrinterEnabled.key, true);
    testing::LogCapture log;
    reply = receipts.post(receiptBody().dump());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    const std::string error = testing::bodyOf(reply).at("error");
    // The reason comes from the print system and its wording may vary, so only the prefix is
    // fixed, together with the rule that some text follows it.
    EXPECT_TRUE(error.starts_with("Receipt print failed: ")) << error;
    EXPECT_GT(error.size(), std::string("Receipt print failed: ").size());
    EXPECT_TRUE(log.waitFor("ERROR RECEIPT: print failed for order A1: "));
    EXPECT_EQ(log.count("RECEIPT: printed order"), 0);
}

}  // namespace
}  // namespace mevo
