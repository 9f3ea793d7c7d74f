#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"

namespace mevo::screenshots {

// The settings window on Payments with card payments on, once the pairing token has loaded.
std::unique_ptr<QWidget> paymentsSettingsWithToken(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
