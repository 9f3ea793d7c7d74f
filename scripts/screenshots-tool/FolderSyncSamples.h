#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// The image sync pane switched on, in mirror mode, after one pass of the sample core's
// coordinator between two sample folders (its status and summary shown), with an address
// found on the network.
std::unique_ptr<QWidget> folderSyncPaneWithSamples(const ViewContext& context);

}  // namespace mevo::screenshots
