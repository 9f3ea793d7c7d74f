#include "AdvancedSamples.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/Crypto.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "state/SettingsBatch.h"
#include "ui/maintenance/AdvancedPane.h"
#include "ui/maintenance/ServerTokenSection.h"
#include "ui/shell/PaneContext.h"

namespace mevo::screenshots {

std::unique_ptr<QWidget> advancedPaneWithSamples(const ViewContext& context) {
    auto& settings = *context.services->settings;
    (void)settings.write(AppSettings::Batch()
                             .set(settings_catalogue::settingsPasswordHash, sha256Hex("sample"))
                             .set(settings_catalogue::defaultSection, "kioskMonitor"));
    (void)settings.secrets().keychainDelete(kServerAuthTokenAccount);
    auto pane = std::make_unique<AdvancedPane>(PaneContext::from(context));
    QElapsedTimer waited;
    waited.start();
    while (!pane->serverToken()->isLoaded() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return pane;
}

}  // namespace mevo::screenshots
