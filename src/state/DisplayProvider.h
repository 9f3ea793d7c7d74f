#pragma once

#include <mutex>
#include <vector>

#include "models/DeviceRecords.h"

namespace mevo {

// The screens of this machine as the desktop app last saw them, for GET /displays. The UI
// thread refreshes the snapshot whenever the screens change, so a request never waits on the
// UI; headless nobody does, and the list stays empty.
class DisplayProvider {
public:
    std::vector<DisplayInfo> displays() const;
    void setDisplays(std::vector<DisplayInfo> displays);

private:
    mutable std::mutex mutex_;
    std::vector<DisplayInfo> displays_;
};

}  // namespace mevo
