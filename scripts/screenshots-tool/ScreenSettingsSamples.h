#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "ui/common/ViewContext.h"

namespace mevo::screenshots {

// The advanced theme builder on `screenKey` with the settings item `itemKey` open, over a
// sample theme with a store label text, a cart chip and bar colour, a note, heading sizes and
// an auto-return time; with `labelGraphic`, the store label is a graphic instead.
std::unique_ptr<QWidget> screenSettingsSample(const ViewContext& context, const std::string& screenKey,
                                              const std::string& itemKey, bool labelGraphic = false);

}  // namespace mevo::screenshots
