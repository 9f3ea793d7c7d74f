#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo {

// The main window's content, built afresh for each new window. Null for now: the window
// stays empty until the sidebar and its panes exist.
std::unique_ptr<QWidget> makeMainContent(const ViewContext& context);

}  // namespace mevo
