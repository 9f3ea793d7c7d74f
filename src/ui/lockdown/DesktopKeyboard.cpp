/*
 * Asks Qt for its X11 connection and builds the keyboard grabs on it, or returns the reason when
 * there is no such connection.
 */
#include "ui/lockdown/DesktopKeyboard.h"

#include <QGuiApplication>

namespace mevo {

DesktopKeyboard desktopKeyboard() {
    DesktopKeyboard keyboard;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        keyboard.unavailable = QString("not an X11 session (%1)").arg(QGuiApplication::platformName());
        return keyboard;
    }
    keyboard.grabs = x11::xcbKeyboardGrabs(x11->connection());
    return keyboard;
}

}  // namespace mevo
