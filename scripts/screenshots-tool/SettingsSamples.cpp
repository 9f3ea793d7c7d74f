/*
 * Builds the settings window from what the sample core has stored. The variant with grants stores
 * its folder bookmarks first and then uses the common builder, because that builder reads settings
 * and bookmarks into the initial state before it makes the window.
 */
#include "SettingsSamples.h"

#include <QLabel>
#include <utility>

#include "platform/MainLoop.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/ConfigurationInitialState.h"
#include "ui/settings/ConfigurationView.h"
#include "ui/pane/PaneContext.h"

namespace mevo::screenshots {

std::unique_ptr<QWidget> settingsWindowOn(DesktopShell& shell, SettingsPane pane) {
    const auto context = PaneContext::from(shell.context());
    auto view = std::make_unique<ConfigurationView>(
        context, loadConfigurationInitialState(*context.services.settings, context.services.bookmarks.get()));
    view->selectPane(pane);
    // No push runs here, so the result label is filled and shown by hand. It is found by its
    // object name, which must stay "pushResult".
    if (offersPushToKiosks(pane)) {
        auto* result = view->findChild<QLabel*>("pushResult");
        result->setText("Pushed to 3 kiosks");
        result->show();
    }
    return view;
}

std::unique_ptr<QWidget> settingsWindowWithGrants(DesktopShell& shell, QWidget*&) {
    const auto& services = *shell.context().services;
    const auto home = services.settings->paths().home / "Corvanta";
    services.mainLoop->call([&] {
        for (const auto& [name, key] : {std::pair{"MAIN IMAGES FOLDER", BookmarkService::kImagesFolderBookmark},
                                        std::pair{"ZEMA", BookmarkService::kZemaBaseBookmark},
                                        std::pair{"Kiosk", BookmarkService::kKioskBaseBookmark}}) {
            // The folder is made before its bookmark is saved; one that exists already is no
            // error.
            std::filesystem::create_directories(home / name);
            services.bookmarks->saveBookmark(home / name, key);
        }
        return true;
    });
    return settingsWindowOn(shell, SettingsPane::appServer);
}

}  // namespace mevo::screenshots
