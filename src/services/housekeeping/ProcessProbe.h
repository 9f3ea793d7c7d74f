#pragma once

#include <filesystem>
#include <vector>

#include "models/DiagnosticsReport.h"

namespace mevo {

// Whether the two sibling applications run, found in `procRoot` (/proc) by process name:
// the kernel's name of the process (comm) or the base name of its argv[0]. Zombies don't
// count; of several, the lowest pid answers. In report order; rows carry the bundle ids the
// monitor rows look for, as the applications are known elsewhere.
std::vector<diagnostics::ProcessStatus> probeProcesses(const std::filesystem::path& procRoot = "/proc");

}  // namespace mevo
