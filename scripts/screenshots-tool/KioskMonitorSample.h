#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"
#include "state/AppState.h"

namespace mevo::screenshots {

// Three kiosks (one stale) with their mirrored screens, and a last cart.
void kioskMonitorSample(AppState& state);
// The monitor with simulated card payments on and three payments in the centre.
std::unique_ptr<QWidget> kioskMonitorPane(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
