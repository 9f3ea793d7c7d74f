#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/Clock.h"

namespace mevo {

class AppSettings;
class KioskExitPrompt;
struct DesktopKeyboard;

struct KioskLockdownSetup {
    std::shared_ptr<AppSettings> settings;  // the release chord's letter and the PIN prefix
    std::shared_ptr<const Clock> clock;     // the day part of the exit PIN; none: the system's
    DesktopKeyboard* keyboard = nullptr;    // none: no keyboard grab
};

// Locks the main window into one full-screen display guests cannot leave: frameless, on top,
// its menu bar and the tray item hidden, the keyboard grabbed so the window manager's
// shortcuts and program switching never see a key, and the usual ways out caught. Staff
// leave through the exit prompt (the support PIN) or the release chord. One per desktop app,
// owned by the shell; UI thread only. The positioner registers each new main window here.
class KioskLockdownController : public QObject {
    Q_OBJECT

public:
    // The wait before the lock is asserted once more, once the window manager has placed the
    // full-screen window.
    static constexpr std::chrono::milliseconds kReassertDelay{400};

    explicit KioskLockdownController(KioskLockdownSetup setup = {}, QObject* parent = nullptr);
    ~KioskLockdownController() override;

    QWidget* registeredWindow() const { return registeredWindow_; }
    void setRegisteredWindow(QWidget* window) { registeredWindow_ = window; }
    // The tray item, hidden while locked.
    void setTrayIcon(QSystemTrayIcon* icon) { trayIcon_ = icon; }

    // Locks the kiosk window on the display of that name (else the window's, else the
    // primary). Nothing when already locked; an ERROR line when there is no window or screen.
    void engage(const QString& screenName);
    // Ends the lock and puts back what engage changed; the window's steps are skipped when it
    // has gone. Nothing when not locked.
    void lift();
    // Opens the exit prompt (one at a time, without waiting for it); the right PIN lifts.
    void promptExitPin();

    bool isLocked() const { return locked_; }
    QWidget* lockedWindow() const { return lockedWindow_; }

Q_SIGNALS:
    void lockChanged(bool locked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Saved {
        Qt::WindowFlags flags;
        QRect geometry;
        Qt::WindowStates state;
        bool menuBarVisible = false;
        bool trayVisible = false;
    };

    void showLocked(bool activate);
    void grabKeyboard(bool reportFailure);
    void reassert();
    void checkPin(const QString& entered);
    bool showsIncorrectPin() const;
    void windowGone();

    KioskLockdownSetup setup_;
    QPointer<QWidget> registeredWindow_;  // weak: a closed window is not kept alive
    QPointer<QWidget> lockedWindow_;
    QPointer<QScreen> lockedScreen_;
    QPointer<QSystemTrayIcon> trayIcon_;
    QPointer<KioskExitPrompt> prompt_;
    QPointer<QMessageBox> incorrectPin_;
    QMetaObject::Connection windowGone_;
    std::optional<Saved> saved_;
    std::optional<int> chordKey_;
    QTimer reassertTimer_;
    bool locked_ = false;
};

}  // namespace mevo
