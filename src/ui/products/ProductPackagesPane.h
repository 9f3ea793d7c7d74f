#pragma once

#include "ui/products/ProductPane.h"

namespace mevo {

// The pane's sub-sections, in picker order.
enum class PackagesSubSection { packages, packageRules, digitalInfo };

// The "Packages" pane: a theme's packages and package rules, and the fleet's list of packages
// that ask for the customer's contact details.
class ProductPackagesPane : public ProductPane {
    Q_OBJECT

public:
    explicit ProductPackagesPane(const PaneContext& context, QWidget* parent = nullptr, ProductPaneTimings timings = {});

    PackagesSubSection current() const { return static_cast<PackagesSubSection>(subSection()); }
    void choose(PackagesSubSection section) { chooseSubSection(static_cast<int>(section)); }
};

}  // namespace mevo
