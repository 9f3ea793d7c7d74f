#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// The advanced theme builder on the Package Selection screen of a sample theme with a hidden
// element, a styled one and the cart bar's start-over button turned off; when `selectElement`,
// the next button is selected.
std::unique_ptr<QWidget> advancedBuilderSample(const ViewContext& context, bool selectElement);

}  // namespace mevo::screenshots
