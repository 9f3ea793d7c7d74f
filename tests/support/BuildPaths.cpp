/*
 * Joins relative paths fixed at build time to the running test binary's folder, read from
 * /proc/self/exe, and folds any ".." in the result.
 */
#include "support/BuildPaths.h"

namespace mevo::testing {
namespace {

std::filesystem::path testProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

}  // namespace

std::string programPath() { return (testProgramFolder() / MEVO_PROGRAM_FROM_TESTS).lexically_normal(); }

std::filesystem::path sourceRoot() { return (testProgramFolder() / MEVO_SOURCE_FROM_TESTS).lexically_normal(); }

}  // namespace mevo::testing
