#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"

namespace mevo::screenshots {

// The Templates pane with sample category folders, a category and a pre-selected template.
std::unique_ptr<QWidget> templatesSettingsWindow(DesktopShell& shell, QWidget*& borrowed);
// The Email Keyboard pane in static mode, one column, with a venue domain.
std::unique_ptr<QWidget> emailKeyboardSettingsWindow(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
