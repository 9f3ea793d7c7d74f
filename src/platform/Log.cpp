#include "platform/Log.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/AppPaths.h"
#include "platform/DateFormat.h"
#include "platform/PlatformDescription.h"
#include "platform/PrivateFiles.h"
#include "platform/ThreadName.h"
#include "platform/Unicode.h"

namespace mevo {

Logger::Logger(std::filesystem::path directory, std::shared_ptr<const Clock> clock, bool echoToStandardOutput)
    : directory_(std::move(directory)), clock_(std::move(clock)), echo_(echoToStandardOutput) {
    thread_ = std::thread([this] {
        nameThisThread("mevo-log");
        run();
    });
}

Logger::~Logger() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

Logger& Logger::shared() {
    static Logger logger(AppPaths::fromEnvironment().logDirectory(), systemClock());
    return logger;
}

namespace {

void appendEscapedByte(std::string& out, unsigned char c) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    out += escaped;
}

// The length of the well-formed UTF-8 sequence starting at `at`, or 0.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    return unicode::isValidUtf8(text.substr(at, length)) ? length : 0;
}

// Characters that some readers take as the end of a line: the C1 controls (NEL among them)
// and the line and paragraph separators.
bool breaksLines(std::string_view sequence) {
    const auto first = static_cast<unsigned char>(sequence[0]);
    const auto second = static_cast<unsigned char>(sequence[1]);
    if (sequence.size() == 2) return first == 0xc2 && second <= 0x9f;
    return sequence.size() == 3 && first == 0xe2 && second == 0x80 &&
           (static_cast<unsigned char>(sequence[2]) == 0xa8 || static_cast<unsigned char>(sequence[2]) == 0xa9);
}

}  // namespace

std::string Logger::escapeLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const auto length = sequenceLength(text, i);
            if (length == 0) {
                appendEscapedByte(out, c);
                ++i;
                continue;
            }
            const auto sequence = text.substr(i, length);
            if (breaksLines(sequence)) {
                for (const char byte : sequence) appendEscapedByte(out, static_cast<unsigned char>(byte));
            } else {
                out += sequence;
            }
            i += length;
            continue;
        }
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                appendEscapedByte(out, c);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        ++i;
    }
    return out;
}

void Logger::log(std::string_view text) {
    // Only the time is taken here; stamping and escaping are the logger thread's work, off
    // the threads that log.
    const bool urgent = text.starts_with("ERROR ");
    enqueue(Item{std::string(text), clock_->now(), {}, urgent});
}

const std::string& Logger::stampPrefix(Clock::TimePoint time) {
    // Formatted once per second of stamps, not once per line.
    const auto second = std::chrono::floor<std::chrono::seconds>(time);
    if (second != stampSecond_ || stampPrefix_.empty()) {
        stampSecond_ = second;
        stampPrefix_ = '[' + logTimestampFormatter().format(time) + "] ";
    }
    return stampPrefix_;
}

std::string Logger::stampedLine(const Item& item) {
    const auto& prefix = stampPrefix(item.time);
    std::string line;
    line.reserve(prefix.size() + item.text.size());
    line += prefix;
    line += escapeLine(item.text);
    return line;
}

void Logger::startBanner() {
    enqueue(Item{{}, {}, [this] {
        makePrivateLogFolder();
        openLogFileForToday();
        writeLogLine("=== ZEMA Kiosk Mevo started ===");
        writeLogLine(escapeLine("Platform: " + platformDescription()));
        writeLogLine(escapeLine("Log file: " + currentLogFilePath_.string()));
        currentLogFile_.flush();
    }});
    flush();
}

void Logger::reopen() {
    enqueue(Item{{}, {}, [this] {
        if (currentLogFile_.is_open()) currentLogFile_.close();
        currentLogDay_.clear();  // the next line opens the day's file by its name
    }});
    log("LOG file reopened on SIGHUP");
}

void Logger::flush() {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::filesystem::path Logger::currentFilePath() {
    flush();
    std::filesystem::path path;
    enqueue(Item{{}, {}, [this, &path] { path = currentLogFilePath_; }});
    flush();
    return path;
}

void Logger::enqueue(Item item) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (item.urgent) urgent_ = true;
        wake = waiting_ || (item.urgent && gathering_);
        waiting_ = false;
        queue_.push_back(std::move(item));
    }
    // Only a sleeping or gathering logger is woken; a busy one looks at the queue before it
    // sleeps.
    if (wake) wake_.notify_one();
}

void Logger::run() {
    // Lines logged this soon after a batch join the next one: under load the logger wakes at
    // most once per gathering time, not once per line. An ERROR line ends the gathering.
    constexpr auto kGatherTime = std::chrono::milliseconds(1);
    std::vector<Item> batch;
    std::string echoed;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (queue_.empty() && !stopping_) {
            waiting_ = true;
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            waiting_ = false;
        }
        if (queue_.empty() && stopping_) break;
        batch.swap(queue_);
        busy_ = true;
        urgent_ = false;
        lock.unlock();
        bool wroteLines = false;
        for (auto& item : batch) {
            if (item.work) {
                item.work();
                continue;
            }
            const auto line = stampedLine(item);
            if (echo_) {
                echoed += line;
                echoed += '\n';
            }
            appendToLogFile(line);
            wroteLines = true;
        }
        // Standard output first, in one write for the batch.
        if (!echoed.empty()) {
            std::fwrite(echoed.data(), 1, echoed.size(), stdout);
            std::fflush(stdout);
            echoed.clear();
        }
        // One flush for the batch: a killed process still loses no line handed to the file.
        if (wroteLines && currentLogFile_.is_open()) {
            currentLogFile_.flush();
            if (!currentLogFile_) currentLogFile_.clear();  // write errors are ignored, never retried
        }
        batch.clear();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) drained_.notify_all();
        if (!stopping_ && !urgent_) {
            gathering_ = true;
            wake_.wait_for(lock, kGatherTime, [this] { return stopping_ || urgent_; });
            gathering_ = false;
        }
    }
    if (currentLogFile_.is_open()) currentLogFile_.flush();
}

void Logger::setDayFileCap(std::uint64_t bytes) { dayFileCap_ = bytes > 0 ? bytes : kDefaultDayFileCap; }

bool Logger::roomInLogFile(std::size_t bytes) {
    if (currentLogFileCapped_) return false;
    const auto cap = dayFileCap_.load();
    if (currentLogFileBytes_ + bytes <= cap) return true;
    currentLogFileCapped_ = true;
    const auto line = stampPrefix(clock_->now()) + "ERROR LOG day file reached its cap of " + std::to_string(cap) +
                      " bytes; the rest of the day is logged to standard output only";
    currentLogFile_ << line << '\n';
    currentLogFileBytes_ += line.size() + 1;
    return false;
}

void Logger::appendToLogFile(const std::string& stampedLine) {
    // "[yyyy-MM-dd HH:mm:ss] ...": the day is the stamp's first ten characters.
    const std::string day = stampedLine.substr(1, 10);
    if (day != currentLogDay_) openLogFile(day);
    if (!currentLogFile_.is_open() || !roomInLogFile(stampedLine.size() + 1)) return;
    currentLogFile_ << stampedLine << '\n';
    currentLogFileBytes_ += stampedLine.size() + 1;
}

void Logger::openLogFileForToday() { openLogFile(dayStampFormatter().format(clock_->now())); }

void Logger::openLogFile(const std::string& day) {
    if (currentLogFile_.is_open()) currentLogFile_.close();
    currentLogFile_.clear();
    currentLogDay_ = day;
    currentLogFilePath_ = directory_ / ("mevo_" + currentLogDay_ + ".log");
    // Created owner-only here, never a missing folder: lines then reach standard output only
    // until the next banner creates the folder.
    (void)makePrivateFile(currentLogFilePath_);
    currentLogFile_.open(currentLogFilePath_, std::ios::out | std::ios::app | std::ios::binary);
    // A restart the same day counts what is there already.
    std::error_code sizeError;
    const auto existing = std::filesystem::file_size(currentLogFilePath_, sizeError);
    currentLogFileBytes_ = sizeError ? 0 : existing;
    currentLogFileCapped_ = false;
}

// Guests' details reach the log: the folder and every file in it are the owner's alone,
// including the days an older version wrote at 0644.
void Logger::makePrivateLogFolder() {
    if (makePrivateFolder(directory_)) return;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory_, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) (void)tightenIfPresent(it->path());
    }
}

void Logger::writeLogLine(const std::string& text) {
    if (!currentLogFile_.is_open()) return;
    const auto& prefix = stampPrefix(clock_->now());
    if (!roomInLogFile(prefix.size() + text.size() + 1)) return;
    currentLogFile_ << prefix << text << '\n';
    currentLogFileBytes_ += prefix.size() + text.size() + 1;
    currentLogFile_.flush();  // a killed process loses no line already written
    if (!currentLogFile_) currentLogFile_.clear();  // write errors are ignored, never retried
}

void logInfo(std::string_view text) { Logger::shared().log(text); }

void logError(std::string_view text) { Logger::shared().log("ERROR " + std::string(text)); }

void logError(std::string_view text, std::string_view errorDescription) {
    Logger::shared().log("ERROR " + std::string(text) + ": " + std::string(errorDescription));
}

void logError(std::string_view text, const std::exception& error) { logError(text, std::string_view(error.what())); }

std::string requestLogText(std::string_view method, std::string_view path, int status, std::int64_t elapsedMilliseconds) {
    // One line per request: built in one buffer, not a chain of temporaries.
    const auto statusText = std::to_string(status);
    const auto elapsedText = std::to_string(elapsedMilliseconds);
    std::string out;
    out.reserve(24 + method.size() + path.size() + statusText.size() + elapsedText.size());
    out.append("REQUEST ").append(method).append(" ").append(path).append(" \u2192 ").append(statusText);
    out.append(" (").append(elapsedText).append("ms)");
    return out;
}

void logRequest(std::string_view method, std::string_view path, int status, std::int64_t elapsedMilliseconds) {
    Logger::shared().log(requestLogText(method, path, status, elapsedMilliseconds));
}

void logStartBanner() { Logger::shared().startBanner(); }

std::filesystem::path logDirectoryPath() { return Logger::shared().directory(); }

}  // namespace mevo
