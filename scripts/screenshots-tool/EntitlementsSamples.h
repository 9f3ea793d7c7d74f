#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"

namespace mevo::screenshots {

// The entitlements pane over waiting, refused and sent grants, with a till key saved.
std::unique_ptr<QWidget> entitlementsWithGrants(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
