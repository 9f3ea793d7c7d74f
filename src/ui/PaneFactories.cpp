/*
 * Maps a sidebar section to the function that builds its pane. paneFactory() only looks up and
 * returns a callable; no widget exists until the caller runs it with a PaneContext. Some rows
 * simply construct a class, while the functions written out here first look at the context's
 * services and may choose another widget or work out extra arguments. A section without a row gets
 * a placeholder, so the lookup never comes back empty.
 */
#include "ui/PaneFactories.h"

#include <unordered_map>

#include "state/AppSettings.h"
#include "state/BookmarkService.h"
#include "state/WorkFolders.h"
#include "ui/about/AboutView.h"
#include "ui/analytics/AnalyticsView.h"
#include "ui/common/ContentUnavailable.h"
#include "ui/common/PaneWidgets.h"
#include "ui/devices/DevicesPane.h"
#include "ui/entitlements/EntitlementsPane.h"
#include "ui/maintenance/AdvancedPane.h"
#include "ui/maintenance/FolderSyncSettingsPane.h"
#include "ui/operations/JobHistoryView.h"
#include "ui/operations/KioskDashboardView.h"
#include "ui/operations/KioskMonitorView.h"
#include "ui/photofinder/PhotoFinderView.h"
#include "ui/pins/PinsLocksPane.h"
#include "ui/pricing/CartPricingPane.h"
#include "ui/products/ProductPaneFactories.h"
#include "ui/remoteprints/RemotePrintsView.h"
#include "ui/settings/PrintingPane.h"
#include "ui/settings/RegistrationsPane.h"
#include "ui/settings/SettingsSection.h"
#include "ui/pane/PanePlaceholder.h"
#include "ui/status/StatusView.h"
#include "ui/themebuilder/BackgroundRemovalView.h"
#include "ui/themebuilder/MediaLibraryPane.h"
#include "ui/themebuilder/ThemeBuilderTab.h"
#include "ui/themebuilder/ThemesSchedulesPane.h"

namespace mevo {
namespace {

using S = SidebarSection;

// A row for a pane whose constructor takes the context: {S::section, &paneOf<PaneClass>}.
template <typename Pane>
std::unique_ptr<QWidget> paneOf(const PaneContext& context) {
    // Each Pane yields its own function with the one signature the table stores, so the class must
    // be constructible from a const PaneContext&.
    return std::make_unique<Pane>(context);
}

// Needs services.settings, which is dereferenced untested; services.bookmarks may be null.
std::unique_ptr<QWidget> mediaLibraryPane(const PaneContext& context) {
    // Worked out at each build: the grant or the setting may have changed since the last one.
    const auto& services = context.services;
    // Goes through resolve() rather than reading the grant directly, so the pane shows the vetted
    // folder: if the configured one is refused, the library opens on the default.
    const auto folder = WorkFolders::resolve(*services.settings, services.bookmarks.get()).kiosk;
    // Either proof is enough. A held grant settles it without touching the disk; otherwise the
    // folder itself is tested, so a machine without a bookmark service still has access to a
    // folder it can list.
    const bool hasAccess = (services.bookmarks && services.bookmarks->hasKioskBaseBookmark()) ||
                           WorkFolders::isReadableFolder(folder);
    auto pane = std::make_unique<MediaLibraryPane>(folder, hasAccess, context);
    // Repeats the constructor's arguments as dynamic properties, which can be read through
    // QObject::property() without knowing the pane's class.
    pane->setProperty("kioskFolder", QString::fromStdString(folder.string()));
    pane->setProperty("hasAccess", hasAccess);
    return pane;
}

std::unique_ptr<QWidget> themesSchedulesPane(const PaneContext& context) {
    // Tested when the pane is built, not when the table is, so the answer follows the services in
    // the context given for that build.
    if (context.services.themes) return std::make_unique<ThemesSchedulesPane>(context);
    // No theme store without the kiosk folder.
    return std::make_unique<ContentUnavailable>(
        "paintpalette", translatedTitle(SidebarSection(S::themesSchedules).title()),
        translatedTitle("Grant access to the Kiosk folder in Settings \u2192 General to manage themes."));
}

// Only with a theme store; without one the section keeps its placeholder.
std::unique_ptr<QWidget> themeBuilderTab(const PaneContext& context) {
    if (context.services.themes) return std::make_unique<ThemeBuilderTab>(context);
    return std::make_unique<PanePlaceholder>(S::themeBuilder);
}

// One row per section whose pane exists.
const std::unordered_map<SidebarSection, PaneFactory>& paneTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Keys are unique: two rows for one section would leave just one of them, with no
    // error. The functions are stored, not called, so filling the table creates no pane.
    static const std::unordered_map<SidebarSection, PaneFactory> table{
        {S::mediaLibrary, &mediaLibraryPane},
        {S::dashboard, &paneOf<KioskDashboardView>},
        {S::jobHistory, &paneOf<JobHistoryView>},
        {S::analytics, &paneOf<AnalyticsView>},
        {S::kioskMonitor, &paneOf<KioskMonitorView>},
        {S::registrations, &paneOf<RegistrationsPane>},
        {S::themesSchedules, &themesSchedulesPane},
        {S::cartPricing, &paneOf<CartPricingPane>},
        {S::status, &paneOf<StatusView>},
        {S::remotePrints, &paneOf<RemotePrintsView>},
        {S::about, &paneOf<AboutView>},
        {S::pinsLocks, &paneOf<PinsLocksPane>},
        {S::photoFinder, &paneOf<PhotoFinderView>},
        {S::backgroundRemoval, &makeBackgroundRemovalPane},
        {S::devices, &paneOf<DevicesPane>},
        {S::entitlements, &paneOf<EntitlementsPane>},
        {S::imageSync, &paneOf<FolderSyncSettingsPane>},
        {S::printing, &paneOf<PrintingPane>},
        {S::settings, &paneOf<SettingsSection>},
        {S::themeBuilder, &themeBuilderTab},
        {S::addons, &makeProductAddonsPane},
        {S::packages, &makeProductPackagesPane},
        {S::advanced, &paneOf<AdvancedPane>},
    };
    return table;
}

}  // namespace

// To give a section a pane, add a row to the table; nothing here needs to change.
PaneFactory paneFactory(SidebarSection section) {
    const auto& table = paneTable();
    if (const auto row = table.find(section); row != table.end()) return row->second;
    // Runs after this call has returned, so the section is captured by value. The context is
    // ignored, which lets the placeholder work whatever services are present.
    return [section](const PaneContext&) { return std::make_unique<PanePlaceholder>(section); };
}

}  // namespace mevo
