#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"
#include "models/SettingsPane.h"

namespace mevo::screenshots {

// The settings window on `pane`, built on what the sample core stores, with a push result
// shown on the kiosk-profile panes.
std::unique_ptr<QWidget> settingsWindowOn(DesktopShell& shell, SettingsPane pane);

// App & Server with the three working folders granted.
std::unique_ptr<QWidget> settingsWindowWithGrants(DesktopShell& shell, QWidget*& borrowed);

template <SettingsPane Pane>
std::unique_ptr<QWidget> settingsWindow(DesktopShell& shell, QWidget*&) {
    return settingsWindowOn(shell, Pane);
}

}  // namespace mevo::screenshots
