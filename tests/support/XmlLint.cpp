#include "support/XmlLint.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace mevo::testing {

bool xmllintAccepts(const std::filesystem::path& file, std::string* complaint) {
    // The complaints go to a temp file of their own, never beside the checked file.
    std::string errorsName = (std::filesystem::temp_directory_path() / "mevo-xmllint-XXXXXX").string();
    const int errorsFd = ::mkstemp(errorsName.data());
    if (errorsFd < 0) return false;
    ::close(errorsFd);
    const std::filesystem::path errors = errorsName;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_TRUNC, 0600);
    std::string program = "xmllint", flag = "--noout", target = file.string();
    std::vector<char*> argv = {program.data(), flag.data(), target.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "xmllint", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::filesystem::remove(errors);
        if (complaint) *complaint = "xmllint could not be started";
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (complaint) {
        std::ifstream in(errors);
        std::ostringstream text;
        text << in.rdbuf();
        *complaint = text.str();
    }
    std::filesystem::remove(errors);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace mevo::testing
