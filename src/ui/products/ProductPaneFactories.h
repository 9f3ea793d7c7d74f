#pragma once

#include <QWidget>
#include <memory>

namespace mevo {

struct PaneContext;

// The "Add-ons" and "Packages" sections: their panes over the theme service, or without one
// the callout that asks for the Kiosk folder.
std::unique_ptr<QWidget> makeProductAddonsPane(const PaneContext& context);
std::unique_ptr<QWidget> makeProductPackagesPane(const PaneContext& context);

}  // namespace mevo
