#include "platform/LoopbackAddress.h"

#include <string_view>

namespace mevo {

bool isLoopbackAddress(const std::optional<std::string>& address) {
    if (!address) return false;
    std::string_view host = *address;
    // The first non-empty piece before a "%": leading "%" are skipped, as a split that drops
    // empty pieces would.
    if (const auto start = host.find_first_not_of('%'); start != std::string_view::npos) {
        host = host.substr(start);
        host = host.substr(0, host.find('%'));
    }
    return host == "::1" || host == "127.0.0.1" || host.starts_with("127.");
}

}  // namespace mevo
