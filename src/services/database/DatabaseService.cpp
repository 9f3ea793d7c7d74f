#include "services/database/DatabaseService.h"

#include <chrono>

#include "platform/Log.h"
#include "platform/PrivateFiles.h"

namespace mevo {

namespace {

// An outside reader (the sqlite3 tool, a backup) may hold a lock for a moment; writers wait
// for it instead of failing at once.
constexpr std::chrono::milliseconds kBusyTimeout{5000};

void throwIfFailed(const std::optional<std::string>& failure) {
    if (failure) throw std::filesystem::filesystem_error(*failure, std::make_error_code(std::errc::io_error));
}

// Guests' e-mails and phone numbers: the file and the write-ahead log beside it are the
// owner's alone. SQLite gives the -wal and -shm files it creates the database file's mode,
// so the file is made 0600 before SQLite opens it; files left at 0644 by an older version
// are tightened first.
// A file that cannot be made private is left to SQLite, whose own error then describes it.
std::filesystem::path privateDatabaseFile(const std::filesystem::path& file) {
    auto failure = makePrivateFile(file);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (failure) break;
        failure = tightenIfPresent(file.string() + suffix);
    }
    if (failure) logError("DATABASE cannot make its files owner-only", *failure);
    return file;
}

std::filesystem::path databaseFilePath(const AppPaths& paths, const std::optional<std::filesystem::path>& location) {
    if (location) {
        // Another caller's folder: only the folders made here are made private.
        if (location->has_parent_path()) throwIfFailed(createPrivateFolders(location->parent_path()));
        return privateDatabaseFile(*location);
    }
    if (paths.dataHome.empty()) throw DatabaseError::initFailed("No Application Support directory");
    throwIfFailed(makePrivateFolder(paths.supportDirectory()));
    return privateDatabaseFile(paths.databaseFile());
}

}  // namespace

DatabaseService::DatabaseService(const AppPaths& paths, std::optional<std::filesystem::path> location)
    : filePath_(databaseFilePath(paths, location)),
      eventCommits_([this](std::vector<EventCommitQueue::Batch>& group) { recordEventGroup(group, /*flushLater=*/true); },
                    [this] { return flushEventLog(); }) {
    auto opened = sqlite::Connection::open(filePath_);
    if (opened.error) throw DatabaseError::initFailed("sqlite3_open: " + *opened.error);
    db_ = std::move(opened.connection);
    db_.setBusyTimeout(kBusyTimeout);
    db_.exec("PRAGMA journal_mode=WAL;");
    db_.exec("PRAGMA foreign_keys=ON;");
    // Event groups may leave the log's flush to the queue's flushing thread only in WAL mode
    // (a commit there is one append to the log file) and only where commits flush at all.
    {
        auto journal = prepare("PRAGMA journal_mode;");
        auto synchronous = prepare("PRAGMA synchronous;");
        const bool wal = journal && journal->step() == sqlite::Statement::Step::row && journal->text(0) == "wal";
        const bool full = synchronous && synchronous->step() == sqlite::Statement::Step::row && synchronous->int64(0) == 2;
        if (wal && full) eventLogToFlush_ = db_.writeAheadLogPath();
    }
    createTables();
    migrate();
    logInfo("DATABASE opened at " + filePath_.string());
}

DatabaseService::~DatabaseService() { eventCommits_.stop(); }

std::optional<std::string> DatabaseService::integrityCheck() {
    std::lock_guard lock(mutex_);
    db_.checkpointPassive();
    auto statement = prepare("PRAGMA integrity_check;");
    if (!statement) return std::string("Failed to prepare integrity_check");
    if (statement->step() != sqlite::Statement::Step::row) return std::string("No result from integrity_check");
    auto result = statement->text(0);
    if (result == "ok") {
        logInfo("DATABASE integrity check passed");
        return std::nullopt;
    }
    logError("DATABASE integrity check FAILED: " + result);
    return result;
}

bool DatabaseService::deleteAllData() {
    // Children before parents, so the foreign key never blocks a deletion.
    struct Table {
        const char* name;
        const char* deletion;
    };
    static constexpr Table kTables[] = {
        {"job_items", "DELETE FROM job_items"},
        {"print_jobs", "DELETE FROM print_jobs"},
        {"orders", "DELETE FROM orders"},
        {"kiosk_events", "DELETE FROM kiosk_events"},
        {"sessions", "DELETE FROM sessions"},
        {"free_prints", "DELETE FROM free_prints"},
        {"favorites", "DELETE FROM favorites"},
        {"contacts", "DELETE FROM contacts"},
        {"session_summaries", "DELETE FROM session_summaries"},
    };
    std::lock_guard lock(mutex_);
    for (const auto& table : kTables) {
        if (auto error = db_.exec(table.deletion)) {
            logError(std::string("DATABASE deleteAllData ") + table.name + ": " + *error);
            freePrintsRevision_.fetch_add(1, std::memory_order_release);
            return false;
        }
    }
    freePrintsRevision_.fetch_add(1, std::memory_order_release);
    logInfo("DATABASE all data deleted");
    return true;
}

}  // namespace mevo
