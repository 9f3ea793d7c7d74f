/*
 * Hands every caller the same system clock, created on first use.
 */
#include "platform/SteadyClock.h"

namespace mevo {

std::shared_ptr<const SteadyClock> systemSteadyClock() {
    static const auto clock = std::make_shared<const SystemSteadyClock>();
    return clock;
}

}  // namespace mevo
