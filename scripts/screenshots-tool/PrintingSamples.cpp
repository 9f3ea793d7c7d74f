/*
 * Shows the printing pane with remote printing, receipts and order sheets on. The settings are
 * written before the pane is built, and the function then pumps events until the pane reports that
 * it has loaded.
 */
#include "PrintingSamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "ui/settings/PrintingPane.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {

std::unique_ptr<QWidget> printingPaneWithSamples(const ViewContext& context) {
    auto& settings = *context.services->settings;
    (void)settings.setRemotePrintCode("QK01234567-89AB-CDEF-GHJK-MNPQ", AppSettings::kRemotePrintLocationCodeKey,
                                      kRemotePrintStationCodeAccount);
    (void)settings.write(AppSettings::Batch()
                             .setRemotePrintEnabled(true)
                             .setRemotePrintPollInterval(30)
                             .setRemotePrintSignedIn("Harbour Photo Co.", "Pier 39 Booth")
                             .setOnlineFulfillmentPath(settings.paths().home.string() + "/Corvanta/ZEMA/Jobs/Online")
                             .setReceiptPrinterEnabled(true)
                             .setOrderSheetEnabled(true)
                             .setOrderSheetAutoPrint(true));
    // Built after the code and the batch are stored, so its first load finds them.
    auto pane = std::make_unique<PrintingPane>(PaneContext::from(context));
    // The wait ends after five seconds at the latest; a pane that is still loading is returned as
    // it is.
    QElapsedTimer waited;
    waited.start();
    while (!pane->isLoaded() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pane;
}

}  // namespace mevo::screenshots
