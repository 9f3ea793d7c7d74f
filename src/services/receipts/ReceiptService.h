#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "models/ReceiptRecords.h"

namespace mevo {

class AppSettings;
class PrintSystem;

// A receipt that was not printed; its text is what the kiosk sees.
class ReceiptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kReceiptPrinterDisabledMessage = "Receipt printer is not enabled";

// Prints kiosk checkout receipts on the receipt printer. Settings are read at each print, so
// a change applies to the next receipt. Calls block on the print system: request workers
// only, never the main loop.
class ReceiptService {
public:
    ReceiptService(std::shared_ptr<AppSettings> settings, std::shared_ptr<PrintSystem> printSystem);

    // Prints on the printer named by `receiptPrinterName`, or the default printer when it
    // names none the print system knows, on that printer's default paper (Letter when it
    // tells none). Throws ReceiptError: "Receipt printer is not enabled" while the setting is
    // off (nothing printed), "Receipt print failed: <the print system's text>" when the print
    // system refuses the job (with an ERROR line; never reported as printed).
    void printReceipt(const ReceiptData& receipt) const;

    // The printers the print system offers, in its order.
    std::vector<std::string> printerNames() const;

private:
    std::shared_ptr<AppSettings> settings_;
    std::shared_ptr<PrintSystem> printSystem_;
};

}  // namespace mevo
