#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace mevo {

class KioskLockdownController;

// What happens each time a new main window shows: it is registered with the kiosk lockdown
// and, when `preferredScreenName` is not empty, moved to that display on a later turn of the
// event loop. Wayland lets no client place its windows: there the move does nothing.
void positionNewWindow(QWidget& window, KioskLockdownController& lockdown, const QString& preferredScreenName);

// The move: nothing when the window has gone, no display has the name (screenForName) or the
// window is already on it; otherwise its frame is centred in that display's available area,
// its size unchanged.
void moveWindowToPreferredScreen(QWidget* window, const QString& name);

// The frame origin that centres `frame` in `area`; a frame larger than the area gets an
// origin outside it.
QPoint centredOrigin(const QRect& area, const QSize& frame);

}  // namespace mevo
