/*
 * Runs a page through a headless Chromium child process and collects its DOM, log and exit code,
 * with a helper that strips scripts and styles from such a DOM. The child gets a fresh profile and
 * a home under the scratch folder, and its output goes to files there that are read once it has
 * ended. The parent polls for the exit until a real-time deadline, then kills the whole process
 * group.
 */
#include "support/HeadlessChromium.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/AtomicFile.h"

namespace mevo::testing {
namespace {

// The child's environment: ours, with HOME and the XDG folders moved under `home`.
std::vector<std::string> childEnvironment(const std::filesystem::path& home) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        // Every XDG variable is dropped, not just the three set again below, so none still points
        // at the real user's folders.
        if (variable.starts_with("HOME=") || variable.starts_with("XDG_")) continue;
        variables.push_back(variable);
    }
    variables.push_back("HOME=" + home.string());
    variables.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    variables.push_back("XDG_CACHE_HOME=" + (home / ".cache").string());
    variables.push_back("XDG_DATA_HOME=" + (home / ".local/share").string());
    return variables;
}

// The result points into the given strings, so they must stay alive and unchanged until the spawn
// is done. The null at the end is how the child's argument and environment lists are terminated.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& text : texts) out.push_back(text.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

HeadlessPage loadInChromium(const std::string& url, const std::filesystem::path& scratch,
                            std::chrono::milliseconds virtualTime, std::chrono::seconds deadline) {
    HeadlessPage page;
    std::filesystem::create_directories(scratch);
    const auto profile = scratch / "chromium-profile";
    std::filesystem::remove_all(profile);
    const auto domPath = scratch / "dom.html";
    const auto logPath = scratch / "chromium.log";

    std::vector<std::string> arguments{
        "chromium",
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
        "--user-data-dir=" + profile.string(),
        "--enable-logging=stderr",
        "--v=0",
        "--virtual-time-budget=" + std::to_string(virtualTime.count()),
        "--dump-dom",
        url,
    };
    auto environment = childEnvironment(scratch);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The DOM dump is printed on standard output and the log on standard error, so each gets its
    // own file, emptied at the start of a run.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, domPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A process group of its own, so the browser's helper processes go with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Zero makes the child's own pid the group id, which is what lets the kills below address the
    // group as -pid.
    posix_spawnattr_setpgroup(&attributes, 0);

    pid_t pid = 0;
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    const int spawned = ::posix_spawnp(&pid, "chromium", &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The spawn call returns an error number directly; on failure the page goes back with its
    // started flag not set.
    if (spawned != 0) return page;
    page.started = true;

    const auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // A death by signal is reported as shells do: signal 9 gives 137.
            page.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Checked after the wait, so a browser that has already exited counts as finished even at
        // the deadline. On a time-out no exit code is stored.
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Helpers that outlived the browser process belong to its group.
    ::kill(-pid, SIGKILL);

    page.dom = readFile(domPath).value_or("");
    page.log = readFile(logPath).value_or("");
    std::error_code ignored;
    // The error code overload keeps a failed clean-up from throwing away the result.
    std::filesystem::remove_all(profile, ignored);
    return page;
}

// Copies the text between script and style elements and skips the elements themselves. For
// "<b>a</b><script>x</script>c" it copies the 8 characters before the script, jumps to position 26
// and adds "c".
std::string visibleMarkup(const std::string& dom) {
    // Plain searches: std::regex recurses per character and would overflow on a long script.
    std::string out;
    std::size_t position = 0;
    while (position < dom.size()) {
        std::size_t next = std::string::npos;
        std::string closing;
        for (const char* tag : {"script", "style"}) {
            const auto found = dom.find(std::string("<") + tag, position);
            // A tag that isn't found gives npos, the largest value, so it never wins and the
            // earlier of the two tags is taken.
            if (found < next) {
                next = found;
                closing = std::string("</") + tag + ">";
            }
        }
        if (next == std::string::npos) break;
        out.append(dom, position, next - position);
        const auto end = dom.find(closing, next);
        // An element that is never closed swallows the rest of the text.
        position = end == std::string::npos ? dom.size() : end + closing.size();
    }
    if (position < dom.size()) out.append(dom, position);
    return out;
}

}  // namespace mevo::testing
