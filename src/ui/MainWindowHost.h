#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "ui/MainWindow.h"

class QAction;

namespace mevo {

class AppSettings;
class KioskLockdownController;

// Keeps the one main window: builds it when asked for and none exists, brings it forward,
// and decides what its close button does. With a tray, closing deletes the window and the
// tray brings a new one; without one, closing asks first, so the server is never ended
// unasked.
class MainWindowHost : public QObject {
    Q_OBJECT

public:
    struct Setup {
        ContentFactory content;
        QList<QAction*> serverActions;  // the "Server" menu
        KioskLockdownController* lockdown = nullptr;
        std::shared_ptr<AppSettings> settings;  // "preferredScreenName", read from memory
        bool trayAvailable = false;
        std::function<void()> quit;  // the program's quit path
    };

    explicit MainWindowHost(Setup setup, QObject* parent = nullptr);
    ~MainWindowHost() override;

    // The window while one exists.
    MainWindow* window() const { return window_; }
    // Shows the window, building, registering and placing a new one when none exists;
    // unminimised, raised and activated (a Wayland compositor may refuse the focus).
    void open();
    // Menu-bar-only mode: the window hides, unless there is no tray to bring it back.
    void hide();

private:
    bool askBeforeClosing(MainWindow& window);

    Setup setup_;
    QPointer<MainWindow> window_;
    QPointer<QMessageBox> question_;  // the close question while it is open
};

}  // namespace mevo
