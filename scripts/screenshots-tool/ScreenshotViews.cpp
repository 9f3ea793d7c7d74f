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
#include "models/themebuilder/ThemePresets.h"
#include "platform/Crypto.h"
#include "services/themes/ThemeService.h"
#include "ui/themebuilder/ThemesSchedulesPane.h"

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

// Three themes (the first renamed and active, one the default) and two date windows.
void addSampleThemes(ThemeService& themes) {
    const auto& presets = ThemePreset::builtIn();
    themes.createTheme("Winter", std::string("Winter Wonderland"), presets[0].theme);
    themes.createTheme("Easter", std::string("Easter"), presets[1].theme);
    themes.createTheme("Halloween", std::string("Halloween Orange"), presets[2].theme);
    themes.setActiveTheme(std::string("Winter"));
    themes.setFallbackTheme(std::string("Easter"));
    using std::chrono::sys_days, std::chrono::year;
    const auto day = [](int y, unsigned m, unsigned d) { return Clock::TimePoint(sys_days(year{y} / m / d)); };
    themes.addScheduleEntry({randomUuid(), "Winter", day(2026, 12, 1), day(2027, 1, 6), true});
    themes.addScheduleEntry({randomUuid(), "Winter", day(2026, 2, 10), day(2026, 2, 16), false});
}

// The themes pane as the sample core's theme store holds it; sample themes first when asked.
template <bool WithThemes>
std::unique_ptr<QWidget> themesPane(DesktopShell& shell, QWidget*&) {
    const auto themes = shell.context().services->themes;
    if (!themes) return nullptr;
    if (WithThemes && themes->currentIndex().themes.empty()) addSampleThemes(*themes);
    return std::make_unique<ThemesSchedulesPane>(PaneContext::from(shell.context()));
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
        {"ThemesSchedulesPaneEmpty", themesPane<false>, {}, {900, 620}},
        {"ThemesSchedulesPane", themesPane<true>, {}, {900, 900}},
    };
}

}  // namespace mevo::screenshots
