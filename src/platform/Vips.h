#pragma once

namespace mevo {

// Starts libvips once per process (any thread, any number of calls). Every caller of the
// vips C++ API calls it first; a failed start throws std::runtime_error.
void startVips();

}  // namespace mevo
