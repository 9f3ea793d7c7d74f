/*
 * Wraps SQLite's prepared statements and lends out kept ones by their SQL text. A Statement comes
 * from prepare(), which owns its handle, or from lend(), which usually borrows one from the cache;
 * the caller then binds, steps and reads columns of the current row. The deleter of the handle
 * tells the two apart by its `lent` pointer, so callers treat both alike. That pointer leads into
 * the cache's map, so borrowed statements must be gone before the cache is.
 */
#include "platform/sqlite/SqliteStatement.h"

#include <cassert>
#include <sqlite3.h>

#include "platform/sqlite/SqliteConnection.h"

namespace mevo::sqlite {

void Statement::Finalize::operator()(sqlite3_stmt* statement) const {
    if (!lent) {
        sqlite3_finalize(statement);
        return;
    }
    // A reset ends the run but keeps the bound values, so they are cleared separately; otherwise
    // the next borrower would inherit any parameter it leaves unbound. The flag is lowered last,
    // once the statement is ready for reuse.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    *lent = false;
}

Statement Statement::borrowed(sqlite3_stmt* statement, bool* lent) { return Statement(statement, lent); }

StatementCache::~StatementCache() {
    for (auto& [sql, kept] : kept_) sqlite3_finalize(kept.statement);
}

std::optional<Statement> StatementCache::lend(std::string_view sql) {
    const auto found = kept_.find(std::string(sql));
    if (found != kept_.end() && !found->second.lent) {
        found->second.lent = true;
        // The flag's address stays valid while other texts are added: an unordered_map keeps its
        // elements in place when it rehashes.
        return Statement::borrowed(found->second.statement, &found->second.lent);
    }
    auto fresh = Statement::prepare(connection_, sql);
    // A text found here is already lent, so the second user gets the fresh statement as its own
    // and the map is left alone. Refused texts are not kept either.
    if (!fresh || found != kept_.end()) return fresh;
    // Kept from now on: the object handed out only borrows it.
    Kept& kept = kept_[std::string(sql)];
    // release() gives up the handle without running the deleter; otherwise `fresh` would finalize
    // the statement the map now keeps.
    kept.statement = fresh->statement_.release();
    kept.lent = true;
    return Statement::borrowed(kept.statement, &kept.lent);
}

std::optional<Statement> Statement::prepare(Connection& connection, std::string_view sql) {
    if (!connection) return std::nullopt;
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    // SQLite reports success with a null statement for text that holds no SQL, such as a lone
    // comment; that counts as a refusal too.
    if (rc != SQLITE_OK || raw == nullptr) {
        sqlite3_finalize(raw);
        return std::nullopt;
    }
    return Statement(raw);
}

// A bind fails only on a wrong index or a misuse, both programming faults with constant SQL.
void Statement::bindText(int index, std::string_view text) {
    [[maybe_unused]] const int rc = sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(),
                                                        SQLITE_TRANSIENT, SQLITE_UTF8);
    assert(rc == SQLITE_OK);
}

void Statement::bindOptionalText(int index, const std::optional<std::string>& text) {
    if (text) {
        bindText(index, *text);
    } else {
        bindNull(index);
    }
}

void Statement::bindInt64(int index, std::int64_t value) {
    [[maybe_unused]] const int rc = sqlite3_bind_int64(statement_.get(), index, static_cast<sqlite3_int64>(value));
    assert(rc == SQLITE_OK);
}

void Statement::bindDouble(int index, double value) {
    [[maybe_unused]] const int rc = sqlite3_bind_double(statement_.get(), index, value);
    assert(rc == SQLITE_OK);
}

void Statement::bindNull(int index) {
    [[maybe_unused]] const int rc = sqlite3_bind_null(statement_.get(), index);
    assert(rc == SQLITE_OK);
}

Statement::Step Statement::step() {
    switch (sqlite3_step(statement_.get())) {
    case SQLITE_ROW: return Step::row;
    case SQLITE_DONE: return Step::done;
    // Everything but a row or the end lands here, a lock wait that ran out (SQLITE_BUSY) included;
    // errorMessage() tells them apart.
    default: return Step::error;
    }
}

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }

Statement::ColumnType Statement::columnType(int column) const {
    switch (sqlite3_column_type(statement_.get(), column)) {
    case SQLITE_INTEGER: return ColumnType::integer;
    case SQLITE_FLOAT: return ColumnType::real;
    case SQLITE_TEXT: return ColumnType::text;
    case SQLITE_BLOB: return ColumnType::blob;
    default: return ColumnType::null;
    }
}

std::string Statement::text(int column) const {
    // Text first, then its length: asking for the length first could convert the value twice.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    if (!bytes) return {};
    // The explicit length keeps text with zero bytes inside whole.
    return std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

std::optional<std::string> Statement::optionalText(int column) const {
    // Asked before text(), which turns NULL into "" and would lose the difference between absent
    // and empty.
    if (isNull(column)) return std::nullopt;
    return text(column);
}

std::int64_t Statement::int64(int column) const {
    return static_cast<std::int64_t>(sqlite3_column_int64(statement_.get(), column));
}

double Statement::real(int column) const { return sqlite3_column_double(statement_.get(), column); }

std::string Statement::errorMessage() const {
    sqlite3* connection = sqlite3_db_handle(statement_.get());
    const char* message = connection ? sqlite3_errmsg(connection) : nullptr;
    return message ? std::string(message) : std::string("unknown");
}

}  // namespace mevo::sqlite
