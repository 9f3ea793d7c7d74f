#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"

namespace mevo::screenshots {

// The background replacement pane on its first theme, offering four backgrounds (two of them in
// tiers, one still with the older premium mark), two price tiers and a custom stage colour.
std::unique_ptr<QWidget> backgroundRemovalPane(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
