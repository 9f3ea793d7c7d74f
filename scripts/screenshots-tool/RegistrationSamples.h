#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"

namespace mevo::screenshots {

// The settings window on Registration with lookup on and three servers found on the network,
// one of them in use.
std::unique_ptr<QWidget> registrationSettingsWithServers(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
