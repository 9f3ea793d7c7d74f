#pragma once

#include <string>

namespace mevo {

// Setup offers every administration pane; In Operation only what counter staff need.
enum class OperatingMode { setup, inOperation };

// The stored raw value: "setup" or "inOperation".
std::string toString(OperatingMode mode);

}  // namespace mevo
