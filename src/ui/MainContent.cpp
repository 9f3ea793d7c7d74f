/*
 * Assembles the main view and places a footer, a network warning and a kiosk-down banner in it.
 * The footer changes the operating mode through a callback and hears of changes through a signal,
 * so the two stay in step whichever side starts.
 */
#include "ui/MainContent.h"

#include "ui/common/AppStateModel.h"
#include "ui/health/AlertSound.h"
#include "ui/health/KioskDownBanner.h"
#include "ui/health/LocalNetworkWarning.h"
#include "ui/health/SidebarFooter.h"
#include "ui/PaneFactories.h"
#include "ui/shell/MainView.h"

namespace mevo {

std::unique_ptr<QWidget> makeMainContent(const ViewContext& context, MainContentParts parts) {
    auto view = std::make_unique<MainView>(context, &paneFactory);
    auto* main = view.get();
    auto* footer = new SidebarFooter(context, main->operatingMode(),
                                     [main](OperatingMode mode) { main->setOperatingMode(mode); });
    QObject::connect(main, &MainView::operatingModeChanged, footer, &SidebarFooter::showMode);
    main->placeSidebarFooter(footer);

    if (!parts.localNetworkStatus) parts.localNetworkStatus = [] { return local_network::status(); };
    // context.tasks here and context.model below are dereferenced without a test, so both must be
    // set.
    main->placeLocalNetworkWarning(new LocalNetworkWarning(parts.localNetworkStatus, *context.tasks));

    if (!parts.alertSound) parts.alertSound = std::make_shared<SystemAlertSound>();
    main->placeKioskDownWarning(new KioskDownBanner(*context.model, context.model->clock(), parts.alertSound));
    return view;
}

}  // namespace mevo
