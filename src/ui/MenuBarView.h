#pragma once

#include <QIcon>
#include <QMenu>
#include <functional>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "ui/common/ControllerActions.h"

class QAction;
class QLabel;
class QWidgetAction;

namespace mevo {

class AppStateModel;

// The tray item's menu: the server's status, today's prints, "Open Dashboard", "Stop Server"
// or "Start Server", and "Quit". Built whether or not the desktop has a tray; the main
// window's "Server" menu shows the same actions. Its texts, icon and tooltip follow the
// model.
class MenuBarView : public QMenu {
    Q_OBJECT

public:
    MenuBarView(AppStateModel& model, ControllerActions actions, std::function<void()> openDashboard,
                std::function<void()> quit, QWidget* parent = nullptr);

    QAction* openDashboardAction() const { return openDashboard_; }
    QAction* toggleServerAction() const { return toggleServer_; }
    QAction* quitAction() const { return quit_; }

    // The program's icon while the server runs, its grey form while stopped.
    QIcon trayIcon() const;
    // "ZEMA Kiosk Mevo — Running on port <port>", "... — Stopped", or the failed start.
    QString trayToolTip() const;

Q_SIGNALS:
    // The icon or the tooltip changed.
    void trayChanged();

private:
    void refresh();
    void toggleServer();
    void noticeFailedStart();

    AppStateModel& model_;
    ControllerActions actions_;
    QWidgetAction* header_ = nullptr;
    QLabel* disc_ = nullptr;
    QLabel* status_ = nullptr;
    QAction* prints_ = nullptr;
    QAction* failure_ = nullptr;
    QAction* openDashboard_ = nullptr;
    QAction* toggleServer_ = nullptr;
    QAction* quit_ = nullptr;
    QIcon runningIcon_;
    QIcon stoppedIcon_;

    // A start chosen here and not yet answered: the server's error row as it was then, so
    // only a newer error reads as this start's failure.
    struct PendingStart {
        std::optional<std::string> error;
        std::optional<Clock::TimePoint> errorTime;
    };
    std::optional<PendingStart> pendingStart_;
    QString startFailure_;  // shown until the next start or stop
};

}  // namespace mevo
