/*
 * Passes the screen list between threads by value under one mutex, so a reader's copy survives
 * later replacements.
 */
#include "state/DisplayProvider.h"

namespace mevo {

std::vector<DisplayInfo> DisplayProvider::displays() const {
    std::lock_guard lock(mutex_);
    return displays_;
}

void DisplayProvider::setDisplays(std::vector<DisplayInfo> displays) {
    std::lock_guard lock(mutex_);
    displays_ = std::move(displays);
}

}  // namespace mevo
