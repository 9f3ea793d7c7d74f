#include "PaymentsSamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include "SettingsSamples.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "ui/common/ViewContext.h"
#include "ui/settings/ConfigurationView.h"

namespace mevo::screenshots {

std::unique_ptr<QWidget> paymentsSettingsWithToken(DesktopShell& shell, QWidget*&) {
    (void)shell.context().services->settings->set("featurePayments", true);
    // The pane reads the token off the UI thread when it is shown in a shown window; the
    // picture waits for it.
    auto view = settingsWindowOn(shell, SettingsPane::appMode);
    view->show();
    static_cast<ConfigurationView*>(view.get())->selectPane(SettingsPane::payments);
    auto* token = view->findChild<QLabel*>("pairingTokenLabel");
    QElapsedTimer waited;
    waited.start();
    while (token && token->text().isEmpty() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return view;
}

}  // namespace mevo::screenshots
