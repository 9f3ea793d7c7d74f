#pragma once

#include <string>
#include <vector>

namespace mevo::testing {

// Runs an outside tool (no shell; argv[0] found on PATH) and returns its standard output;
// fails the test when it cannot start, does not exit 0 or runs longer than 60 s.
std::string toolOutput(const std::vector<std::string>& argv);

}  // namespace mevo::testing
