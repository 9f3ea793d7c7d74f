#include "platform/Vips.h"

#include <mutex>
#include <stdexcept>

#include <vips/vips8>

namespace mevo {

void startVips() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = VIPS_INIT("mevo") == 0;
        // The operation cache is keyed by file name: after a file is rewritten in place
        // (a rotation) it would hand back the picture as it was.
        if (started) vips_cache_set_max(0);
    });
    if (!started) throw std::runtime_error("libvips could not start");
}

}  // namespace mevo
