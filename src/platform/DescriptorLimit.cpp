/*
 * Tries to lift the soft limit and reports whatever then applies, with 1024 as the answer when the
 * limits cannot be read.
 */
#include "platform/DescriptorLimit.h"

#include <sys/resource.h>

#include <limits>

namespace mevo {

std::uint64_t raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // A refused change leaves `limit` as read.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<std::uint64_t>::max()
                                           : static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace mevo
