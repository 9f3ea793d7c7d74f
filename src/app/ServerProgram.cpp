/*
 * Finds the server program in the running executable's folder and replaces this process with it
 * through execv, which returns only on failure.
 */
#include "app/ServerProgram.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace mevo {

std::filesystem::path serverProgramBeside() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    auto server = self.parent_path() / kServerProgramName;
    // The running program is ruled out, as it would only start itself over.
    if (server == self || ::access(server.c_str(), X_OK) != 0) return {};
    return server;
}

void runServerProgramInstead(char** argv) {
    const auto server = serverProgramBeside();
    if (server.empty()) return;
    std::string program = server.string();
    // argv keeps its own arguments; only the program's name changes.
    char* const first = argv[0];
    argv[0] = program.data();
    ::execv(program.c_str(), argv);
    // Saved before another call can change errno. argv[0] is then put back, because program's
    // buffer ends with this function.
    const int failure = errno;
    argv[0] = first;
    std::cerr << "Could not start " << program << ": " << std::strerror(failure) << "; running in this process.\n";
}

}  // namespace mevo
