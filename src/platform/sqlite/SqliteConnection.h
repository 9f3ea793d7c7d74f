#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;

namespace mevo::sqlite {

// Owns one SQLite connection. Its owner serialises every call: one thread at a time.
class Connection {
public:
    // The outcome of opening: SQLite may hand back a handle even when opening failed; it is
    // owned (and closed) by `connection` either way, so a failed open leaks nothing.
    struct OpenResult;

    // Opens the file for reading and writing, creating it when missing.
    static OpenResult open(const std::filesystem::path& path);

    Connection() = default;
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&&) noexcept = default;

    sqlite3* handle() const { return handle_.get(); }
    explicit operator bool() const { return handle_ != nullptr; }

    // SQLite's message for the last failure on this connection; "unknown" without a handle.
    std::string errorMessage() const;

    // Runs one or more constant statements. Returns SQLite's message on failure ("unknown"
    // when it gives none), nothing on success.
    std::optional<std::string> exec(const char* sql);

    // How long a statement waits for another process's lock before failing with SQLITE_BUSY.
    void setBusyTimeout(std::chrono::milliseconds timeout);

    // True while an explicit transaction is open (SQLite is out of autocommit mode).
    bool inTransaction() const;

    // The most host parameters one statement may carry.
    int variableLimit() const;

    // A passive write-ahead-log checkpoint of every attached database; never blocks writers.
    void checkpointPassive();

    std::int64_t lastInsertRowId() const;

    // The main database's write-ahead log file, as SQLite names it (links resolved); empty
    // without a handle or for a database in memory.
    std::filesystem::path writeAheadLogPath() const;

private:
    struct Close {
        void operator()(sqlite3* handle) const;
    };
    explicit Connection(sqlite3* handle) : handle_(handle) {}
    std::unique_ptr<sqlite3, Close> handle_;
};

struct Connection::OpenResult {
    Connection connection;
    std::optional<std::string> error;  // "sqlite3_open"'s message when opening failed
};

}  // namespace mevo::sqlite
