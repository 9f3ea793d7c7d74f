#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// The printing pane with polling on, a saved print-station code (shown masked) and the
// account it last signed in as, receipts and order sheets on.
std::unique_ptr<QWidget> printingPaneWithSamples(const ViewContext& context);

}  // namespace mevo::screenshots
