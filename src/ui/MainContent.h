#pragma once

#include <QWidget>
#include <memory>

#include "ui/common/ViewContext.h"

namespace mevo {

// The main window's content, built afresh for each new window.
std::unique_ptr<QWidget> makeMainContent(const ViewContext& context);

}  // namespace mevo
