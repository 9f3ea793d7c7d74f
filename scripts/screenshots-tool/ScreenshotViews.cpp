#include "ScreenshotViews.h"

#include <QLineEdit>

#include "ui/MainContent.h"
#include "ui/MainWindowHost.h"
#include "ui/MenuBarView.h"
#include "server/ServiceSet.h"
#include "state/AppSettings.h"
#include "ui/operations/JobHistoryView.h"
#include "ui/operations/KioskDashboardView.h"
#include "ui/pins/PinsLocksPane.h"
#include "models/ScreenArtworkCatalog.h"
#include "models/themebuilder/ThemeDrafts.h"
#include "ui/common/ViewContext.h"
#include "ui/lockdown/KioskExitPrompt.h"
#include "ui/shell/PaneContext.h"
#include "ui/themebuilder/advanced/preview/AdvancedScreenPreview.h"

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

// The kiosk lockdown's exit prompt, a PIN half typed.
std::unique_ptr<QWidget> exitPrompt(DesktopShell&, QWidget*&) {
    auto prompt = std::make_unique<KioskExitPrompt>();
    if (auto* field = prompt->findChild<QLineEdit*>("supportPinField")) field->setText("1234");
    return prompt;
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
        {"KioskExitPrompt", exitPrompt},
        {"PinsLocksPane", pane<PinsLocksPane>, {}, {700, 560}},
    };
}

}  // namespace mevo::screenshots
