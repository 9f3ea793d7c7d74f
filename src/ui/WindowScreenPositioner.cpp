/*
 * Registers each new window with the lockdown, then queues the move with the window as the timer's
 * context, so the move is dropped if the window dies before the event loop turns.
 */
#include "ui/WindowScreenPositioner.h"

#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "ui/common/ScreenNames.h"
#include "ui/lockdown/KioskLockdownController.h"

namespace mevo {

void positionNewWindow(QWidget& window, KioskLockdownController& lockdown, const QString& preferredScreenName) {
    lockdown.setRegisteredWindow(&window);
    if (preferredScreenName.isEmpty()) return;
    // Later, once the window system has placed the new window; held weakly.
    QTimer::singleShot(0, &window, [guard = QPointer<QWidget>(&window), preferredScreenName] {
        moveWindowToPreferredScreen(guard, preferredScreenName);
    });
}

void moveWindowToPreferredScreen(QWidget* window, const QString& name) {
    if (!window) return;
    QScreen* target = screenForName(name);
    if (!target || window->screen() == target) return;
    window->move(centredOrigin(target->availableGeometry(), window->frameGeometry().size()));
}

QPoint centredOrigin(const QRect& area, const QSize& frame) {
    // An area at x 1920 and 1920 wide with a frame 801 wide gives 1920 + 1119 / 2 = 2479; integer
    // division leaves the odd pixel on the right.
    return {area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2};
}

}  // namespace mevo
