/*
 * Builds the shared product pane with the add-ons traits and nothing more.
 */
#include "ui/products/ProductAddonsPane.h"

namespace mevo {

ProductAddonsPane::ProductAddonsPane(const PaneContext& context, QWidget* parent, ProductPaneTimings timings)
    : ProductPane(context, productAddonsTraits(), parent, timings) {}

}  // namespace mevo
