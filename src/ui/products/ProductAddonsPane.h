#pragma once

#include "ui/products/ProductPane.h"

namespace mevo {

// The pane's sub-sections, in picker order.
enum class AddonsSubSection { fleet, addons, suggestedAddons, nudge };

// The "Add-ons" pane: the fleet's suggested add-ons and a theme's add-on, suggested add-on and
// nudge sections.
class ProductAddonsPane : public ProductPane {
    Q_OBJECT

public:
    explicit ProductAddonsPane(const PaneContext& context, QWidget* parent = nullptr, ProductPaneTimings timings = {});

    AddonsSubSection current() const { return static_cast<AddonsSubSection>(subSection()); }
    void choose(AddonsSubSection section) { chooseSubSection(static_cast<int>(section)); }
};

}  // namespace mevo
