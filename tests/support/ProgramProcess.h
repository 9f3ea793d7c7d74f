#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace mevo::testing {

// A loopback port that was free a moment ago (the program reads its port from the settings).
std::uint16_t freeLoopbackPort();

// Runs the program at `program` with MEVO_HOME set to `home` and no display, and returns its
// process id; standard output and error both go to `output`. Unless the home already has
// settings, the server gets a free port of its own.
pid_t startProgram(const std::string& program, const std::filesystem::path& home, const std::vector<std::string>& args,
                   const std::filesystem::path& output);

// The program's exit code (128 + signal when a signal ended it); kills it and answers -1 when
// it has not ended within 30 s.
int waitForExit(pid_t pid);

}  // namespace mevo::testing
