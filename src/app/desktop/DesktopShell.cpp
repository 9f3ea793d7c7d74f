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
    // A later start of the program asks for the window: shown, raised and given the focus.
    runtime.setBringToFront([&app] {
        QMetaObject::invokeMethod(&app, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<MainWindow*>(widget);
                if (!window) continue;
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->show();
                window->raise();
                window->activateWindow();
            }
        }, Qt::QueuedConnection);
    });

    std::thread mainLoop([&runtime, &app] {
        runtime.run([&app] { QMetaObject::invokeMethod(&app, &QApplication::quit, Qt::QueuedConnection); });
    });

    MainWindow window;
    TrayItem tray(window);
    window.show();
    if (!tray.isAvailable()) QApplication::setQuitOnLastWindowClosed(true);

    const int status = QApplication::exec();
    runtime.stop();
    mainLoop.join();
    return status;
}

}  // namespace mevo
