/*
 * Holds the shared steps of the database methods: borrowing a statement, running a write,
 * executing plain SQL and wrapping work in a transaction. Failures come back as an empty optional
 * or false, with the SQLite message logged where a label or text is at hand.
 */
#include "services/database/DatabaseService.h"

#include "platform/Log.h"

namespace mevo {

std::optional<sqlite::Statement> DatabaseService::prepare(std::string_view sql, const char* label) {
    // While transactionRequired_ is set, nothing is prepared outside a transaction. This refusal
    // is not logged, so callers see only the empty result.
    if (transactionRequired_ && !db_.inTransaction()) return std::nullopt;
    auto statement = statements_.lend(sql);
    if (!statement && label) logError(std::string("DATABASE ") + label + " prepare: " + db_.errorMessage());
    return statement;
}

// Succeeds only on done; a statement that returns a row counts as a failure here.
bool DatabaseService::stepWrite(sqlite::Statement& statement, const char* label) {
    if (statement.step() == sqlite::Statement::Step::done) return true;
    logError(std::string("DATABASE ") + label + " step: " + statement.errorMessage());
    return false;
}

bool DatabaseService::execLogged(const char* sql) {
    if (auto error = db_.exec(sql)) {
        logError("DATABASE exec: " + *error);
        return false;
    }
    return true;
}

// Commits only when body returns true. A false result rolls back without a log line, and an
// exception rolls back and is passed on.
bool DatabaseService::inTransaction(const std::function<bool()>& body, const char* label) {
    const auto fail = [&](const std::string& message) {
        // SQLite may already have rolled back by itself after some errors, and a second ROLLBACK
        // would then fail.
        if (db_.inTransaction()) db_.exec("ROLLBACK;");
        logError(std::string("DATABASE ") + label + ": " + message);
        return false;
    };
    if (auto error = db_.exec("BEGIN TRANSACTION;")) return fail(*error);
    bool keep = false;
    try {
        keep = body();
    } catch (...) {
        if (db_.inTransaction()) db_.exec("ROLLBACK;");
        throw;
    }
    if (!keep) {
        if (db_.inTransaction()) db_.exec("ROLLBACK;");
        return false;
    }
    // A failed COMMIT (a deferred foreign key, a full disk) leaves the transaction open;
    // every later write would then vanish with the process.
    if (auto error = db_.exec("COMMIT;")) return fail(*error);
    return true;
}

}  // namespace mevo
