/*
 * Holds the table of views to take pictures of, with the small builder functions behind many of
 * its entries. An entry pairs a name with a function that makes the widget from the shell, and may
 * add a function that fills AppState and a size. A builder either returns a new widget that the
 * caller owns, or points borrowed at one the shell keeps and returns null. Several builders write
 * to the shell's own settings, database or theme store before making their widget, so what they
 * leave there can be seen by other views over the same shell.
 */
#include "ScreenshotViews.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include "AdvancedBuilderSamples.h"
#include "AdvancedSamples.h"
#include "AnalyticsSamples.h"
#include "BackgroundRemovalSamples.h"
#include "CredentialsSamples.h"
#include "DevicesSamples.h"
#include "EntitlementsSamples.h"
#include "FolderSyncSamples.h"
#include "KioskMonitorSample.h"
#include "KioskProfileSamples.h"
#include "MediaLibrarySamples.h"
#include "PackagePresentationSamples.h"
#include "PaymentsSamples.h"
#include "PhotoFinderSamples.h"
#include "PricingSamples.h"
#include "PrintingSamples.h"
#include "RegistrationSamples.h"
#include "ProductPaneSamples.h"
#include "RemotePrintSamples.h"
#include "ScreenSettingsSamples.h"
#include "ScreensFlowSamples.h"
#include "SettingsSamples.h"
#include "ThemeBuilderSamples.h"

#include "models/ScreenArtworkCatalog.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "models/themebuilder/ThemePresets.h"
#include "platform/Crypto.h"
#include "server/ServiceSet.h"
#include "services/database/DatabaseService.h"
#include "services/themes/ThemeService.h"
#include "state/AppSettings.h"
#include "ui/MainContent.h"
#include "ui/shell/MainView.h"
#include "ui/MainWindowHost.h"
#include "ui/MenuBarView.h"
#include "ui/about/AboutView.h"
#include "ui/analytics/AnalyticsView.h"
#include "ui/analytics/CodeActivityTab.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/PasswordAttempts.h"
#include "ui/common/PasswordSheet.h"
#include "ui/common/ViewContext.h"
#include "ui/health/AlertSound.h"
#include "ui/health/KioskDownBanner.h"
#include "ui/health/LocalNetworkWarning.h"
#include "ui/health/ServiceStatusPopover.h"
#include "ui/health/SidebarFooter.h"
#include "ui/lockdown/KioskExitPrompt.h"
#include "ui/maintenance/DiagnosticsView.h"
#include "ui/operations/JobHistoryView.h"
#include "ui/operations/KioskDashboardView.h"
#include "ui/pins/PinsLocksPane.h"
#include "ui/settings/RegistrationsPane.h"
#include "ui/pane/PaneContext.h"
#include "ui/status/StatusView.h"
#include "ui/themebuilder/ThemesSchedulesPane.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

namespace mevo::screenshots {

namespace {

// The shell keeps ownership of its menu, so it goes out through borrowed. Returning it as a
// unique_ptr would delete it under the shell.
std::unique_ptr<QWidget> trayMenu(DesktopShell& shell, QWidget*& borrowed) {
    borrowed = &shell.menu();
    return nullptr;
}

// The window is opened before its pointer is taken, and it stays the shell's. Both MainWindow and
// MainWindowKioskDown use this builder and differ only in their sample state.
std::unique_ptr<QWidget> mainWindow(DesktopShell& shell, QWidget*& borrowed) {
    shell.windows().open();
    borrowed = shell.windows().window();
    return nullptr;
}

// MenuBarViewStopped pairs this with the same trayMenu builder as MenuBarViewRunning, so the two
// pictures differ by this flag alone.
void stopped(AppState& state) { state.setIsRunning(false); }

// The window's content on a pane that draws no title of its own: the host draws it.
std::unique_ptr<QWidget> onPrinting(DesktopShell& shell, QWidget*&) {
    auto content = makeMainContent(shell.context());
    // The cast is unchecked, so makeMainContent must hand back a MainView in the current operating
    // mode. If its root widget changes type, this line has to change with it.
    static_cast<MainView*>(content.get())->select(SidebarSection::printing);
    return content;
}

// The window's content as counter staff see it: the mode is read when the content is built.
std::unique_ptr<QWidget> inOperation(DesktopShell& shell, QWidget*&) {
    (void)shell.context().services->settings->setOperatingMode(OperatingMode::inOperation);
    // This must stay between the two mode changes. Built before the first or after the second, the
    // content would show setup mode instead.
    auto content = makeMainContent(shell.context());
    (void)shell.context().services->settings->setOperatingMode(OperatingMode::setup);
    // By now the settings are back in setup mode, so views built later over the same shell do not
    // come out as counter staff would see them.
    return content;
}

// The theme builder's preview of one kiosk screen, drawn with the default theme's look.
template <const char* Key>
std::unique_ptr<QWidget> preview(DesktopShell& shell, QWidget*&) {
    auto view = std::make_unique<AdvancedScreenPreview>(*shell.context().tasks);
    view->setTheme(themebuilder::defaultTheme());
    // Looks the screen up by its key in the catalog's list. A key that matches no entry leaves
    // setScreen uncalled, and the view comes back with a theme but no screen, without an error.
    for (const auto& screen : ScreenArtworkCatalog::builderScreens()) {
        if (screen.key == Key) view->setScreen(screen);
    }
    return view;
}

// These are named arrays because a string literal cannot be a template argument, and preview takes
// its key as one. A preview of another screen needs its key added here, spelled as in
// ScreenArtworkCatalog.
constexpr char kHome[] = "home";
constexpr char kCommon[] = "common";
constexpr char kOrderConfirmation[] = "orderConfirmation";

// Serves panes that need nothing but a PaneContext. An instance such as pane<StatusView> already
// has the signature the table expects, so it goes in without a lambda.
template <typename Pane>
std::unique_ptr<QWidget> pane(DesktopShell& shell, QWidget*&) {
    return std::make_unique<Pane>(PaneContext::from(shell.context()));
}

// The analytics pane on one tab over a sample day; Code Activity with a code looked up.
template <int Tab>
std::unique_ptr<QWidget> analytics(DesktopShell& shell, QWidget*&) {
    // The sample day is written before the view is made, so the data is there for its first load.
    // Without a database the tab is still built, just without these samples.
    if (const auto& database = shell.context().services->database) seedAnalyticsDay(*database);
    auto view = std::make_unique<AnalyticsView>(PaneContext::from(shell.context()));
    view->selectTab(Tab);
    // Tab is fixed at compile time, so only the Code Activity instance does this. The tab is
    // selected and the code typed before the lookup runs. Both children are used without a null
    // check, so the object name codeLookupField and the CodeActivityTab type must stay as the view
    // defines them.
    if (Tab == AnalyticsView::codeActivityTab) {
        view->findChild<QLineEdit*>("codeLookupField")->setText("ABC12");
        view->findChild<CodeActivityTab*>()->lookUpCode();
    }
    return view;
}

// The kiosk lockdown's exit prompt, a PIN half typed.
std::unique_ptr<QWidget> exitPrompt(DesktopShell&, QWidget*&) {
    auto prompt = std::make_unique<KioskExitPrompt>();
    // The field is found by its object name. If the name no longer matches, the prompt is still
    // returned, only with an empty field. Nothing is submitted: the text is set and left there.
    if (auto* field = prompt->findChild<QLineEdit*>("supportPinField")) field->setText("1234");
    return prompt;
}

// The registrations pane over three sample contacts: one sent, one pending, one retrying.
std::unique_ptr<QWidget> registrationsWithEachBadge(DesktopShell& shell, QWidget*&) {
    const auto context = PaneContext::from(shell.context());
    // Without a database the pane is still built, just without the sample contacts.
    if (const auto& database = context.services.database) {
        // The order of these inserts matters, because the rows are picked by position below.
        // RETRY42 goes in first and SENT01 last, so with the newest row first they come back as
        // rows 2 and 0.
        database->insertContact("RETRY42", "sam.taylor@example.com", "+1 555 0142", std::nullopt, std::nullopt, "Kiosk-2");
        database->insertContact("PEND17", std::nullopt, "0412 345 678", std::nullopt, std::nullopt, "Kiosk-1");
        database->insertContact("SENT01", "alex@example.com", std::nullopt, std::nullopt, std::nullopt, "Kiosk-1");
        // Asking for three rows fetches just the contacts added above, even when the table already
        // held older ones, as long as the newest come first.
        const auto rows = database->recentContacts(3);
        // Guards the indexes used below. With fewer than three rows no contact is marked, and the
        // pane shows them as they were inserted.
        if (rows.size() == 3) {
            database->markContactUploaded(rows[0].id);
            // A recorded failure turns this contact into the retrying one. Row 1, PEND17, is left
            // untouched and so stays pending.
            database->recordContactFailure(rows[2].id, "Gallery service answered 503");
        }
    }
    // The pane is made last, so the contacts and their marks are already stored when it first
    // reads them.
    return std::make_unique<RegistrationsPane>(context);
}

// The diagnostics sheet once its first run on this machine has reported.
std::unique_ptr<QWidget> diagnosticsWithReport(DesktopShell& shell, QWidget*&) {
    auto view = std::make_unique<DiagnosticsView>(PaneContext::from(shell.context()));
    // The view is shown before the wait, so that it can start its run; the loop below only
    // processes events and never asks for a run itself.
    view->show();
    QElapsedTimer waited;
    // The time limit keeps one stuck check from holding up the whole set of pictures. After ten
    // seconds the loop gives up, and the sheet is returned in whatever state it has reached.
    waited.start();
    while (!view->report() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return view;
}

// Turns the tab number into a template argument, so that each tab becomes a plain function the
// table can hold. The table uses 0 for tax rates, 1 for discounts, 2 for bundles and 3 for volume
// discounts.
template <int Tab>
std::unique_ptr<QWidget> pricingPaneTab(DesktopShell& shell, QWidget*&) {
    return pricingPaneWithSamples(shell.context(), Tab);
}

// The same adapter for the pricing sheets, chosen by kind. The sheets come with their own samples,
// so the shell is not used.
template <PricingSheet Kind>
std::unique_ptr<QWidget> pricingSheet(DesktopShell&, QWidget*&) {
    return pricingSheetWithSamples(Kind);
}

// The health views: services mostly up, one down after two restarts, two kiosks gone quiet.
void healthSample(AppState& state) {
    // These eight services are the ones that are up. The ninth, remotePrint, is left out of the
    // list because it gets an error below.
    for (const char* id : {"httpServer", "database", "heartbeat", "credentials", "catalog", "imageIndex", "network",
                           "rendex"}) {
        state.recordActivity(id, "Running");
    }
    state.recordError("remotePrint", std::string("No location or station code is configured"));
    // Called twice on purpose: each call stands for one restart, which gives the service its two.
    state.recordRestart("remotePrint");
    state.recordRestart("remotePrint");
    // Set back from the present, so the uptime is the same on each run: 3725 seconds is 1 hour, 2
    // minutes and 5 seconds.
    state.setStartTime(std::chrono::system_clock::now() - std::chrono::seconds(3725));
    std::map<std::string, KioskSession> sessions;
    for (const char* id : {"Kiosk-2", "Kiosk-7"}) {
        // Indexing the map creates the session, and the reference fills it in place. The id is
        // stored twice, as the key and in kioskId, and the two have to agree.
        auto& session = sessions[id];
        session.kioskId = id;
        session.screen = "home";
        // Both kiosks were last heard from two minutes ago. The time is relative to now because a
        // fixed date would make them look quieter with each passing day.
        session.updatedAt = std::chrono::system_clock::now() - std::chrono::seconds(120);
    }
    // The sessions are handed over as one complete map, after both are filled in, so the state
    // never holds a half-filled one.
    state.setKioskSessions(std::move(sessions));
}

std::unique_ptr<QWidget> sidebarFooter(DesktopShell& shell, QWidget*&) {
    // Both monitors are switched on before the footer is built, so it finds them enabled. They are
    // not switched back, so later views over the same settings see them on too.
    const auto& settings = shell.context().services->settings;
    (void)settings->set("monitorRendex", true);
    (void)settings->set("monitorSpoolwick", true);
    return std::make_unique<SidebarFooter>(shell.context(), OperatingMode::setup, nullptr);
}

// The popover works on the shell's own model, so it shows the services that healthSample recorded
// in the state. Without that sample there would be no failed service to show.
std::unique_ptr<QWidget> servicePopover(DesktopShell& shell, QWidget*&) {
    auto& model = *shell.context().model;
    auto popover = std::make_unique<ServiceStatusPopover>(model, shell.context().services->settings, model.clock(),
                                                          nullptr);
    popover->setWindowFlags(Qt::Widget);  // grabbed as a plain widget, not a popup window
    return popover;
}

std::unique_ptr<QWidget> kioskDownBanner(DesktopShell& shell, QWidget*&) {
    // Stands in for the real alert, so that taking the picture makes no noise even when the banner
    // decides to sound it.
    struct Silent final : AlertSound {
        void play() override {}
    };
    auto& model = *shell.context().model;
    auto banner = std::make_unique<KioskDownBanner>(model, model.clock(), std::make_shared<Silent>());
    // The check is run by hand, so the banner has judged the kiosks before it is returned and does
    // not depend on a later tick. It needs the quiet sessions from healthSample to have something
    // to report.
    banner->evaluate();
    return banner;
}

// The status function is replaced by one that reports denied each time, so the warning appears
// whatever permission this machine really has.
std::unique_ptr<QWidget> localNetworkWarning(DesktopShell& shell, QWidget*&) {
    return std::make_unique<LocalNetworkWarning>([] { return local_network::Status::denied; },
                                                 *shell.context().tasks);
}

std::unique_ptr<QWidget> modePasswordSheet(DesktopShell& shell, QWidget*&) {
    // The expected password comes from a fixed function, so the sheet does not depend on what the
    // settings hold. The attempts are those the shell keeps under operatingMode, so a lock already
    // in force there would show in the picture.
    return std::make_unique<PasswordSheet>(
        PasswordSheet::Texts{QStringLiteral("Enter Mode Password"),
                             QStringLiteral("A password is required to switch back to Setup mode.")},
        [] { return std::string("0000"); }, shell.context().passwordLocks->attempts("operatingMode"), nullptr);
}

// Three themes (the first renamed and active, one the default) and two date windows.
void addSampleThemes(ThemeService& themes) {
    // The first three built-in presets are used by position, so the list must have at least three
    // entries.
    const auto& presets = ThemePreset::builtIn();
    // The first argument is the name that later calls refer to, the second is the title to show.
    // Here they differ, Winter against Winter Wonderland, which makes this the renamed one.
    themes.createTheme("Winter", std::string("Winter Wonderland"), presets[0].theme);
    themes.createTheme("Easter", std::string("Easter"), presets[1].theme);
    themes.createTheme("Halloween", std::string("Halloween Orange"), presets[2].theme);
    // Both calls refer to themes by name, so they come after the themes have been created.
    themes.setActiveTheme(std::string("Winter"));
    themes.setFallbackTheme(std::string("Easter"));
    using std::chrono::sys_days, std::chrono::year;
    // Gives midnight UTC at the start of the date, so a window's limits are the same instants in
    // any time zone.
    const auto day = [](int y, unsigned m, unsigned d) { return Clock::TimePoint(sys_days(year{y} / m / d)); };
    // This window runs across the end of the year, from 1 December 2026 to 6 January 2027. The
    // second one stays within February and has its last flag off, so the pane shows both kinds.
    themes.addScheduleEntry({randomUuid(), "Winter", day(2026, 12, 1), day(2027, 1, 6), true});
    themes.addScheduleEntry({randomUuid(), "Winter", day(2026, 2, 10), day(2026, 2, 16), false});
}

// The themes pane as the sample core's theme store holds it; sample themes first when asked.
template <bool WithThemes>
std::unique_ptr<QWidget> themesPane(DesktopShell& shell, QWidget*&) {
    const auto themes = shell.context().services->themes;
    if (!themes) return nullptr;
    // Themes are added only to an empty store, so a second run adds no duplicates. The variant
    // without themes does not clear the store: it looks empty only if nothing has created a theme
    // before it.
    if (WithThemes && themes->currentIndex().themes.empty()) addSampleThemes(*themes);
    return std::make_unique<ThemesSchedulesPane>(PaneContext::from(shell.context()));
}

}  // namespace

// A new view is one line here: its name, how it is built from the shell (usually
// `[](DesktopShell& s, QWidget*&) { return std::make_unique<MyPane>(s.context()); }`), and
// optionally its sample state and size.
std::vector<ScreenshotView> screenshotViews() {
    // Entries are filled in by position, so one with a size but no sample state needs {} in
    // between. Builders with the right signature are named directly; helpers that take only a
    // ViewContext, or need extra arguments, are wrapped in a lambda. One builder may serve several
    // entries, as mainWindow does with and without healthSample, so a change to it alters more
    // than one picture.
    return {
        {"MenuBarViewRunning", trayMenu},
        {"MenuBarViewStopped", trayMenu, stopped},
        {"MainWindow", mainWindow, {}, {1000, 650}},
        {"MainViewInOperation", inOperation, {}, {1000, 650}},
        {"MainViewPrinting", onPrinting, {}, {1000, 650}},
        {"KioskDashboardView", pane<KioskDashboardView>, {}, {800, 600}},
        {"JobHistoryView", pane<JobHistoryView>, {}, {800, 600}},
        {"RegistrationsPane", registrationsWithEachBadge, {}, {860, 420}},
        {"DiagnosticsView", diagnosticsWithReport, {}, {640, 620}},
        {"AdvancedScreenPreviewHome", preview<kHome>, {}, {960, 540}},
        {"AdvancedScreenPreviewCommon", preview<kCommon>, {}, {960, 540}},
        {"AdvancedScreenPreviewOrderConfirmation", preview<kOrderConfirmation>, {}, {960, 540}},
        {"AnalyticsViewFunnel", analytics<AnalyticsView::funnelTab>, {}, {1000, 760}},
        {"AnalyticsViewCodeActivity", analytics<AnalyticsView::codeActivityTab>, {}, {1000, 760}},
        {"AnalyticsViewTrends", analytics<AnalyticsView::trendsTab>, {}, {1000, 760}},
        {"KioskExitPrompt", exitPrompt},
        {"AnalyticsViewMerchandising", analytics<AnalyticsView::merchandisingTab>, {}, {1000, 760}},
        {"AnalyticsViewDayReport", analytics<AnalyticsView::dayReportTab>, {}, {1000, 760}},
        {"AnalyticsViewBehavior", analytics<AnalyticsView::behaviorTab>, {}, {1000, 760}},
        {"CartPricingPaneTaxRates", pricingPaneTab<0>, {}, {820, 560}},
        {"CartPricingPaneDiscounts", pricingPaneTab<1>, {}, {820, 560}},
        {"CartPricingPaneBundles", pricingPaneTab<2>, {}, {820, 560}},
        {"CartPricingPaneVolumeDiscounts", pricingPaneTab<3>, {}, {820, 560}},
        {"AddTaxRateSheet", pricingSheet<PricingSheet::taxRate>},
        {"AddDiscountSheet", pricingSheet<PricingSheet::discount>},
        {"EditBundleSheet", pricingSheet<PricingSheet::bundle>},
        {"EditVolumeSheet", pricingSheet<PricingSheet::volume>},
        {"KioskMonitorView", kioskMonitorPane, kioskMonitorSample, {1100, 1250}},
        {"SidebarFooter", sidebarFooter, healthSample, {220, 230}},
        {"ServiceStatusPopover", servicePopover, healthSample},
        {"KioskDownBanner", kioskDownBanner, healthSample, {800, 44}},
        {"LocalNetworkWarning", localNetworkWarning, {}, {800, 60}},
        {"ModePasswordSheet", modePasswordSheet},
        {"StatusView", pane<StatusView>, healthSample, {800, 900}},
        {"MainWindowKioskDown", mainWindow, healthSample, {1000, 650}},
        {"RemotePrintsView", remotePrintsPane, remotePrintsSample, {1200, 640}},
        {"RemotePrintsViewDisabled", remotePrintsDisabledPane, remotePrintsSample, {1000, 520}},
        {"RemotePrintOrderDetailView", remoteOrderDetail, {}, {640, 560}},
        {"RemotePrintOrderDetailViewNoOrderId", remoteOrderDetailWithoutId, {}, {640, 560}},
        {"ThemesSchedulesPaneEmpty", themesPane<false>, {}, {900, 620}},
        {"ThemesSchedulesPane", themesPane<true>, {}, {900, 900}},
        {"AboutView", pane<AboutView>, {}, {800, 900}},
        {"PinsLocksPane", pane<PinsLocksPane>, {}, {700, 560}},
        {"PhotoFinderView", photoFinderPane, {}, {1100, 760}},
        {"PhotoFinderViewExpanded", photoFinderExpanded, {}, {1100, 760}},
        {"PhotoFinderViewSelecting", photoFinderSelecting, {}, {1100, 760}},
        {"PhotoFinderViewDetails", photoFinderDetails, {}, {1100, 760}},
        {"RenameCodeDialog", renameCodeSheet},
        {"MovePhotosDialog", movePhotosSheet},
        {"EmailEditorDialog", emailEditorSheet},
        {"PhotoFinderSettingsPane", photoFinderSettingsPane, {}, {640, 420}},
        {"BackgroundRemovalView", backgroundRemovalPane, {}, {980, 1180}},
        {"DevicesPaneOnlineLocked", devicesOnlineLocked, devicesSample, {900, 1100}},
        {"DevicesPaneOffline", devicesOffline, devicesSample, {900, 700}},
        {"DevicesPaneEmpty", devicesEmpty, noKiosksSample, {900, 500}},
        {"EntitlementsPane", entitlementsWithGrants, {}, {1000, 1000}},
        {"FolderSyncSettingsPane", [](DesktopShell& s, QWidget*&) { return folderSyncPaneWithSamples(s.context()); },
         {}, {720, 1000}},
        {"PrintingPane", [](DesktopShell& s, QWidget*&) { return printingPaneWithSamples(s.context()); }, {},
         {760, 1100}},
        {"AdvancedPane", [](DesktopShell& s, QWidget*&) { return advancedPaneWithSamples(s.context()); }, {},
         {760, 1200}},
        {"ConfigurationViewAppServer", settingsWindow<SettingsPane::appServer>, {}, {900, 760}},
        {"ConfigurationViewAppServerGranted", settingsWindowWithGrants, {}, {900, 760}},
        {"ConfigurationViewPhotos", settingsWindow<SettingsPane::photos>, {}, {900, 600}},
        {"ConfigurationViewPhotoFinder", settingsWindow<SettingsPane::photoFinder>, {}, {900, 600}},
        {"ConfigurationViewAppMode", settingsWindow<SettingsPane::appMode>, {}, {900, 600}},
        {"ConfigurationViewTemplates", templatesSettingsWindow, {}, {900, 600}},
        {"ConfigurationViewPhotoEditor", settingsWindow<SettingsPane::photoEditor>, {}, {900, 600}},
        {"ConfigurationViewCustomerFlow", settingsWindow<SettingsPane::contactInfo>, {}, {900, 600}},
        {"ConfigurationViewEmailKeyboard", emailKeyboardSettingsWindow, {}, {900, 1100}},
        {"ConfigurationViewRegistration", registrationSettingsWithServers, {}, {900, 760}},
        {"ConfigurationViewPayments", paymentsSettingsWithToken, {}, {900, 760}},
        {"ConfigurationViewCredentials", credentialSetsWithSamples, {}, {900, 900}},
        {"ConfigurationViewSchedules", credentialSchedulesWithSamples, {}, {900, 600}},
        {"CredentialSheet", credentialSheetSample},
        {"MediaLibraryBrowser", mediaLibraryBrowser, {}, {720, 560}},
        {"MediaLibraryPane", mediaLibraryPane, {}, {900, 560}},
        {"ThemeBuilderTab", [](DesktopShell& s, QWidget*&) { return themeBuilderTabWithThemes(s.context()); }, {},
         {1000, 640}},
        {"ThemeBuilderTabEmpty", [](DesktopShell& s, QWidget*&) { return themeBuilderTabEmpty(s.context()); }, {},
         {1000, 520}},
        {"AdvancedThemeBuilder", [](DesktopShell& s, QWidget*&) { return advancedBuilderSample(s.context(), false); },
         {}, {1180, 640}},
        {"AdvancedThemeBuilderElement", [](DesktopShell& s, QWidget*&) { return advancedBuilderSample(s.context(), true); },
         {}, {1180, 640}},
        {"ScreenMockGallery", [](DesktopShell& s, QWidget*&) { return screenMockSample(s.context(), "selectPackage"); },
         {}, {960, 540}},
        {"ScreenMockPackageSelection", [](DesktopShell& s, QWidget*&) { return screenMockSample(s.context(), "preview"); },
         {}, {960, 540}},
        {"ScreenMockEditPhoto", [](DesktopShell& s, QWidget*&) { return screenMockSample(s.context(), "edit"); }, {},
         {960, 540}},
        {"ScreenMockOrderSummary",
         [](DesktopShell& s, QWidget*&) { return screenMockSample(s.context(), "orderSummary"); }, {}, {960, 540}},
        {"ScreenMockCommon", [](DesktopShell& s, QWidget*&) { return screenMockSample(s.context(), "common"); }, {},
         {960, 540}},
        {"ScreenMockMarketingPrompt",
         [](DesktopShell& s, QWidget*&) { return screenMockSample(s.context(), "initialEmail"); }, {}, {960, 540}},
        {"ScreenMockMarketingPromptDragging",
         [](DesktopShell& s, QWidget*&) { return screenMockSample(s.context(), "initialEmail", true); }, {}, {960, 540}},
        {"ScreenMockDigitalDelivery",
         [](DesktopShell& s, QWidget*&) { return screenMockSample(s.context(), "digitalDownload"); }, {}, {960, 540}},
        {"ScreenMockCodeEntry", [](DesktopShell& s, QWidget*&) { return screenMockSample(s.context(), "codeEntry"); },
         {}, {960, 540}},
        {"AdvancedThemeBuilderArtwork", [](DesktopShell& s, QWidget*&) { return advancedBuilderArtworkSample(s.context()); },
         {}, {1180, 820}},
        {"AdvancedThemeBuilderEmailForm",
         [](DesktopShell& s, QWidget*&) { return advancedBuilderRowSample(s.context(), "initialEmail", "section:emailForm"); },
         {}, {1180, 640}},
        {"AdvancedThemeBuilderScreenCopy",
         [](DesktopShell& s, QWidget*&) { return advancedBuilderRowSample(s.context(), "initialEmail", "section:screenCopy"); },
         {}, {1180, 640}},
        {"AdvancedThemeBuilderHeading",
         [](DesktopShell& s, QWidget*&) { return advancedBuilderRowSample(s.context(), "edit", "edit.header"); }, {},
         {1180, 720}},
        {"AdvancedThemeBuilderHideable",
         [](DesktopShell& s, QWidget*&) { return advancedBuilderRowSample(s.context(), "preview", "selectPackage.print4x6Button"); },
         {}, {1180, 720}},
        {"ScreenSettingsWelcome", [](DesktopShell& s, QWidget*&) { return screenSettingsSample(s.context(), "home", "welcome"); },
         {}, {1180, 640}},
        {"ScreenSettingsTopBar", [](DesktopShell& s, QWidget*&) { return screenSettingsSample(s.context(), "common", "topbar"); },
         {}, {1180, 640}},
        {"ScreenSettingsTopBarGraphic", [](DesktopShell& s, QWidget*&) { return screenSettingsSample(s.context(), "common", "topbar", true); },
         {}, {1180, 640}},
        {"ScreenSettingsTextColors", [](DesktopShell& s, QWidget*&) { return screenSettingsSample(s.context(), "preview", "textColors"); },
         {}, {1180, 640}},
        {"ScreenSettingsCartBar", [](DesktopShell& s, QWidget*&) { return screenSettingsSample(s.context(), "preview", "cartBar"); },
         {}, {1180, 640}},
        {"ScreenSettingsPackageHeading", [](DesktopShell& s, QWidget*&) { return screenSettingsSample(s.context(), "preview", "packageHeading"); },
         {}, {1180, 640}},
        {"ScreenSettingsBodyDefaults", [](DesktopShell& s, QWidget*&) { return screenSettingsSample(s.context(), "common", "bodyDefaults"); },
         {}, {1180, 640}},
        {"ScreenSettingsAutoReturn", [](DesktopShell& s, QWidget*&) { return screenSettingsSample(s.context(), "orderConfirmation", "autoReturn"); },
         {}, {1180, 640}},
        {"ScreenSettingsFormSettings", [](DesktopShell& s, QWidget*&) { return screenSettingsSample(s.context(), "digitalDownload", "digitalDownloadSettings"); },
         {}, {1180, 640}},
        {"PackageRulesSection",
         [](DesktopShell& s, QWidget*&) { return packageSectionSample(s.context(), ThemeBuilderSection::packageRules); },
         {},
         {760, 860}},
        {"AddonsSection",
         [](DesktopShell& s, QWidget*&) { return packageSectionSample(s.context(), ThemeBuilderSection::addons); },
         {},
         {760, 900}},
        {"SuggestedAddonsSection",
         [](DesktopShell& s, QWidget*&) { return packageSectionSample(s.context(), ThemeBuilderSection::suggestedAddons); },
         {},
         {760, 760}},
        {"NudgeSection",
         [](DesktopShell& s, QWidget*&) { return packageSectionSample(s.context(), ThemeBuilderSection::nudge); },
         {},
         {760, 620}},
        {"ScreensFlowSection", [](DesktopShell& s, QWidget*&) { return screensFlowSample(s.context()); }, {}, {820, 1640}},
        {"PackagePresentationSection",
         [](DesktopShell& s, QWidget*&) { return packagePresentationSample(s.context()); },
         {},
         {820, 1280}},
        {"PackageGraphicsSection",
         [](DesktopShell& s, QWidget*&) { return packageSectionSample(s.context(), ThemeBuilderSection::packageGraphics); },
         {},
         {760, 760}},
        {"PackagesSection",
         [](DesktopShell& s, QWidget*&) { return packageSectionSample(s.context(), ThemeBuilderSection::packages); },
         {},
         {760, 1600}},
        {"ColorsSection",
         [](DesktopShell& s, QWidget*&) { return lookSectionSample(s.context(), ThemeBuilderSection::colors); },
         {},
         {760, 900}},
        {"CopyAndTextSection",
         [](DesktopShell& s, QWidget*&) { return lookSectionSample(s.context(), ThemeBuilderSection::copyAndText); },
         {},
         {760, 560}},
        {"MediaArtworkSection", [](DesktopShell& s, QWidget*&) { return mediaArtworkSample(s.context()); }, {},
         {780, 1500}},
        {"ProductAddonsPaneFleet", [](DesktopShell& s, QWidget*&) { return productAddonsFleet(s.context()); }, {},
         {1000, 560}},
        {"ProductAddonsPaneNudge", [](DesktopShell& s, QWidget*&) { return productAddonsNudge(s.context()); }, {},
         {1000, 720}},
        {"ProductPackagesPaneDigitalInfo",
         [](DesktopShell& s, QWidget*&) { return productPackagesDigitalInfo(s.context()); }, {}, {1000, 520}},
        {"ProductAddonsPaneNoThemes", [](DesktopShell& s, QWidget*&) { return productAddonsNoThemes(s.context()); }, {},
         {1000, 480}},
    };
}

}  // namespace mevo::screenshots
