/*
 * Records the prints of remote orders in the same tables as local jobs, marked by the source
 * remote, and lists, searches and deletes them. The print id serves as the job id, so the stored
 * rows of an order also tell which of its prints have been handled. Deleting an order's rows
 * therefore makes its prints count as unprocessed again. Methods ending in Locked expect the
 * caller to hold the mutex; the others take it themselves.
 */
#include "models/RemotePrintJob.h"
#include "platform/Unicode.h"
#include "services/database/DatabaseService.h"
#include "services/database/JobRows.h"

namespace mevo {

namespace {

using Step = sqlite::Statement::Step;

// Compares with the range 0 to 9 directly, which does not depend on the locale and passes over the
// bytes of non-ASCII text. (555) 010-22 becomes 55501022.
std::string digitsOf(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    return digits;
}

}  // namespace

void DatabaseService::recordRemoteJob(const RemotePrintJob& job, const RemotePrintItem& item, const std::string& imagePath) {
    std::lock_guard lock(mutex_);
    // One transaction: a job row whose item was refused would mark the print done without
    // its image, and the order would never print it.
    inTransaction(
        [&] {
            auto row = prepare(
                "INSERT INTO print_jobs (job_id, order_id, code, kiosk_id, source, status, completed_at, remote_route, "
                "remote_account, remote_location, remote_ship_address, remote_customer_name, remote_customer_phone, "
                "remote_customer_email, remote_table) VALUES (?, ?, ?, 'remote', 'remote', ?, "
                "datetime('now','localtime'), ?, ?, ?, ?, ?, ?, ?, ?)",
                "recordRemoteJob");
            // False rolls the transaction back, here and at each return below. The rows are kept
            // only when the item's insert succeeds as well.
            if (!row) return false;
            row->bindText(1, item.printId);
            row->bindText(2, job.orderId);
            row->bindText(3, item.code);
            // The job enters the table as already finished: its status is processed, and
            // completed_at is set by the same insert.
            row->bindText(4, "processed");
            row->bindText(5, item.effectiveRoute(job).rawValue());
            row->bindOptionalText(6, job.account);
            row->bindOptionalText(7, job.location);
            row->bindOptionalText(8, job.shipAddress);
            row->bindOptionalText(9, job.customerName);
            row->bindOptionalText(10, job.customerPhone);
            row->bindOptionalText(11, job.customerEmail);
            row->bindOptionalText(12, job.table);
            // As with local jobs: a print id already stored must not gain a second item.
            if (!stepWrite(*row, "recordRemoteJob")) return false;

            auto itemRow =
                prepare("INSERT INTO job_items (job_id, plu_code, image_path) VALUES (?, ?, ?)", "recordRemoteJob item");
            if (!itemRow) return false;
            itemRow->bindText(1, item.printId);
            itemRow->bindText(2, item.pluCode);
            itemRow->bindText(3, imagePath);
            return stepWrite(*itemRow, "recordRemoteJob item");
        },
        "recordRemoteJob");
}

std::set<std::string> DatabaseService::processedRemotePrintIds(const std::string& orderId) {
    std::lock_guard lock(mutex_);
    return processedRemotePrintIdsLocked(orderId);
}

// Split from the public method so that deleteRemoteJobs can use it while holding the lock.
std::set<std::string> DatabaseService::processedRemotePrintIdsLocked(const std::string& orderId) {
    auto statement = prepare("SELECT job_id FROM print_jobs WHERE order_id = ? AND source = 'remote'", "processedRemotePrintIds");
    // An empty set also stands for a failed read, not only for an order without processed prints.
    if (!statement) return {};
    statement->bindText(1, orderId);
    std::set<std::string> ids;
    while (statement->step() == Step::row) ids.insert(statement->text(0));
    return ids;
}

void DatabaseService::deleteRemoteJobs(const std::string& orderId) {
    std::lock_guard lock(mutex_);
    // Items before their jobs, so the foreign key never blocks the deletion.
    for (const auto& jobId : processedRemotePrintIdsLocked(orderId)) {
        // The ids were copied into a set before this loop, so no SELECT is still being read while
        // the rows are deleted.
        auto items = prepare("DELETE FROM job_items WHERE job_id = ?");
        if (!items) continue;
        items->bindText(1, jobId);
        stepWrite(*items, "deleteRemoteJobs item");
    }
    // The source condition protects local jobs that carry the same order id.
    auto jobs = prepare("DELETE FROM print_jobs WHERE order_id = ? AND source = 'remote'", "deleteRemoteJobs");
    if (!jobs) return;
    jobs->bindText(1, orderId);
    stepWrite(*jobs, "deleteRemoteJobs");
}

// Oldest first, in the order the prints were recorded; the recent and search lists run the other
// way.
std::vector<JobRecord> DatabaseService::remoteJobs(const std::string& orderId) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(job_rows::select(" WHERE order_id = ? AND source = 'remote' ORDER BY id ASC"));
    if (!statement) return {};
    statement->bindText(1, orderId);
    return job_rows::readAll(*statement);
}

std::vector<JobRecord> DatabaseService::recentRemoteJobs(const std::string& createdAtPrefix, std::int64_t limit) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(job_rows::select(" WHERE source = 'remote' AND created_at LIKE ? ORDER BY id DESC LIMIT ?"));
    if (!statement) return {};
    // The wildcard stands only at the end, so the prefix must match from the start of created_at:
    // year and month select a month, the full day a single day.
    statement->bindText(1, createdAtPrefix + "%");
    statement->bindInt64(2, limit);
    return job_rows::readAll(*statement);
}

std::vector<JobRecord> DatabaseService::searchRemoteJobs(const std::string& text, std::int64_t limit) {
    const auto trimmed = unicode::trimWhiteSpace(text);
    // A blank search finds nothing. Without this return its pattern would match nearly every
    // remote job.
    if (trimmed.empty()) return {};
    const auto digits = digitsOf(trimmed);

    // A phone number typed with brackets, blanks or dashes finds one stored with dots: both
    // sides are compared by their digits.
    std::string conditions =
        "order_id LIKE ?1 OR code LIKE ?1 OR remote_customer_name LIKE ?1 OR remote_customer_phone LIKE ?1 OR "
        "remote_customer_email LIKE ?1";
    // Added only when there are digits to look for. With none, the pattern would be two wildcards,
    // and since IFNULL turns a missing phone into empty text, every remote job would match. A
    // stored 555.010.22 is reduced to 55501022 and so is found by (555) 010-22.
    if (!digits.empty()) {
        conditions +=
            " OR REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(IFNULL(remote_customer_phone,''),' ',''),'-',''),'(',''),"
            "')',''),'.',''),'+','') LIKE ?3";
    }

    std::lock_guard lock(mutex_);
    // The parentheses are needed because AND binds tighter than OR: without them the source
    // condition would cover only the order id, and local jobs would show up through the other
    // columns. The limit is number 2 so that it keeps its place whether or not parameter 3 exists.
    auto statement = prepare(job_rows::select(" WHERE source = 'remote' AND (" + conditions + ") ORDER BY id DESC LIMIT ?2"));
    if (!statement) return {};
    // Bound once, although the conditions use parameter 1 five times.
    statement->bindText(1, "%" + trimmed + "%");
    statement->bindInt64(2, limit);
    // Must follow the same condition as the SQL above, since parameter 3 exists only when the
    // phone comparison was added.
    if (!digits.empty()) statement->bindText(3, "%" + digits + "%");
    return job_rows::readAll(*statement);
}

}  // namespace mevo
