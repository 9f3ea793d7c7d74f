#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// Package Presentation over the sample packages: a logo toggle, a fixed canvas and a choice
// of two designs, with an online package and a dedicated contact screen.
std::unique_ptr<QWidget> packagePresentationSample(const ViewContext& context);

}  // namespace mevo::screenshots
