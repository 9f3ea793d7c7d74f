#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// The cart and pricing pane over sample records (two rates, an override, a discount of each
// kind, a bundle with a saving, a volume discount with unordered tiers), on tab `tab`. The
// records are stored in the sample core's settings first, as staff would have saved them.
std::unique_ptr<QWidget> pricingPaneWithSamples(const ViewContext& context, int tab);

enum class PricingSheet { taxRate, discount, bundle, volume };
// One of the pane's sheets, filled in as staff would be about to save it.
std::unique_ptr<QWidget> pricingSheetWithSamples(PricingSheet sheet);

}  // namespace mevo::screenshots
