// Event batches committed in groups: many kiosks' batches share one transaction and one
// flush of the log, and each still stands or falls alone.
#include "models/KioskEvent.h"
#include "platform/DurableFiles.h"
#include "platform/Log.h"
#include "services/database/DatabaseService.h"

namespace mevo {

namespace {

void refuse(EventCommitQueue::Batch& batch, const std::string& message) {
    batch.failure = message;
    logError("DATABASE recordEvents: " + message);
}

}  // namespace

std::optional<std::string> DatabaseService::recordEventsAndSessions(const std::vector<KioskEvent>& events) {
    if (events.empty()) return std::nullopt;
    std::vector<EventCommitQueue::Batch> group(1);
    group.front().events = events;
    recordEventGroup(group);
    return group.front().failure;
}

void DatabaseService::submitEvents(std::vector<KioskEvent> events, EventCommitQueue::Done done) {
    if (events.empty()) {
        done(std::nullopt, std::move(events));
        return;
    }
    eventCommits_.submit(std::move(events), std::move(done));
}

void DatabaseService::stopEventWrites() { eventCommits_.stop(); }

// Off the database's lock: the writer commits the next groups meanwhile. Flushing the log
// file flushes every commit appended to it before the call.
std::optional<std::string> DatabaseService::flushEventLog() {
    if (eventLogToFlush_.empty()) return std::nullopt;
    const auto flush = [](const std::filesystem::path& path) -> std::optional<std::string> {
        if (const auto error = syncPath(path)) {
            logError("DATABASE recordEvents: cannot flush " + path.string(), error.message());
            return "Cannot flush the database log: " + error.message();
        }
        return std::nullopt;
    };
    if (auto failure = flush(eventLogToFlush_)) return failure;
    // The log may have been made since the database opened, its name not yet flushed to its
    // folder: SQLite flushes the folder at the log's first flush of its own, which an event
    // group skips. The log stays while the connection is open, so once is enough.
    if (!eventLogFolderFlushed_) {
        if (auto failure = flush(eventLogToFlush_.parent_path())) return failure;
        eventLogFolderFlushed_ = true;
    }
    return std::nullopt;
}

void DatabaseService::recordEventGroup(std::vector<EventCommitQueue::Batch>& group, bool flushLater) {
    std::vector<EventCommitQueue::Batch*> pending;
    pending.reserve(group.size());
    for (auto& batch : group) pending.push_back(&batch);
    std::lock_guard lock(mutex_);
    // Every other write on the connection keeps flushing at its own commit.
    struct CommitFlush {
        sqlite::Connection& db;
        const bool deferred;
        CommitFlush(sqlite::Connection& connection, bool defer) : db(connection), deferred(defer) {
            if (deferred) db.exec("PRAGMA synchronous=NORMAL;");
        }
        ~CommitFlush() {
            if (deferred) db.exec("PRAGMA synchronous=FULL;");
        }
        CommitFlush(const CommitFlush&) = delete;
        CommitFlush& operator=(const CommitFlush&) = delete;
    } commitFlush(db_, flushLater && !eventLogToFlush_.empty());
    transactionRequired_ = true;
    try {
        commitEventBatchesLocked(std::move(pending));
    } catch (...) {
        transactionRequired_ = false;
        if (db_.inTransaction()) db_.exec("ROLLBACK;");
        throw;
    }
    transactionRequired_ = false;
}

void DatabaseService::commitEventBatchesLocked(std::vector<EventCommitQueue::Batch*> pending) {
    while (!pending.empty()) {
        if (auto error = db_.exec("BEGIN TRANSACTION;")) {
            for (auto* batch : pending) refuse(*batch, *error);
            return;
        }
        std::vector<EventCommitQueue::Batch*> written;
        std::vector<EventCommitQueue::Batch*> again;
        bool lost = false;
        for (std::size_t i = 0; i < pending.size() && !lost; ++i) {
            if (writeEventBatchLocked(*pending[i])) {
                written.push_back(pending[i]);
                continue;
            }
            // The whole transaction is rolled back: the batches written before this one went
            // with it and are written again; this one is refused.
            again = written;
            again.insert(again.end(), pending.begin() + static_cast<std::ptrdiff_t>(i) + 1, pending.end());
            lost = true;
        }
        if (lost) {
            pending = std::move(again);
            continue;
        }
        // A failed COMMIT (a deferred foreign key, a full disk) leaves the transaction open;
        // it is rolled back, or every later write would vanish with the process.
        if (auto error = db_.exec("COMMIT;")) {
            if (db_.inTransaction()) db_.exec("ROLLBACK;");
            if (written.size() == 1) {
                logError("DATABASE exec: " + *error);
                refuse(*written.front(), *error);
                return;
            }
            // Which batch is to blame does not show: each goes again alone, so only that
            // one is refused.
            for (auto* batch : written) commitEventBatchesLocked({batch});
        }
        return;
    }
}

// No savepoint per batch: while one is open, SQLite keeps every page each statement touches
// in the statement journal until the savepoint ends, which outgrows its memory buffer after a
// few events and then goes to a temporary file, a write call per page. A batch that fails
// half-written takes the transaction with it instead, and the others go again without it.
bool DatabaseService::writeEventBatchLocked(EventCommitQueue::Batch& batch) {
    std::optional<std::string> thrown;
    try {
        // Stored first, then booked into their sessions one after the other in arrival order.
        for (const auto& event : batch.events) insertEvent(event);
        for (const auto& event : batch.events) applySessionUpdatesLocked(event);
    } catch (const std::exception& error) {
        thrown = error.what();
    }
    if (!db_.inTransaction()) {
        refuse(batch, thrown.value_or(db_.errorMessage()));
        return false;
    }
    if (thrown) {
        db_.exec("ROLLBACK;");
        refuse(batch, *thrown);
        return false;
    }
    return true;
}

}  // namespace mevo
