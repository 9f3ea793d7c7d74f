#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"

namespace mevo::screenshots {

// The media library browser over two sets of sample artwork (imported once).
std::unique_ptr<QWidget> mediaLibraryBrowser(DesktopShell& shell, QWidget*& borrowed);
// The Media Library pane on a theme folder of sample images.
std::unique_ptr<QWidget> mediaLibraryPane(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
