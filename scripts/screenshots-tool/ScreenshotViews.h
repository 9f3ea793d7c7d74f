#pragma once

#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/DesktopShell.h"
#include "state/AppState.h"
#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// One picture: a view built with sample data, grabbed offscreen to <name>.png.
struct ScreenshotView {
    std::string name;  // the file name without ".png", usually the view's class name
    // Builds the view to grab. The shell holds the sample core's shared helpers (context(),
    // menu(), windows()); a view it owns already may be returned unowned through `borrowed`.
    std::function<std::unique_ptr<QWidget>(DesktopShell& shell, QWidget*& borrowed)> build;
    // Changes the sample state before the view is built (none: the common sample data).
    std::function<void(AppState&)> sample = {};
    QSize size = {};  // none: the view's own size hint
};

// Every registered view, in the order they are written.
std::vector<ScreenshotView> screenshotViews();

}  // namespace mevo::screenshots
