#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// The Advanced pane with the settings password set and no server access token.
std::unique_ptr<QWidget> advancedPaneWithSamples(const ViewContext& context);

}  // namespace mevo::screenshots
