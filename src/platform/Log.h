#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Clock.h"

namespace mevo {

// The day-file logger. Callers on any thread print to standard output themselves and queue
// the file work for one logger thread, so nobody waits on the disk. A new day's file is
// opened by the first line written after local midnight; files are only ever appended.
class Logger {
public:
    Logger(std::filesystem::path directory, std::shared_ptr<const Clock> clock, bool echoToStandardOutput = true);
    ~Logger();  // writes what is queued, then stops
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // The process-wide logger, writing under AppPaths::fromEnvironment().logDirectory().
    static Logger& shared();

    void log(std::string_view text);
    // Writes the three banner lines to the file only; returns once they are written.
    void startBanner();
    // Returns once every line queued before the call is in the file.
    void flush();

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path currentFilePath();  // waits for the queue; empty before the first line

    // One call is one line: control characters and backslashes are escaped.
    static std::string escapeLine(std::string_view text);

private:
    void enqueue(std::function<void()> work);
    void run();
    void appendToLogFile(const std::string& text);
    void openLogFileForToday();
    void writeLogLine(const std::string& text);

    const std::filesystem::path directory_;
    const std::shared_ptr<const Clock> clock_;
    const bool echo_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;

    // Touched only on the logger thread.
    std::string currentLogDay_;
    std::filesystem::path currentLogFilePath_;
    std::ofstream currentLogFile_;

    std::thread thread_;
};

void logInfo(std::string_view text);
void logError(std::string_view text);
void logError(std::string_view text, std::string_view errorDescription);
void logError(std::string_view text, const std::exception& error);
// "REQUEST GET /status → 200 (4ms)"
void logRequest(std::string_view method, std::string_view path, int status, std::int64_t elapsedMilliseconds);
std::string requestLogText(std::string_view method, std::string_view path, int status, std::int64_t elapsedMilliseconds);
void logStartBanner();

std::filesystem::path logDirectoryPath();

}  // namespace mevo
