#include "platform/Vips.h"

#include <mutex>
#include <stdexcept>

#include <vips/vips8>

namespace mevo {

void startVips() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = VIPS_INIT("mevo") == 0; });
    if (!started) throw std::runtime_error("libvips could not start");
}

}  // namespace mevo
