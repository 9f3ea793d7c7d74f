#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace mevo::testing {

// Captures the process's standard output (where the logger thread echoes every log line)
// into a file of its own until destroyed, so a test can read and wait for log lines. Reading
// waits for the logger first, so a line logged before the read is in what is read.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything written since the capture began.
    std::string text() const;
    // How many lines contain `fragment`.
    int count(const std::string& fragment) const;
    // Polls until `fragment` has appeared `times` times or the deadline passes; true if it did.
    bool waitFor(const std::string& fragment, int times = 1,
                 std::chrono::milliseconds deadline = std::chrono::seconds(20)) const;

private:
    std::filesystem::path file_;
    int savedStdout_ = -1;
    int readFd_ = -1;
};

}  // namespace mevo::testing
