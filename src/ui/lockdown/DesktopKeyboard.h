#pragma once

#include <QString>
#include <memory>

#include "platform/x11/KeyboardGrabs.h"

namespace mevo {

// The X server's keyboard grabs over Qt's own connection, so grabbed keys reach Qt's windows.
// Off X11 (Wayland, offscreen) there are none, and `unavailable` says why.
struct DesktopKeyboard {
    std::unique_ptr<x11::KeyboardGrabs> grabs;
    QString unavailable;
};

// Once the QApplication exists.
DesktopKeyboard desktopKeyboard();

}  // namespace mevo
