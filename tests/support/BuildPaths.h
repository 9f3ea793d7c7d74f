#pragma once

#include <filesystem>
#include <string>

namespace mevo::testing {

// Found from the running test program's folder, so that no clone's or build folder's path is
// compiled into the tests.

// The program the test build made (`mevo`).
std::string programPath();

// The root of the source tree the tests were built from.
std::filesystem::path sourceRoot();

}  // namespace mevo::testing
