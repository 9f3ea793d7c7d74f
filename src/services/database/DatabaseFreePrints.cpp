/*
 * Adds up the free prints claimed for a code. Each claim is its own row, and the total is summed
 * from the rows on demand, so claims of 2 and 3 give 5.
 */
#include "services/database/DatabaseService.h"

namespace mevo {

// The caller must hold mutex_. SUM over no rows is NULL, which COALESCE turns into 0 for an
// unknown code.
std::int64_t DatabaseService::freePrintCountLocked(const std::string& code) {
    auto statement = prepare("SELECT COALESCE(SUM(count),0) FROM free_prints WHERE code = ?", "freePrintCount");
    if (!statement) return 0;
    statement->bindText(1, code);
    return statement->step() == sqlite::Statement::Step::row ? statement->int64(0) : 0;
}

std::int64_t DatabaseService::freePrintCount(const std::string& code) {
    std::lock_guard lock(mutex_);
    return freePrintCountLocked(code);
}

std::int64_t DatabaseService::recordFreePrints(const std::string& code, const std::string& kioskId, std::int64_t count) {
    std::lock_guard lock(mutex_);
    if (auto statement = prepare("INSERT INTO free_prints (code, kiosk_id, count) VALUES (?, ?, ?)", "recordFreePrints")) {
        statement->bindText(1, code);
        statement->bindText(2, kioskId);
        statement->bindInt64(3, count);
        stepWrite(*statement, "recordFreePrints");
    }
    // Moves on even when the insert failed, so a changed revision means a claim was attempted, not
    // that the total differs.
    freePrintsRevision_.fetch_add(1, std::memory_order_release);
    // The total as stored, whether or not this claim made it in.
    return freePrintCountLocked(code);
}

}  // namespace mevo
