#pragma once

#include <QWidget>
#include <memory>

#include "app/desktop/DesktopShell.h"
#include "state/AppState.h"

namespace mevo::screenshots {

// The remote print service after a few web orders: its status and the last order.
void remotePrintsSample(AppState& state);
// The remote prints pane over sample orders (recorded once, with pictures), switched on and
// off; the order detail sheet of an order with a customer after a reprint, and of a print
// without an order id.
std::unique_ptr<QWidget> remotePrintsPane(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> remotePrintsDisabledPane(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> remoteOrderDetail(DesktopShell& shell, QWidget*& borrowed);
std::unique_ptr<QWidget> remoteOrderDetailWithoutId(DesktopShell& shell, QWidget*& borrowed);

}  // namespace mevo::screenshots
