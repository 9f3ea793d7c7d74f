#pragma once

class QWidget;

namespace mevo {

// The window the lockdown locks and whose display the pointer hot key aims at: `registered`
// (the main window the positioner handed over) while it exists; else the first top-level
// window titled kMainWindowTitle; else the largest visible plain window, the earlier one in
// the application's window list winning a tie. None when there is no such window.
QWidget* findKioskWindow(QWidget* registered);

}  // namespace mevo
