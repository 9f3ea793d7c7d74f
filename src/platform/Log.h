#pragma once

#include <atomic>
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
#include <vector>

#include "platform/Clock.h"

namespace mevo {

// The day-file logger. Callers on any thread queue their line with the time; one logger
// thread stamps and escapes it and writes it to standard output and to the day's file, so
// nobody waits on a write. The day of the stamp picks the file, so a new day's file is
// opened by the first line logged after local midnight. The logger thread is woken only from
// its sleep and lets lines gather for about a millisecond after each batch (an ERROR line
// cuts that short), then writes the batch with one write to standard output and one flush of
// the file, in the order logged.
// Files are only ever appended. flush() waits until both have every line logged before it.
// A day's file grows to its cap at most: then one line says so and the rest of the day's
// lines go to standard output only, so a flood of requests cannot fill the disk.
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
    // Closes the day's file and opens it again by its name (after a rotation or a move),
    // then logs one line saying so, the first in the reopened file.
    void reopen();
    // The most bytes a day's file takes (0: the default); counts from the next line.
    void setDayFileCap(std::uint64_t bytes);
    static constexpr std::uint64_t kDefaultDayFileCap = std::uint64_t{100} * 1024 * 1024;

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path currentFilePath();  // waits for the queue; empty before the first line

    // One call is one line: control characters and backslashes are escaped.
    static std::string escapeLine(std::string_view text);

private:
    // A line for the day file with the time it was logged, or other work for the logger
    // thread.
    struct Item {
        std::string text;  // as logged, not yet escaped
        Clock::TimePoint time;
        std::function<void()> work;
        bool urgent = false;  // an ERROR line: written without waiting for more
    };

    void enqueue(Item item);
    const std::string& stampPrefix(Clock::TimePoint time);  // "[yyyy-MM-dd HH:mm:ss] "
    std::string stampedLine(const Item& item);               // the prefix, then the text escaped
    void run();
    void appendToLogFile(const std::string& stampedLine);
    void openLogFile(const std::string& day);
    void openLogFileForToday();
    void makePrivateLogFolder();
    void writeLogLine(const std::string& text);
    // Whether `bytes` more fit under the day's cap; at the cap, writes the line saying so.
    bool roomInLogFile(std::size_t bytes);

    const std::filesystem::path directory_;
    const std::shared_ptr<const Clock> clock_;
    const bool echo_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::vector<Item> queue_;
    bool busy_ = false;
    bool waiting_ = false;    // the logger thread sleeps until woken
    bool gathering_ = false;  // the logger thread lets lines gather after a batch
    bool urgent_ = false;     // an ERROR line is queued
    bool stopping_ = false;

    // Touched only on the logger thread.
    Clock::TimePoint stampSecond_;
    std::string stampPrefix_;
    std::string currentLogDay_;
    std::filesystem::path currentLogFilePath_;
    std::ofstream currentLogFile_;
    std::uint64_t currentLogFileBytes_ = 0;
    bool currentLogFileCapped_ = false;

    std::atomic<std::uint64_t> dayFileCap_ = kDefaultDayFileCap;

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
