/*
 * Carries window requests from other threads to the UI thread through Qt's event queue. Each hook
 * captures a guard and a raw pointer to its target; the pointer is used just inside the queued
 * work, after the guard has been found non-null on the UI thread.
 */
#include "app/desktop/DesktopHooks.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "ui/MainWindowHost.h"
#include "ui/lockdown/CursorRecenterController.h"
#include "ui/lockdown/KioskLockdownController.h"

namespace mevo {

void onUiThread(QPointer<QObject> guard, std::function<void()> work) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard = std::move(guard), work = std::move(work)] {
            // Tested when the work runs, not when it is queued, since the target may go in
            // between. The test holds because targets are destroyed on this same thread.
            if (guard) work();
        },
        Qt::QueuedConnection);
}

AppWindowHooks desktopWindowHooks(MainWindowHost& windows, KioskLockdownController& lockdown,
                                  CursorRecenterController& cursor) {
    QPointer<QObject> windowsGuard(&windows);
    QPointer<QObject> lockdownGuard(&lockdown);
    QPointer<QObject> cursorGuard(&cursor);
    AppWindowHooks hooks;
    hooks.openWindow = [windowsGuard, host = &windows](const std::string&) {
        onUiThread(windowsGuard, [host] { host->open(); });
    };
    // What a second start of the program asks for, too.
    hooks.bringToFront = [windowsGuard, host = &windows] { onUiThread(windowsGuard, [host] { host->open(); }); };
    hooks.hideWindows = [windowsGuard, host = &windows] { onUiThread(windowsGuard, [host] { host->hide(); }); };
    hooks.engageLockdown = [lockdownGuard, lock = &lockdown](const std::string& displayName) {
        // The queued work owns a QString copy, as the caller's string reference may have ended by
        // the time it runs.
        onUiThread(lockdownGuard, [lock, name = QString::fromStdString(displayName)] { lock->engage(name); });
    };
    hooks.registerCursorHotKey = [cursorGuard, target = &cursor] {
        onUiThread(cursorGuard, [target] { target->registerHotKey(); });
    };
    return hooks;
}

}  // namespace mevo
