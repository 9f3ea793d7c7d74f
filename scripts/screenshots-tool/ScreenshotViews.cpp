#include "ScreenshotViews.h"

#include "ui/MainContent.h"
#include "ui/MainWindowHost.h"
#include "ui/MenuBarView.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "ui/operations/JobHistoryView.h"
#include "ui/operations/KioskDashboardView.h"
#include "models/ScreenArtworkCatalog.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "ui/common/ViewContext.h"
#include "ui/shell/PaneContext.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"
#include "ui/common/AppStateModel.h"
#include "ui/common/PasswordAttempts.h"
#include "ui/common/PasswordSheet.h"
#include "ui/health/AlertSound.h"
#include "ui/health/KioskDownBanner.h"
#include "ui/health/LocalNetworkWarning.h"
#include "ui/health/ServiceStatusPopover.h"
#include "ui/health/SidebarFooter.h"
#include "ui/status/StatusView.h"
#include "ui/about/AboutView.h"

namespace mevo::screenshots {

namespace {

std::unique_ptr<QWidget> trayMenu(DesktopShell& shell, QWidget*& borrowed) {
    borrowed = &shell.menu();
    return nullptr;
}

std::unique_ptr<QWidget> mainWindow(DesktopShell& shell, QWidget*& borrowed) {
    shell.windows().open();
    borrowed = shell.windows().window();
    return nullptr;
}

void stopped(AppState& state) { state.setIsRunning(false); }

// The window's content as counter staff see it: the mode is read when the content is built.
std::unique_ptr<QWidget> inOperation(DesktopShell& shell, QWidget*&) {
    (void)shell.context().services->settings->setOperatingMode(OperatingMode::inOperation);
    auto content = makeMainContent(shell.context());
    (void)shell.context().services->settings->setOperatingMode(OperatingMode::setup);
    return content;
}

// The theme builder's preview of one kiosk screen, drawn with the default theme's look.
template <const char* Key>
std::unique_ptr<QWidget> preview(DesktopShell& shell, QWidget*&) {
    auto view = std::make_unique<AdvancedScreenPreview>(*shell.context().tasks);
    view->setTheme(themebuilder::defaultTheme());
    for (const auto& screen : ScreenArtworkCatalog::builderScreens()) {
        if (screen.key == Key) view->setScreen(screen);
    }
    return view;
}
constexpr char kHome[] = "home";
constexpr char kCommon[] = "common";
constexpr char kOrderConfirmation[] = "orderConfirmation";

template <typename Pane>
std::unique_ptr<QWidget> pane(DesktopShell& shell, QWidget*&) {
    return std::make_unique<Pane>(PaneContext::from(shell.context()));
}

// The health views: services mostly up, one down after two restarts, two kiosks gone quiet.
void healthSample(AppState& state) {
    for (const char* id : {"httpServer", "database", "heartbeat", "credentials", "catalog", "imageIndex", "network",
                           "rendex"}) {
        state.recordActivity(id, "Running");
    }
    state.recordError("remotePrint", std::string("No location or station code is configured"));
    state.recordRestart("remotePrint");
    state.recordRestart("remotePrint");
    state.setStartTime(std::chrono::system_clock::now() - std::chrono::seconds(3725));
    std::map<std::string, KioskSession> sessions;
    for (const char* id : {"Kiosk-2", "Kiosk-7"}) {
        auto& session = sessions[id];
        session.kioskId = id;
        session.screen = "home";
        session.updatedAt = std::chrono::system_clock::now() - std::chrono::seconds(120);
    }
    state.setKioskSessions(std::move(sessions));
}

std::unique_ptr<QWidget> sidebarFooter(DesktopShell& shell, QWidget*&) {
    const auto& settings = shell.context().services->settings;
    (void)settings->set("monitorRendex", true);
    (void)settings->set("monitorSpoolwick", true);
    return std::make_unique<SidebarFooter>(shell.context(), OperatingMode::setup, nullptr);
}

std::unique_ptr<QWidget> servicePopover(DesktopShell& shell, QWidget*&) {
    auto& model = *shell.context().model;
    auto popover = std::make_unique<ServiceStatusPopover>(model, shell.context().services->settings, model.clock(),
                                                          nullptr);
    popover->setWindowFlags(Qt::Widget);  // grabbed as a plain widget, not a popup window
    return popover;
}

std::unique_ptr<QWidget> kioskDownBanner(DesktopShell& shell, QWidget*&) {
    struct Silent final : AlertSound {
        void play() override {}
    };
    auto& model = *shell.context().model;
    auto banner = std::make_unique<KioskDownBanner>(model, model.clock(), std::make_shared<Silent>());
    banner->evaluate();
    return banner;
}

std::unique_ptr<QWidget> localNetworkWarning(DesktopShell& shell, QWidget*&) {
    return std::make_unique<LocalNetworkWarning>([] { return local_network::Status::denied; },
                                                 *shell.context().tasks);
}

std::unique_ptr<QWidget> modePasswordSheet(DesktopShell& shell, QWidget*&) {
    return std::make_unique<PasswordSheet>(
        PasswordSheet::Texts{QStringLiteral("Enter Mode Password"),
                             QStringLiteral("A password is required to switch back to Setup mode.")},
        [] { return std::string("0000"); }, shell.context().passwordLocks->attempts("operatingMode"), nullptr);
}

}  // namespace

// A new view is one line here: its name, how it is built from the shell (usually
// `[](DesktopShell& s, QWidget*&) { return std::make_unique<MyPane>(s.context()); }`), and
// optionally its sample state and size.
std::vector<ScreenshotView> screenshotViews() {
    return {
        {"MenuBarViewRunning", trayMenu},
        {"MenuBarViewStopped", trayMenu, stopped},
        {"MainWindow", mainWindow, {}, {1000, 650}},
        {"MainViewInOperation", inOperation, {}, {1000, 650}},
        {"KioskDashboardView", pane<KioskDashboardView>, {}, {800, 600}},
        {"JobHistoryView", pane<JobHistoryView>, {}, {800, 600}},
        {"AdvancedScreenPreviewHome", preview<kHome>, {}, {960, 540}},
        {"AdvancedScreenPreviewCommon", preview<kCommon>, {}, {960, 540}},
        {"AdvancedScreenPreviewOrderConfirmation", preview<kOrderConfirmation>, {}, {960, 540}},
        {"SidebarFooter", sidebarFooter, healthSample, {220, 230}},
        {"ServiceStatusPopover", servicePopover, healthSample},
        {"KioskDownBanner", kioskDownBanner, healthSample, {800, 44}},
        {"LocalNetworkWarning", localNetworkWarning, {}, {800, 60}},
        {"ModePasswordSheet", modePasswordSheet},
        {"StatusView", pane<StatusView>, healthSample, {800, 900}},
        {"MainWindowKioskDown", mainWindow, healthSample, {1000, 650}},
        {"AboutView", pane<AboutView>, {}, {800, 900}},
    };
}

}  // namespace mevo::screenshots
