#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// Screens & Flow over a theme with template switching, a default category from sample
// preview template folders, the à la carte rule and a skip delay.
std::unique_ptr<QWidget> screensFlowSample(const ViewContext& context);

}  // namespace mevo::screenshots
