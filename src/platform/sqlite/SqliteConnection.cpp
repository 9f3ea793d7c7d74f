#include "platform/sqlite/SqliteConnection.h"

#include <sqlite3.h>

namespace mevo::sqlite {

void Connection::Close::operator()(sqlite3* handle) const {
    // close_v2 defers the close until every statement is finalized instead of failing, so a
    // statement outliving its connection by mistake never leaks the handle.
    sqlite3_close_v2(handle);
}

namespace {

// Before the library's first use, once per process. Its memory statistics take a global lock
// around every allocation (a tenth of an event insert's cost) and nothing here reads them.
// Once the library is in use (another part of the process opened it first) the setting is
// refused and the statistics stay on: only slower.
void configureLibrary() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

}  // namespace

Connection::OpenResult Connection::open(const std::filesystem::path& path) {
    configureLibrary();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    OpenResult result{Connection(raw), std::nullopt};
    if (rc != SQLITE_OK) result.error = result.connection.errorMessage();
    return result;
}

std::string Connection::errorMessage() const {
    if (!handle_) return "unknown";
    const char* message = sqlite3_errmsg(handle_.get());
    return message ? std::string(message) : std::string("unknown");
}

std::optional<std::string> Connection::exec(const char* sql) {
    if (!handle_) return std::string("unknown");
    char* message = nullptr;
    const int rc = sqlite3_exec(handle_.get(), sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) {
        sqlite3_free(message);
        return std::nullopt;
    }
    std::string text = message ? std::string(message) : std::string("unknown");
    sqlite3_free(message);
    return text;
}

void Connection::setBusyTimeout(std::chrono::milliseconds timeout) {
    if (handle_) sqlite3_busy_timeout(handle_.get(), static_cast<int>(timeout.count()));
}

bool Connection::inTransaction() const { return handle_ && sqlite3_get_autocommit(handle_.get()) == 0; }

int Connection::variableLimit() const {
    return handle_ ? sqlite3_limit(handle_.get(), SQLITE_LIMIT_VARIABLE_NUMBER, -1) : 0;
}

void Connection::checkpointPassive() {
    if (handle_) sqlite3_wal_checkpoint_v2(handle_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::filesystem::path Connection::writeAheadLogPath() const {
    if (!handle_) return {};
    const sqlite3_filename database = sqlite3_db_filename(handle_.get(), "main");
    if (!database || !*database) return {};
    const char* log = sqlite3_filename_wal(database);
    return log ? std::filesystem::path(log) : std::filesystem::path();
}

std::int64_t Connection::lastInsertRowId() const {
    return handle_ ? static_cast<std::int64_t>(sqlite3_last_insert_rowid(handle_.get())) : 0;
}

}  // namespace mevo::sqlite
