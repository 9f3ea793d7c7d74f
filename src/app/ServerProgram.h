#pragma once

#include <filesystem>

namespace mevo {

// The file name of the server-only program, installed beside the full one.
inline constexpr const char* kServerProgramName = "mevo-server";

// The server program in the running program's own folder, when it is there and may be run.
std::filesystem::path serverProgramBeside();

// Replaces this process with the server program beside it, with the same arguments, so the
// process id (what a supervisor or a script waits on) stays the same. Returns only when
// there is none or it cannot be run; the caller then carries on itself.
void runServerProgramInstead(char** argv);

}  // namespace mevo
