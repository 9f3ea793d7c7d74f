#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "models/SidebarSection.h"
#include "ui/shell/PaneContext.h"

namespace mevo {

// Builds the pane of one section, each time the section is selected.
using PaneFactory = std::function<std::unique_ptr<QWidget>(const PaneContext&)>;

// The factory of `section`'s pane: the pane table's row, else a placeholder titled with the
// section.
PaneFactory paneFactory(SidebarSection section);

}  // namespace mevo
