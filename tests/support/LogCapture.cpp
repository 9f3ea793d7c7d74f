#include "support/LogCapture.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "platform/Log.h"

namespace mevo::testing {

LogCapture::LogCapture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mevo-log-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    file_ = pattern;
    mevo::Logger::shared().flush();  // lines logged before the capture stay out of it
    std::fflush(stdout);
    savedStdout_ = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    // Kept open for reading, so reading needs no new descriptor (tests may run out of them).
    readFd_ = fd;
}

LogCapture::~LogCapture() {
    const auto captured = text();
    ::dup2(savedStdout_, STDOUT_FILENO);
    ::close(savedStdout_);
    ::close(readFd_);
    // Passed on, so a failing test's output (log lines and assertion messages) stays visible.
    std::fwrite(captured.data(), 1, captured.size(), stdout);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

std::string LogCapture::text() const {
    // The logger thread writes standard output: every line logged so far is in it after this.
    mevo::Logger::shared().flush();
    std::fflush(stdout);
    std::string out;
    char buffer[8192];
    for (off_t at = 0;;) {
        const auto size = ::pread(readFd_, buffer, sizeof buffer, at);
        if (size <= 0) break;
        out.append(buffer, static_cast<std::size_t>(size));
        at += size;
    }
    return out;
}

int LogCapture::count(const std::string& fragment) const {
    std::istringstream lines(text());
    int found = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(fragment) != std::string::npos) ++found;
    }
    return found;
}

bool LogCapture::waitFor(const std::string& fragment, int times, std::chrono::milliseconds deadline) const {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (count(fragment) >= times) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return count(fragment) >= times;
}

}  // namespace mevo::testing
