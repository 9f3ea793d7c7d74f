#pragma once

#include <QWidget>
#include <memory>

#include "services/housekeeping/LocalNetworkPrompt.h"
#include "ui/common/ViewContext.h"

namespace mevo {

class AlertSound;

// What the content's warnings use; tests give their own.
struct MainContentParts {
    std::shared_ptr<AlertSound> alertSound;          // null: the desktop's alert sound
    local_network::StatusSource localNetworkStatus;  // empty: local_network::status
};

// The main window's content, built afresh for each new window: the main view with its
// sidebar footer, the kiosk-down banner and the local-network warning in their places.
std::unique_ptr<QWidget> makeMainContent(const ViewContext& context, MainContentParts parts = {});

}  // namespace mevo
