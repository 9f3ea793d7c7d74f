#pragma once

#include <memory>
#include <optional>

namespace mevo {

class AppStateModel;
class MainWindowHost;
class MenuBarView;
class Runtime;
struct ViewContext;

// Seams for tests of the shell.
struct DesktopOptions {
    // Whether the desktop has a tray host; none asks Qt. No tray icon can show offscreen, so
    // tests force it on to see the tray's behaviour.
    std::optional<bool> trayAvailable;
};

// The desktop app around a runtime: the state bridge, the background pool, the settings
// writer, the tray item's menu (with its tray icon where the desktop has a tray), the main
// window built on demand, and the controller's window hooks. Built on the UI thread once the
// QApplication exists and the services are created; its hooks reach the controller through
// the main loop, ahead of the launch sequence when the loop has not started yet.
class DesktopShell {
public:
    explicit DesktopShell(Runtime& runtime, DesktopOptions options = {});
    // The first half of the quit path: the views deleted, the background work drained (the
    // running awaited, the queued dropped), the queued settings writes written. The runtime
    // is stopped after.
    ~DesktopShell();
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    const ViewContext& context() const;
    AppStateModel& model() const;
    MenuBarView& menu() const;
    MainWindowHost& windows() const;
    bool trayAvailable() const;

private:
    struct Members;
    std::unique_ptr<Members> members_;
};

// Runs the Qt desktop app on the calling thread while the main loop runs on a thread of its
// own. Quit, Ctrl+Q, SIGINT and SIGTERM all end the Qt loop and take the one quit path.
// Returns the process exit status.
int runDesktop(Runtime& runtime, int argc, char** argv);

}  // namespace mevo
