#include "CredentialsSamples.h"

#include <QCoreApplication>

#include "SettingsSamples.h"
#include "platform/MainLoop.h"
#include "server/ServiceSet.h"
#include "services/credentials/CredentialManager.h"
#include "ui/common/ViewContext.h"
#include "ui/settings/CredentialSheet.h"

namespace mevo::screenshots {

namespace {

// Used both as a stored set and as the set in the sheet. The first schedule refers to it by this
// exact name.
CredentialSet mainHall() {
    CredentialSet set;
    set.name = "Main_Hall";
    set.storeNumber = "0412";
    set.rk7Account = "harbourphoto";
    set.rk7Location = "HRBR-2026";
    set.rk72Account = "harbourdl";
    set.rk72Location = "HRBD2026";
    return set;
}

// Fills only the rk73 pair and selects the matching pipeline.
CredentialSet winterMarket() {
    CredentialSet set;
    set.name = "Winter Market 2026";
    set.rk73Account = "wintermkt";
    set.rk73Location = "WNTR-MK26";
    set.selectedPipeline = kPipelineRK73;
    return set;
}

void storeSamples(DesktopShell& shell) {
    const auto& services = *shell.context().services;
    // The lambda captures by reference, so it relies on the call finishing before this function
    // returns. Both paths return true to give it a single return type.
    services.mainLoop->call([&] {
        auto& manager = *services.credentials;
        // Any stored set stops the seeding, so the two panes can both call this without creating
        // duplicates.
        if (!manager.currentSets().empty()) return true;
        manager.saveSet(mainHall());
        manager.saveSet(winterMarket());
        // The schedules name their sets, so the sets are saved first. The first runs from 1
        // January to 31 December, the second across the new year from 15 November to 15 February.
        manager.addSchedule(CredentialSchedule::create("Main_Hall", 1, 1, 12, 31, 1, true));
        manager.addSchedule(CredentialSchedule::create("Winter Market 2026", 11, 15, 2, 15, 5, false, 2026));
        return true;
    });
}

// The snapshots reach the panes through the event loop.
std::unique_ptr<QWidget> settled(std::unique_ptr<QWidget> view) {
    // Twenty rounds of at most about 10 ms each; the wait is bounded and does not check what has
    // arrived.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return view;
}

}  // namespace

std::unique_ptr<QWidget> credentialSetsWithSamples(DesktopShell& shell, QWidget*&) {
    storeSamples(shell);
    return settled(settingsWindowOn(shell, SettingsPane::credentials));
}

std::unique_ptr<QWidget> credentialSchedulesWithSamples(DesktopShell& shell, QWidget*&) {
    storeSamples(shell);
    return settled(settingsWindowOn(shell, SettingsPane::schedules));
}

std::unique_ptr<QWidget> credentialSheetSample(DesktopShell&, QWidget*&) {
    // The test callback reports success at once instead of contacting a server, and the save
    // callback drops the set.
    auto sheet = std::make_unique<CredentialSheet>(
        mainHall(),
        [](QObject*, TaskGeneration&, std::string, std::string, std::function<void(GalleryTestResult)> done) {
            done(GalleryTestResult{true, std::nullopt});
        },
        [](CredentialSet) {}, nullptr);
    sheet->runTest();
    return sheet;
}

}  // namespace mevo::screenshots
