/*
 * Turns the mode into its stored word; any value but inOperation gives "setup".
 */
#include "models/OperatingMode.h"

namespace mevo {

std::string toString(OperatingMode mode) { return mode == OperatingMode::inOperation ? "inOperation" : "setup"; }

}  // namespace mevo
