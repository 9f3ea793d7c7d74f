#pragma once

#include <string>

#include "platform/Clock.h"

namespace mevo {

// Whether `entered` is the exit PIN at `now`: the prefix followed by the local day of the
// month as two digits ("01" to "31"), compared exactly (no trimming) and in constant time. The
// PIN changes at local midnight. An empty prefix: no PIN is right.
bool isKioskExitPin(const std::string& entered, const std::string& prefix, Clock::TimePoint now);

}  // namespace mevo
