/*
 * Turns kiosk events and session summaries into database rows. The public calls take the mutex and
 * then follow one path: prepare the statement, bind the values, and let stepWrite run it.
 * insertEvent leaves locking and transactions to its caller, so the same insert serves a single
 * event, a batch in one transaction, and an event group that already holds both. Events are always
 * added as new rows, while a summary may replace a row it conflicts with.
 */
#include "models/KioskEvent.h"
#include "models/SessionSummaryPayload.h"
#include "models/WireRecord.h"
#include "services/database/DatabaseService.h"

namespace mevo {

namespace {

// The stored form of a summary's lists: compact JSON of the records. A list that cannot be
// written (a number that is not finite, text that is not UTF-8) is stored as NULL.
template <typename T>
std::optional<std::string> compactJson(const std::vector<T>& entries) {
    // Encoding and dump() fail with different exception types. Catching both here means a bad list
    // costs only its own column, and the rest of the summary is still stored.
    try {
        return wire::write(entries).dump();
    } catch (const wire::EncodeError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Keeps an absent value apart from zero: a tap at x = 0 is stored as 0, an event without a tap as
// NULL.
void bindOptionalDouble(sqlite::Statement& statement, int index, const std::optional<double>& value) {
    if (value) {
        statement.bindDouble(index, *value);
    } else {
        statement.bindNull(index);
    }
}

}  // namespace

// The caller must hold mutex_. There is no return value, so a caller cannot tell from the call
// itself whether the row went in.
void DatabaseService::insertEvent(const KioskEvent& event) {
    auto statement = prepare(
        "INSERT INTO kiosk_events (event_type, kiosk_id, session_id, code, image_id, package_id, plu_code, detail, "
        "value, tap_x, tap_y) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        "recordEvent");
    if (!statement) return;
    // Parameter numbers start at 1 and follow the column list above. A column added in the middle
    // shifts every number after it.
    statement->bindText(1, event.eventType);
    statement->bindText(2, event.kioskId);
    statement->bindOptionalText(3, event.sessionId);
    statement->bindOptionalText(4, event.code);
    statement->bindOptionalText(5, event.imageId);
    statement->bindOptionalText(6, event.packageId);
    statement->bindOptionalText(7, event.pluCode);
    statement->bindOptionalText(8, event.detail);
    bindOptionalDouble(*statement, 9, event.value);
    bindOptionalDouble(*statement, 10, event.tapX);
    bindOptionalDouble(*statement, 11, event.tapY);
    stepWrite(*statement, "recordEvent");
}

void DatabaseService::recordEvent(const KioskEvent& event) {
    std::lock_guard lock(mutex_);
    insertEvent(event);
}

void DatabaseService::recordEvents(const std::vector<KioskEvent>& events) {
    // Returns before the lock, so an empty batch neither waits for other writers nor opens a
    // transaction.
    if (events.empty()) return;
    std::lock_guard lock(mutex_);
    // A rejected event is logged and skipped; the rest of the batch is still committed.
    inTransaction([&] {
        for (const auto& event : events) insertEvent(event);
        // True asks for the commit. insertEvent gives no result to check, so one refused row does
        // not undo the others.
        return true;
    });
}


void DatabaseService::recordSessionSummary(const SessionSummaryPayload& summary) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(
        "INSERT OR REPLACE INTO session_summaries (session_id, kiosk_id, code, outcome, started_at, ended_at, "
        "total_spend, image_count, images_viewed, bg_removal_used, bg_toggle_count, overlay_used, "
        "template_switch_count, nudge_shown, nudge_accepted, screen_flow, packages, taps, email_outcome, "
        "email_provided) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        "recordSessionSummary");
    if (!statement) return;
    const auto& usage = summary.featureUsage;
    statement->bindText(1, summary.sessionId);
    statement->bindText(2, summary.kioskId);
    statement->bindText(3, summary.code);
    statement->bindText(4, summary.outcome);
    statement->bindText(5, summary.startedAt);
    statement->bindText(6, summary.endedAt);
    statement->bindDouble(7, summary.totalSpend);
    statement->bindInt64(8, summary.imageCount);
    statement->bindInt64(9, summary.imagesViewed);
    // SQLite has no boolean column type, so the flags are stored as the integers 1 and 0.
    statement->bindInt64(10, usage.backgroundRemovalUsed ? 1 : 0);
    statement->bindInt64(11, usage.backgroundToggleCount);
    statement->bindInt64(12, usage.overlayUsed ? 1 : 0);
    statement->bindInt64(13, usage.templateSwitchCount);
    statement->bindInt64(14, usage.nudgeShown ? 1 : 0);
    statement->bindInt64(15, usage.nudgeAccepted ? 1 : 0);
    statement->bindOptionalText(16, compactJson(summary.screenFlow));
    statement->bindOptionalText(17, compactJson(summary.packages));
    statement->bindOptionalText(18, compactJson(summary.taps));
    // Both email columns are filled or both are NULL. NULL means the summary has no email capture;
    // 0 in email_provided means there was one, but it gave no email.
    if (summary.emailCapture) {
        statement->bindText(19, summary.emailCapture->outcome);
        statement->bindInt64(20, summary.emailCapture->emailProvided ? 1 : 0);
    } else {
        statement->bindNull(19);
        statement->bindNull(20);
    }
    stepWrite(*statement, "recordSessionSummary");
}

}  // namespace mevo
