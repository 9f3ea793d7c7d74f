/*
 * Stores local print jobs with their items and orders, and answers the queries that list, search
 * and reprint them. A job is recorded first and gets its order id later, when recordLocalOrder
 * updates the stored row. print_jobs and job_items are tied together by job_id, which the item
 * queries use to find their rows. Each public call takes the mutex for its whole run. Most job
 * lists share the SELECT and the row reading in job_rows, so these methods add only the filter,
 * the order and the limit.
 */
#include <algorithm>

#include "services/database/DatabaseService.h"
#include "services/database/JobRows.h"

namespace mevo {

namespace {

using Step = sqlite::Statement::Step;

// "?, ?, ?" with `count` placeholders; never any caller text.
std::string placeholders(std::size_t count) {
    std::string text;
    // Three characters per entry is slightly more than needed: a count of 3 gives 7 characters out
    // of 9 reserved. A count of 0 gives an empty string.
    text.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) text.append(i == 0 ? "?" : ", ?");
    return text;
}

}  // namespace

// Writes the job row before its item, because the item refers to the job by job_id.
void DatabaseService::recordLocalJob(const std::string& jobId, const std::string& code,
                                     const std::optional<std::string>& kioskId, const std::string& packageId,
                                     const std::string& pluCode, const std::string& templatePath,
                                     const std::string& imagePath) {
    std::lock_guard lock(mutex_);
    auto job = prepare("INSERT INTO print_jobs (job_id, code, kiosk_id, source, status) VALUES (?, ?, ?, 'local', 'created')",
                       "recordLocalJob");
    if (!job) return;
    job->bindText(1, jobId);
    job->bindText(2, code);
    // A job without a kiosk is stored under the text Unknown, not NULL, so a filter on the column
    // must look for that word.
    job->bindText(3, kioskId.value_or("Unknown"));
    // A job id that is already stored fails here; its item would otherwise be attached to
    // the other job.
    if (!stepWrite(*job, "recordLocalJob")) return;

    auto item = prepare("INSERT INTO job_items (job_id, package_id, plu_code, template_path, image_path) VALUES (?, ?, ?, ?, ?)",
                        "recordLocalJob item");
    if (!item) return;
    item->bindText(1, jobId);
    item->bindText(2, packageId);
    item->bindText(3, pluCode);
    item->bindText(4, templatePath);
    item->bindText(5, imagePath);
    stepWrite(*item, "recordLocalJob item");
}

// OR IGNORE drops a row that conflicts with a stored one without an error, so the amounts recorded
// first stay. The item count is taken from the caller as given; it is not worked out from
// job_items.
void DatabaseService::recordOrder(const std::string& orderId, const std::string& code,
                                  const std::optional<std::string>& kioskId, const std::string& source,
                                  std::int64_t itemCount, const std::optional<OrderInfo>& orderInfo) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(
        "INSERT OR IGNORE INTO orders (order_id, code, kiosk_id, source, item_count, subtotal, discount, tax, total, "
        "promo_code, payment_method) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        "recordOrder");
    if (!statement) return;
    // Without order info: zero amounts, no promo code, an empty payment method.
    const OrderInfo amounts = orderInfo.value_or(OrderInfo{});
    statement->bindText(1, orderId);
    statement->bindText(2, code);
    statement->bindText(3, kioskId.value_or("Unknown"));
    statement->bindText(4, source);
    statement->bindInt64(5, itemCount);
    statement->bindDouble(6, amounts.subtotal);
    statement->bindDouble(7, amounts.discount);
    statement->bindDouble(8, amounts.tax);
    statement->bindDouble(9, amounts.total);
    statement->bindOptionalText(10, amounts.promoCode);
    statement->bindText(11, amounts.paymentMethod);
    stepWrite(*statement, "recordOrder");
}

// The jobs must already be stored: an UPDATE that matches no job_id changes nothing and is not an
// error.
void DatabaseService::recordLocalOrder(const std::string& orderId, const std::vector<OrderJobEntry>& jobs) {
    if (jobs.empty()) return;
    std::lock_guard lock(mutex_);
    // One transaction for the whole order, so all the updates share a single commit.
    inTransaction([&] {
        for (const auto& entry : jobs) {
            auto statement = prepare("UPDATE print_jobs SET order_id = ? WHERE job_id = ?", "recordLocalOrder");
            // A job that cannot be updated is passed over, and the true below still commits the
            // others.
            if (!statement) continue;
            statement->bindText(1, orderId);
            statement->bindText(2, entry.jobId);
            stepWrite(*statement, "recordLocalOrder");
        }
        return true;
    });
}

// Newest first by row id. In SQLite a negative limit means no limit.
std::vector<JobRecord> DatabaseService::recentJobs(std::int64_t limit, const std::optional<std::string>& source) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(job_rows::select(source ? " WHERE source = ? ORDER BY id DESC LIMIT ?" : " ORDER BY id DESC LIMIT ?"));
    if (!statement) return {};
    // The position of the limit depends on the filter: with a source, the source is parameter 1
    // and the limit 2; without one, the limit is parameter 1.
    int next = 1;
    if (source) statement->bindText(next++, *source);
    statement->bindInt64(next, limit);
    return job_rows::readAll(*statement);
}

// Unlike recentJobs, keeps failure apart from emptiness: nullopt when the jobs could not be read,
// an empty list when there are none.
std::optional<std::vector<JobRecord>> DatabaseService::recentJobsOrFailure(std::int64_t limit) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(job_rows::select(" ORDER BY id DESC LIMIT ?"));
    if (!statement) return std::nullopt;
    statement->bindInt64(1, limit);
    return job_rows::readAllOrFailure(*statement);
}

std::vector<JobRecord> DatabaseService::searchJobs(const std::string& text, std::int64_t limit) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(job_rows::select(" WHERE code LIKE ? OR order_id LIKE ? OR job_id LIKE ? ORDER BY id DESC LIMIT ?"));
    if (!statement) return {};
    // Matches the text anywhere in the value, so 12 finds A123. LIKE ignores case for ASCII
    // letters. An empty text becomes a pattern that fits any value that is not NULL.
    const std::string pattern = "%" + text + "%";
    statement->bindText(1, pattern);
    statement->bindText(2, pattern);
    statement->bindText(3, pattern);
    statement->bindInt64(4, limit);
    return job_rows::readAll(*statement);
}

std::vector<JobItemRecord> DatabaseService::jobItems(const std::string& jobId) {
    std::lock_guard lock(mutex_);
    auto statement = prepare("SELECT package_id, plu_code, template_path, image_path, quantity FROM job_items WHERE job_id = ?");
    if (!statement) return {};
    statement->bindText(1, jobId);
    std::vector<JobItemRecord> items;
    while (statement->step() == Step::row) {
        // The column numbers follow the SELECT list, and the values fill JobItemRecord by
        // position; a change to either order must be made in both.
        items.push_back({statement->text(0), statement->text(1), statement->text(2), statement->text(3), statement->int64(4)});
    }
    return items;
}

// Gives the first item of each job, by lowest item id. A job without items has no entry in the
// map, so callers must look an id up before using it.
std::map<std::string, JobItemRecord> DatabaseService::jobItemsForJobs(const std::vector<std::string>& jobIds) {
    std::map<std::string, JobItemRecord> result;
    if (jobIds.empty()) return result;
    std::lock_guard lock(mutex_);
    // One statement carries at most variableLimit() ids; longer lists go in chunks. A job's
    // rows all come in the chunk that names it, lowest id first, so the first row seen is
    // still the job's first item.
    const auto chunkSize = static_cast<std::size_t>(std::max(1, db_.variableLimit()));
    // With a limit of 1000, a list of 2500 ids runs as chunks of 1000, 1000 and 500. The lower
    // bound of 1 on the chunk size keeps the step from being 0, which would never end the loop.
    for (std::size_t start = 0; start < jobIds.size(); start += chunkSize) {
        const std::size_t count = std::min(chunkSize, jobIds.size() - start);
        auto statement = prepare(
            "SELECT job_id, package_id, plu_code, template_path, image_path, quantity FROM job_items WHERE job_id IN (" +
            placeholders(count) + ") ORDER BY id ASC");
        // Gives up everything read so far, so a partly filled map is not mistaken for jobs that
        // have no items.
        if (!statement) return {};
        // The ids are bound, not written into the SQL text. Parameters count from 1 and the vector
        // from 0, hence i + 1.
        for (std::size_t i = 0; i < count; ++i) statement->bindText(static_cast<int>(i + 1), jobIds[start + i]);
        while (statement->step() == Step::row) {
            auto jobId = statement->text(0);
            // Passes over the job's later items, and also an id that the caller listed twice and
            // that came up again in another chunk. The check must come before the move below,
            // which empties jobId.
            if (result.contains(jobId)) continue;
            result.emplace(std::move(jobId), JobItemRecord{statement->text(1), statement->text(2), statement->text(3),
                                                           statement->text(4), statement->int64(5)});
        }
    }
    return result;
}

// The join returns one entry per item: a job with two items appears twice, a job with none not at
// all. The day is compared with the output of SQLite's date(), so it must be written as year,
// month and day in the form YYYY-MM-DD.
std::vector<ReprintItem> DatabaseService::reprintItems(const std::string& code, const std::string& day) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(
        "SELECT pj.job_id, ji.package_id, ji.plu_code, ji.template_path, ji.image_path FROM print_jobs pj "
        "JOIN job_items ji ON ji.job_id = pj.job_id WHERE pj.code = ? AND date(pj.created_at) = ? ORDER BY pj.id DESC");
    if (!statement) return {};
    statement->bindText(1, code);
    statement->bindText(2, day);
    std::vector<ReprintItem> items;
    while (statement->step() == Step::row) {
        items.push_back({statement->text(0), statement->text(1), statement->text(2), statement->text(3), statement->text(4)});
    }
    return items;
}

// At most 20 different codes. Items without a code are filtered out in the SQL, so they do not use
// up places in the limit.
std::vector<std::string> DatabaseService::purchasedPLUs(const std::string& code) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(
        "SELECT DISTINCT ji.plu_code FROM job_items ji JOIN print_jobs pj ON pj.job_id = ji.job_id "
        "WHERE pj.code = ? AND ji.plu_code IS NOT NULL AND ji.plu_code != '' ORDER BY pj.id DESC LIMIT 20");
    if (!statement) return {};
    statement->bindText(1, code);
    std::vector<std::string> codes;
    while (statement->step() == Step::row) {
        auto plu = statement->text(0);
        if (!plu.empty()) codes.push_back(std::move(plu));
    }
    return codes;
}

}  // namespace mevo
