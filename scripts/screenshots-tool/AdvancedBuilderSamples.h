#pragma once

#include <QWidget>
#include <memory>
#include <string_view>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// The advanced theme builder on the Package Selection screen of a sample theme with a hidden
// element, a styled one and the cart bar's start-over button turned off; when `selectElement`,
// the next button is selected.
std::unique_ptr<QWidget> advancedBuilderSample(const ViewContext& context, bool selectElement);

// The builder's preview of one kiosk screen with what the kiosk draws around its artwork,
// from the default theme with a cart note; when `midDrag`, the e-mail form is being dragged.
std::unique_ptr<QWidget> screenMockSample(const ViewContext& context, std::string_view screenKey, bool midDrag = false);

}  // namespace mevo::screenshots
