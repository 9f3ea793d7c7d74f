/*
 * Writes one setting at a time for remote printing, the receipt printer, the order sheet and the
 * order details. Each setter puts its value into a fresh Batch and returns the result of writeOne
 * unchanged. Nothing is checked or converted at this level. The remote print code is not set here
 * but by setRemotePrintCode, because a valid code goes to the secret store.
 */
#include "state/AppSettings.h"

namespace mevo {

// Each call makes a writeOne call of its own, so two setters in a row are two separate writes, not
// one combined change.
std::optional<std::string> AppSettings::setRemotePrintEnabled(bool enabled) {
    return writeOne(Batch().setRemotePrintEnabled(enabled));
}
std::optional<std::string> AppSettings::setRemotePrintPollInterval(std::int64_t seconds) {
    return writeOne(Batch().setRemotePrintPollInterval(seconds));
}
std::optional<std::string> AppSettings::setRemotePrintBaseURL(const std::string& address) {
    return writeOne(Batch().setRemotePrintBaseURL(address));
}
std::optional<std::string> AppSettings::setOnlineFulfillmentPath(const std::string& path) {
    return writeOne(Batch().setOnlineFulfillmentPath(path));
}
std::optional<std::string> AppSettings::setReceiptPrinterEnabled(bool enabled) {
    return writeOne(Batch().setReceiptPrinterEnabled(enabled));
}
std::optional<std::string> AppSettings::setReceiptPrinterName(const std::string& printer) {
    return writeOne(Batch().setReceiptPrinterName(printer));
}
std::optional<std::string> AppSettings::setOrderSheetEnabled(bool enabled) {
    return writeOne(Batch().setOrderSheetEnabled(enabled));
}
std::optional<std::string> AppSettings::setOrderSheetAutoPrint(bool enabled) {
    return writeOne(Batch().setOrderSheetAutoPrint(enabled));
}
std::optional<std::string> AppSettings::setOrderSheetPackagePlu(const std::string& plu) {
    return writeOne(Batch().setOrderSheetPackagePlu(plu));
}
std::optional<std::string> AppSettings::setOrderSheetOutput(const std::string& output) {
    return writeOne(Batch().setOrderSheetOutput(output));
}
std::optional<std::string> AppSettings::setOrderSheetPrinterName(const std::string& printer) {
    return writeOne(Batch().setOrderSheetPrinterName(printer));
}
std::optional<std::string> AppSettings::setOrderSheetPrintCustomerDetails(bool shown) {
    return writeOne(Batch().setOrderSheetPrintCustomerDetails(shown));
}
// A different switch from setOrderSheetPrintCustomerDetails, with its own Batch setter.
std::optional<std::string> AppSettings::setOrderDetailsShowCustomerDetails(bool shown) {
    return writeOne(Batch().setOrderDetailsShowCustomerDetails(shown));
}
std::optional<std::string> AppSettings::setOrderSheetHoldSeconds(std::int64_t seconds) {
    return writeOne(Batch().setOrderSheetHoldSeconds(seconds));
}

}  // namespace mevo
