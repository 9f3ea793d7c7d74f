#pragma once

#include <cstdint>

namespace mevo {

// Raises this process's soft limit on open descriptors to its hard limit (many kiosks each
// hold a socket) and returns the soft limit now in force; UINT64_MAX when unlimited.
std::uint64_t raiseDescriptorLimit();

}  // namespace mevo
