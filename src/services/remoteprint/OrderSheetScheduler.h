#pragma once

#include <string>

namespace mevo {

// Where the poll hands a processed order for its order sheet, and what stopping the remote
// print service cancels.
class OrderSheetScheduler {
public:
    virtual ~OrderSheetScheduler() = default;
    // Makes the order's sheet after the hold; a pending sheet of the order waits anew.
    virtual void scheduleOrderSheet(const std::string& orderId) = 0;
    // Drops every sheet still waiting for its hold.
    virtual void cancelPendingSheets() = 0;
};

}  // namespace mevo
