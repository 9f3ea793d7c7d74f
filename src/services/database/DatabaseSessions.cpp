/*
 * Writes the rows of the sessions table and counts the events that belong to a session or a code.
 * Each public writer takes mutex_ and passes on to its Locked form, which takes no lock and needs
 * the caller to hold it. The row must be started first: the other writers are plain updates, which
 * match no row and change nothing for an unknown session id. Write failures are logged under the
 * label given and not returned to the caller.
 */
#include "services/database/DatabaseService.h"

namespace mevo {

using Step = sqlite::Statement::Step;

// The bookkeeping statements, each its own write; the events route runs them inside its
// batch's transaction through the Locked forms.
void DatabaseService::startSession(const std::string& sessionId, const std::string& kioskId, const std::string& code) {
    std::lock_guard lock(mutex_);
    startSessionLocked(sessionId, kioskId, code);
}

void DatabaseService::updateSession(const std::string& sessionId, bool imageViewed, bool itemAdded, bool itemRemoved) {
    std::lock_guard lock(mutex_);
    updateSessionLocked(sessionId, imageViewed, itemAdded, itemRemoved);
}

void DatabaseService::endSession(const std::string& sessionId, const std::string& outcome,
                                 const std::optional<double>& orderTotal) {
    std::lock_guard lock(mutex_);
    endSessionLocked(sessionId, outcome, orderTotal);
}

void DatabaseService::incrementScanCount(const std::string& sessionId) {
    std::lock_guard lock(mutex_);
    incrementScanCountLocked(sessionId);
}

void DatabaseService::computeScanToCheckout(const std::string& sessionId) {
    std::lock_guard lock(mutex_);
    computeScanToCheckoutLocked(sessionId);
}

void DatabaseService::startSessionLocked(const std::string& sessionId, const std::string& kioskId, const std::string& code) {
    // OR IGNORE makes a repeated start harmless where session_id is unique: the first row keeps
    // its kiosk, code and counts.
    auto statement = prepare("INSERT OR IGNORE INTO sessions (session_id, kiosk_id, code) VALUES (?, ?, ?)", "startSession");
    if (!statement) return;
    statement->bindText(1, sessionId);
    statement->bindText(2, kioskId);
    statement->bindText(3, code);
    stepWrite(*statement, "startSession");
}

// Builds the SET list from the flags, so one statement raises every chosen counter by one. With
// imageViewed and itemRemoved set it reads "images_viewed = images_viewed + 1, items_removed =
// items_removed + 1".
void DatabaseService::updateSessionLocked(const std::string& sessionId, bool imageViewed, bool itemAdded, bool itemRemoved) {
    std::string assignments;
    const auto add = [&](const char* assignment) {
        if (!assignments.empty()) assignments += ", ";
        assignments += assignment;
    };
    if (imageViewed) add("images_viewed = images_viewed + 1");
    if (itemAdded) add("items_added = items_added + 1");
    if (itemRemoved) add("items_removed = items_removed + 1");
    // With no flag set the SQL would have an empty SET list, which is a syntax error.
    if (assignments.empty()) return;

    // Only fixed text is joined into the SQL; the session id is bound.
    auto statement = prepare("UPDATE sessions SET " + assignments + " WHERE session_id = ?", "updateSession");
    if (!statement) return;
    statement->bindText(1, sessionId);
    stepWrite(*statement, "updateSession");
}

void DatabaseService::endSessionLocked(const std::string& sessionId, const std::string& outcome,
                                 const std::optional<double>& orderTotal) {
    // julianday counts in days, so the difference times 86400 is seconds, rounded to one decimal:
    // a session started 90 seconds ago gives 90.0. Both ends use local time, as started_at must
    // too. Nothing guards against a second call, which overwrites the end, duration, outcome and
    // total.
    auto statement = prepare(
        "UPDATE sessions SET ended_at = datetime('now','localtime'), "
        "duration_seconds = ROUND((julianday('now','localtime') - julianday(started_at)) * 86400, 1), "
        "outcome = ?, order_total = ? WHERE session_id = ?",
        "endSession");
    if (!statement) return;
    statement->bindText(1, outcome);
    if (orderTotal) {
        statement->bindDouble(2, *orderTotal);
    } else {
        // An absent total is stored as NULL, which keeps it apart from an order of 0.
        statement->bindNull(2);
    }
    statement->bindText(3, sessionId);
    stepWrite(*statement, "endSession");
}

void DatabaseService::incrementScanCountLocked(const std::string& sessionId) {
    auto statement = prepare("UPDATE sessions SET scan_count = scan_count + 1 WHERE session_id = ?", "incrementScanCount");
    if (!statement) return;
    statement->bindText(1, sessionId);
    stepWrite(*statement, "incrementScanCount");
}

void DatabaseService::computeScanToCheckoutLocked(const std::string& sessionId) {
    // The IS NULL condition keeps the first measurement: a second checkout in the same session
    // leaves it unchanged.
    auto statement = prepare(
        "UPDATE sessions SET scan_to_checkout_seconds = ROUND( (julianday('now','localtime') - julianday(started_at)) "
        "* 86400, 1) WHERE session_id = ? AND scan_to_checkout_seconds IS NULL",
        "computeScanToCheckout");
    if (!statement) return;
    statement->bindText(1, sessionId);
    stepWrite(*statement, "computeScanToCheckout");
}

DatabaseService::SessionEventCounts DatabaseService::sessionEventCounts(const std::string& sessionId) {
    std::lock_guard lock(mutex_);
    SessionEventCounts counts;
    // GROUP BY returns no row for a type without events, so that field keeps its initial value. A
    // type added to the IN list also needs a branch in the loop below.
    auto statement = prepare(
        "SELECT event_type, COUNT(*) FROM kiosk_events WHERE session_id = ? "
        "AND event_type IN ('search','image_view','add_to_cart','checkout_start') GROUP BY event_type");
    if (!statement) return counts;
    statement->bindText(1, sessionId);
    while (statement->step() == Step::row) {
        const auto type = statement->text(0);
        const auto count = statement->int64(1);
        if (type == "search") counts.searches = count;
        else if (type == "image_view") counts.imageViews = count;
        else if (type == "add_to_cart") counts.addToCarts = count;
        else if (type == "checkout_start") counts.checkoutStarts = count;
    }
    return counts;
}

// Counts the image views of one code on one day. The unary plus keeps SQLite from using an index
// on event_type, leaving the other conditions to choose one. The last condition accepts only a day
// in the exact form date() writes: for "2024-2-3" date() gives NULL, so no row matches and the
// result is 0.
std::int64_t DatabaseService::imageViewCount(const std::string& code, const std::string& day) {
    std::lock_guard lock(mutex_);
    // The day as a range on the stored text (see AnalyticsStatements.h).
    auto statement = prepare(
        "SELECT COUNT(*) FROM kiosk_events WHERE code = ?1 AND +event_type = 'image_view' "
        "AND created_at >= ?2 AND created_at < date(?2,'+1 day') AND date(?2) = ?2");
    if (!statement) return 0;
    statement->bindText(1, code);
    statement->bindText(2, day);
    return statement->step() == Step::row ? statement->int64(0) : 0;
}

}  // namespace mevo
