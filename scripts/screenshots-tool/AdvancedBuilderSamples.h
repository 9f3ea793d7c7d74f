#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// The advanced theme builder on the Package Selection screen of a sample theme with a hidden
// element, a styled one and the cart bar's start-over button turned off; when `selectElement`,
// the next button is selected.
std::unique_ptr<QWidget> advancedBuilderSample(const ViewContext& context, bool selectElement);
// The same theme with the next button selected, carrying artwork, and two library images for
// it, one of another size.
std::unique_ptr<QWidget> advancedBuilderArtworkSample(const ViewContext& context);
// The e-mail entry screen with its form's position panel.
std::unique_ptr<QWidget> advancedBuilderEmailFormSample(const ViewContext& context);

}  // namespace mevo::screenshots
