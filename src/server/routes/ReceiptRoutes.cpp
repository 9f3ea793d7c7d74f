// Kiosk checkout receipts and the printers they can go to. Nothing here logs; the receipt
// service does.
#include "models/DeviceRecords.h"
#include "models/ReceiptRecords.h"
#include "server/routes/RequestBody.h"
#include "server/routes/RouteHandlers.h"
#include "services/receipts/ReceiptService.h"
#include "state/AppSettings.h"

namespace mevo::routes {
namespace {

constexpr const char* kReceiptPrintingUnavailableMessage = "Receipt printing not available";

}  // namespace

RouteHandler receiptHandler(const RouteContext& context) {
    return BlockingHandler([receipts = context.receipts](const HTTPRequest& request) {
        // Decoded before the service is checked, so an unreadable receipt gets the body's error
        // even when there is no receipt service.
        const auto receipt = decodeBodyOrThrow<ReceiptData>(request);
        if (!receipts) throw RouteError(500, kReceiptPrintingUnavailableMessage);
        // Nothing is read back from this call, so a failed print can reach the kiosk only as an
        // exception; the reply below is sent when none was thrown.
        receipts->printReceipt(receipt);
        return HTTPResponse::json(ReceiptResponse{true, "Receipt printed"});
    });
}

RouteHandler receiptPrintersHandler(const RouteContext& context) {
    return BlockingHandler([receipts = context.receipts, settings = context.settings](const HTTPRequest&) {
        // Without a receipt service the printer list is empty, but the name and the on/off flag
        // still come from the settings.
        return HTTPResponse::json(PrintersResponse{receipts ? receipts->printerNames() : std::vector<std::string>{},
                                                   settings->receiptPrinterName(), settings->receiptPrinterEnabled()});
    });
}

}  // namespace mevo::routes
