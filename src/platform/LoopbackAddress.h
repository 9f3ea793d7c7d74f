#pragma once

#include <optional>
#include <string>

namespace mevo {

// Whether a peer address is this machine: "::1", "127.0.0.1" or any "127." address, after a
// "%" zone suffix is cut off. No address, and IPv4 in IPv6-mapped form, are not loopback.
bool isLoopbackAddress(const std::optional<std::string>& address);

}  // namespace mevo
