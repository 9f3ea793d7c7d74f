#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"

namespace mevo::screenshots {

// The photo finder over a sample day of photos in the sample core's images folder: the
// hour blocks with every code collapsed, one code expanded with its hero photo and view
// count, and selection mode with photos of two codes selected.
std::unique_ptr<QWidget> photoFinderPane(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> photoFinderExpanded(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> photoFinderSelecting(DesktopShell& shell, QWidget*& borrowed);
// The same day with every detail switched on: addresses (one revealed) and packages.
std::unique_ptr<QWidget> photoFinderDetails(DesktopShell& shell, QWidget*& borrowed);
// The photo finder's three sheets and its settings pane.
std::unique_ptr<QWidget> renameCodeSheet(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> movePhotosSheet(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> emailEditorSheet(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> photoFinderSettingsPane(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
