#pragma once

#include <QPointer>
#include <QWidget>

namespace mevo {

// The full-screen kiosk lockdown. For now it only remembers the main window it would lock:
// the positioner registers each new main window here. One per desktop app, owned by the shell.
class KioskLockdownController {
public:
    QWidget* registeredWindow() const { return registeredWindow_; }
    void setRegisteredWindow(QWidget* window) { registeredWindow_ = window; }

private:
    QPointer<QWidget> registeredWindow_;  // weak: a closed window is not kept alive
};

}  // namespace mevo
