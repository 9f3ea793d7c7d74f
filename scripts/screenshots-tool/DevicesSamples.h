#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"
#include "state/AppState.h"

namespace mevo::screenshots {

// Three kiosks reporting: two online, one that stopped a few minutes ago.
void devicesSample(AppState& state);
void noKiosksSample(AppState& state);

// The devices pane: an online kiosk with two overrides under the lock; an offline kiosk;
// the empty list.
std::unique_ptr<QWidget> devicesOnlineLocked(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> devicesOffline(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> devicesEmpty(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
