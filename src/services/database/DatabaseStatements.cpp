#include "services/database/DatabaseService.h"

#include "state/Log.h"

namespace mevo {

std::optional<sqlite::Statement> DatabaseService::prepare(std::string_view sql, const char* label) {
    auto statement = sqlite::Statement::prepare(db_, sql);
    if (!statement && label) logError(std::string("DATABASE ") + label + " prepare: " + db_.errorMessage());
    return statement;
}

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

void DatabaseService::inTransaction(const std::function<void()>& body) {
    db_.exec("BEGIN TRANSACTION;");
    try {
        body();
    } catch (...) {
        if (db_.inTransaction()) db_.exec("ROLLBACK;");
        throw;
    }
    if (auto error = db_.exec("COMMIT;")) {
        // A failed COMMIT (a deferred foreign key, a full disk) leaves the transaction open;
        // every later write would then vanish with the process.
        if (db_.inTransaction()) db_.exec("ROLLBACK;");
        logError("DATABASE exec: " + *error);
    }
}

}  // namespace mevo
