#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "models/SidebarSection.h"
#include "ui/pane/PaneContext.h"

namespace mevo {

// The factory of `section`'s pane: the pane table's row, else a placeholder titled with the
// section.
PaneFactory paneFactory(SidebarSection section);

}  // namespace mevo
