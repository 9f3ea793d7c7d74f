#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// The advanced theme builder on the Package Selection screen of a sample theme with a hidden
// element, a styled one and the cart bar's start-over button turned off; when `selectElement`,
// the next button is selected.
std::unique_ptr<QWidget> advancedBuilderSample(const ViewContext& context, bool selectElement);
// The same theme with the next button selected, carrying artwork, and two library images for
// it, one of another size.
std::unique_ptr<QWidget> advancedBuilderArtworkSample(const ViewContext& context);
// The same theme on `screen` with the row `rowId` of its element list clicked ("section:emailForm").
std::unique_ptr<QWidget> advancedBuilderRowSample(const ViewContext& context, const std::string& screen,
                                                 const std::string& rowId);

// The builder's preview of one kiosk screen with what the kiosk draws around its artwork,
// from the default theme with a cart note; when `midDrag`, the e-mail form is being dragged.
std::unique_ptr<QWidget> screenMockSample(const ViewContext& context, std::string_view screenKey, bool midDrag = false);

}  // namespace mevo::screenshots
