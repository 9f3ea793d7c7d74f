/*
 * Opens the settings window on two of its panes after storing what each should show. For the
 * templates pane this means category folders and template files on disk plus matching fleet
 * settings; for the email keyboard it is one batch of settings. In both cases the data is written
 * before the window is built.
 */
#include "KioskProfileSamples.h"

#include <filesystem>
#include <fstream>

#include "SettingsSamples.h"
#include "server/ServiceSet.h"
#include "services/catalog/PreviewTemplateListing.h"
#include "state/AppSettings.h"
#include "state/WorkFolders.h"
#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

std::unique_ptr<QWidget> templatesSettingsWindow(DesktopShell& shell, QWidget*&) {
    const auto& services = *shell.context().services;
    // Derived from the resolved work folders, so the samples follow the configured base folder.
    const auto folder =
        PreviewTemplateListing::folderUnder(WorkFolders::resolve(*services.settings, services.bookmarks.get()).base);
    // Existing folders are accepted, so this can run again. The folders come before the files
    // because an output stream does not create them.
    for (const auto* category : {"Fall", "Graduation", "Holiday", "Winter"}) {
        std::filesystem::create_directories(folder / category);
    }
    // The extensions differ in case on purpose of coverage: the upper-case one is also the default
    // template.
    for (const auto* file : {"Classic 4x6.xml", "Harvest Duo.XML", "Pumpkin Patch.xml"}) {
        std::ofstream(folder / "Fall" / file) << "<template/>";
    }
    (void)services.settings->updateFleetSettings([](KioskSettings& fleet) {
        // Category, folder and file name must match what was written above, including the capital
        // extension.
        fleet["kioskTemplateCategory"] = "Fall";
        fleet["defaultTemplate"] = "Preview Templates/Fall/Harvest Duo.XML";
    });
    return settingsWindowOn(shell, SettingsPane::templates);
}

// The values are gathered in one batch and written together before the window opens.
std::unique_ptr<QWidget> emailKeyboardSettingsWindow(DesktopShell& shell, QWidget*&) {
    auto& settings = *shell.context().services->settings;
    AppSettings::Batch batch;
    batch.setDomainOrderMode("static").setDomainColumns(1).setDomainRegion("uk").setDomainCustomDomains({"@venue.example"});
    (void)settings.write(batch);
    return settingsWindowOn(shell, SettingsPane::emailDomains);
}

}  // namespace mevo::screenshots
