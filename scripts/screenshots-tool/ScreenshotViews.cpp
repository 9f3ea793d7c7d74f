#include "ScreenshotViews.h"

#include "ui/MainContent.h"
#include "ui/MainWindowHost.h"
#include "ui/MenuBarView.h"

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

}  // namespace

// A new view is one line here: its name, how it is built from the shell (usually
// `[](DesktopShell& s, QWidget*&) { return std::make_unique<MyPane>(s.context()); }`), and
// optionally its sample state and size.
std::vector<ScreenshotView> screenshotViews() {
    return {
        {"MenuBarViewRunning", trayMenu},
        {"MenuBarViewStopped", trayMenu, stopped},
        {"MainWindow", mainWindow, {}, {1000, 650}},
    };
}

}  // namespace mevo::screenshots
