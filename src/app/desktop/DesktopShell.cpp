#include "app/desktop/DesktopShell.h"

#include <QApplication>
#include <QMetaObject>
#include <thread>

#include "app/Runtime.h"
#include "app/desktop/DisplaySnapshot.h"
#include "platform/Version.h"
#include "ui/AppIcon.h"
#include "ui/MainWindow.h"
#include "ui/TrayItem.h"

namespace mevo {

int runDesktop(Runtime& runtime, int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(kProductName);
    QApplication::setApplicationVersion(kVersion);
    QApplication::setQuitOnLastWindowClosed(false);  // the tray item keeps the app alive
    useApplicationIdentity();
    // Before the server can start, so GET /displays never answers an empty list here.
    DisplaySnapshot displays(runtime.services().displays);

    MainWindow window;
    TrayItem tray(window);
    // The controller calls these on the main loop; the work itself is queued to this thread.
    AppWindowHooks hooks;
    // Also for a later start of the program asking for the window: shown, raised, focused.
    const auto showWindow = [&window] {
        QMetaObject::invokeMethod(
            &window,
            [&window] {
                window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
                window.show();
                window.raise();
                window.activateWindow();
            },
            Qt::QueuedConnection);
    };
    hooks.openWindow = [showWindow](const std::string&) { showWindow(); };
    hooks.bringToFront = showWindow;
    hooks.hideWindows = [&window] { QMetaObject::invokeMethod(&window, &QWidget::hide, Qt::QueuedConnection); };
    runtime.controller().setWindowHooks(std::move(hooks));

    std::thread mainLoop([&runtime, &app] {
        runtime.run([&app] { QMetaObject::invokeMethod(&app, &QApplication::quit, Qt::QueuedConnection); });
    });
    window.show();
    if (!tray.isAvailable()) QApplication::setQuitOnLastWindowClosed(true);

    const int status = QApplication::exec();
    runtime.stop();
    mainLoop.join();
    return status;
}

}  // namespace mevo
