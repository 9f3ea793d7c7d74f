/*
 * Prints one receipt from start to end in the caller's thread. The setting is checked first, then
 * a printer is chosen, and the receipt is laid out, rendered as PDF and submitted by file path. A
 * failure in paper lookup, rendering or submission is logged and becomes one ReceiptError.
 */
#include "services/receipts/ReceiptService.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/ScratchFile.h"
#include "platform/print/PrintSystem.h"
#include "services/receipts/ReceiptDocument.h"
#include "services/receipts/ReceiptLayout.h"
#include "state/AppSettings.h"

namespace mevo {

ReceiptService::ReceiptService(std::shared_ptr<AppSettings> settings, std::shared_ptr<PrintSystem> printSystem)
    : settings_(std::move(settings)), printSystem_(std::move(printSystem)) {}

void ReceiptService::printReceipt(const ReceiptData& receipt) const {
    if (!settings_->receiptPrinterEnabled()) throw ReceiptError(kReceiptPrinterDisabledMessage);
    // An unknown name prints on the default printer rather than failing the checkout.
    std::string printer = settings_->receiptPrinterName();
    if (!printer.empty()) {
        const auto known = printSystem_->printerNames();
        // The empty name stands for the default printer in the calls below.
        if (std::find(known.begin(), known.end(), printer) == known.end()) printer.clear();
    }
    try {
        const auto paper = printSystem_->defaultMedia(printer).value_or(kLetterPaper);
        // A named object, so that it outlives the submit call that is given its path.
        const ScratchFile document(receiptPdf(layoutReceipt(receipt), paper), ".pdf");
        printSystem_->submitFile(printer, document.path(), "Receipt " + receipt.orderId, {});
    } catch (const std::exception& error) {
        logError("RECEIPT: print failed for order " + receipt.orderId, error);
        throw ReceiptError(std::string("Receipt print failed: ") + error.what());
    }
    logInfo("RECEIPT: printed order " + receipt.orderId);
}

std::vector<std::string> ReceiptService::printerNames() const { return printSystem_->printerNames(); }

}  // namespace mevo
