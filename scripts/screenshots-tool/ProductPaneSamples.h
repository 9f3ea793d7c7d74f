#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// The add-ons pane's "Fleet" over the sample packages, one listed code matching none.
std::unique_ptr<QWidget> productAddonsFleet(const ViewContext& context);
// The add-ons pane's "Nudge" on the sample package theme.
std::unique_ptr<QWidget> productAddonsNudge(const ViewContext& context);
// The packages pane's "Digital Info" with one package ticked.
std::unique_ptr<QWidget> productPackagesDigitalInfo(const ViewContext& context);
// The add-ons pane's "Add-ons" over a theme store that holds no theme.
std::unique_ptr<QWidget> productAddonsNoThemes(const ViewContext& context);

}  // namespace mevo::screenshots
