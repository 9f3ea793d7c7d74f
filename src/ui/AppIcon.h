#pragma once

#include <QIcon>

namespace mevo {

// The program's own icon, built in as a resource in every installed size, so the window and
// the tray item show it on a desktop with no icon theme at all.
QIcon applicationIcon();

// Before any window: the icon for every window, and the desktop entry the desktop matches
// the windows to (its name without ".desktop").
void useApplicationIdentity();

}  // namespace mevo
