#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "app/AppController.h"

namespace mevo {

class CursorRecenterController;
class KioskLockdownController;
class MainWindowHost;

// Runs `work` on the UI thread while `guard` exists; callable from any thread.
void onUiThread(QPointer<QObject> guard, std::function<void()> work);

// The controller's window hooks in the desktop app. The controller calls them on the main
// loop; each queues its work to the UI thread, dropped once its target has gone.
AppWindowHooks desktopWindowHooks(MainWindowHost& windows, KioskLockdownController& lockdown,
                                  CursorRecenterController& cursor);

}  // namespace mevo
