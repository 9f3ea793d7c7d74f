/*
 * Builds the shared product pane with the packages traits and nothing more.
 */
#include "ui/products/ProductPackagesPane.h"

namespace mevo {

ProductPackagesPane::ProductPackagesPane(const PaneContext& context, QWidget* parent, ProductPaneTimings timings)
    : ProductPane(context, productPackagesTraits(), parent, timings) {}

}  // namespace mevo
