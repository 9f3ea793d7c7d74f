/*
 * Stores guests' contacts and serves them as an upload queue. An upload run takes a batch from
 * pendingContacts, then reports each contact back through markContactUploaded, which takes it off
 * the queue, or recordContactFailure, which leaves it there with one more attempt. The other
 * methods list recent contacts, correct or look up the address of a photo code, and count both
 * states. Public methods take the mutex themselves.
 */
#include <algorithm>

#include "platform/Log.h"
#include "services/database/DatabaseService.h"

namespace mevo {

namespace {

using Step = sqlite::Statement::Step;

// "?,?,?" with `count` placeholders; never any caller text.
std::string placeholderList(std::size_t count) {
    std::string text;
    // Each placeholder after the first adds two characters: 3 give "?,?,?", 5 characters, so the 6
    // reserved are enough.
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) text.append(i == 0 ? "?" : ",?");
    return text;
}

}  // namespace

bool DatabaseService::insertContact(const std::string& code, const std::optional<std::string>& email,
                                    const std::optional<std::string>& phone, const std::optional<std::string>& name,
                                    const std::optional<bool>& optIn, const std::optional<std::string>& kioskId) {
    std::lock_guard lock(mutex_);
    auto statement =
        prepare("INSERT INTO contacts (code, email, phone, name, opt_in, kiosk_id) VALUES (?, ?, ?, ?, ?, ?)", "insertContact");
    if (!statement) return false;
    statement->bindText(1, code);
    statement->bindOptionalText(2, email);
    statement->bindOptionalText(3, phone);
    statement->bindOptionalText(4, name);
    // A guest who gave no answer is stored as not opted in.
    statement->bindInt64(5, optIn.value_or(false) ? 1 : 0);
    statement->bindText(6, kioskId.value_or("Unknown"));
    return stepWrite(*statement, "insertContact");
}

// Reading a contact does not claim it: until its outcome is recorded, another call can return it
// again. With attempts 0 for id 9 and 2 for id 3, id 9 comes first.
std::vector<ContactRecord> DatabaseService::pendingContacts(std::int64_t limit) {
    std::lock_guard lock(mutex_);
    // Fewest attempts first: contacts that keep failing must not hold back newer guests'
    // download links once they fill a whole batch.
    auto statement = prepare(
        "SELECT id, code, email, phone, name, opt_in, attempts FROM contacts WHERE uploaded = 0 "
        "ORDER BY attempts ASC, id ASC LIMIT ?");
    if (!statement) return {};
    statement->bindInt64(1, limit);
    std::vector<ContactRecord> contacts;
    while (statement->step() == Step::row) {
        contacts.push_back({statement->int64(0), statement->text(1), statement->optionalText(2),
                            statement->optionalText(3), statement->optionalText(4), statement->int64(5) != 0,
                            statement->int64(6)});
    }
    return contacts;
}

// Clears the last error as well, so a delivered contact no longer shows an earlier failure; the
// attempts stay as a record.
void DatabaseService::markContactUploaded(std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto statement = prepare("UPDATE contacts SET uploaded = 1, last_error = NULL WHERE id = ?");
    if (!statement) {
        logError("DATABASE exec: " + db_.errorMessage());
        return;
    }
    statement->bindInt64(1, id);
    if (statement->step() != Step::done) logError("DATABASE exec: " + statement->errorMessage());
}

// Leaves `uploaded` alone, so the contact stays pending, but the higher attempt count moves it
// behind those tried less often. The count is raised inside the SQL, with no value read
// beforehand.
void DatabaseService::recordContactFailure(std::int64_t id, const std::string& failure) {
    std::lock_guard lock(mutex_);
    auto statement = prepare("UPDATE contacts SET attempts = attempts + 1, last_error = ? WHERE id = ?");
    if (!statement) return;
    statement->bindText(1, failure);
    statement->bindInt64(2, id);
    stepWrite(*statement, "recordContactFailure");
}

// Lists delivered and pending contacts alike, newest id first.
std::vector<ContactSummary> DatabaseService::recentContacts(std::int64_t limit) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(
        "SELECT id, code, email, phone, uploaded, attempts, last_error, created_at, kiosk_id FROM contacts "
        "ORDER BY id DESC LIMIT ?");
    if (!statement) return {};
    statement->bindInt64(1, limit);
    std::vector<ContactSummary> contacts;
    while (statement->step() == Step::row) {
        contacts.push_back({statement->int64(0), statement->text(1), statement->optionalText(2),
                            statement->optionalText(3), statement->int64(4) != 0, statement->int64(5),
                            statement->optionalText(6), statement->text(7), statement->text(8)});
    }
    return contacts;
}

// Changes only the code's newest contact, the one with the highest id. For a code without contacts
// MAX(id) is NULL, which equals no id, so no row changes.
bool DatabaseService::updateEmailForCode(const std::string& code, const std::string& email) {
    std::lock_guard lock(mutex_);
    auto statement =
        prepare("UPDATE contacts SET email = ? WHERE id = (SELECT MAX(id) FROM contacts WHERE code = ?)", "updateEmailForCode");
    if (!statement) return false;
    statement->bindText(1, email);
    statement->bindText(2, code);
    return stepWrite(*statement, "updateEmailForCode");
}

std::map<std::string, DatabaseService::LatestContact> DatabaseService::latestContacts(const std::vector<std::string>& codes) {
    std::map<std::string, LatestContact> result;
    if (codes.empty()) return result;
    std::lock_guard lock(mutex_);
    // One statement carries at most variableLimit() codes; longer lists go in chunks. A
    // code's rows all come in the chunk that names it first, newest first, so the first row
    // seen is still its newest contact.
    const auto chunkSize = static_cast<std::size_t>(std::max(1, db_.variableLimit()));
    // With a limit of 3, seven codes go out as chunks of 3, 3 and 1. The lock is held across them
    // all, so writers that need it cannot change contacts between chunks.
    for (std::size_t start = 0; start < codes.size(); start += chunkSize) {
        const std::size_t count = std::min(chunkSize, codes.size() - start);
        // id breaks ties: two contacts stored in one second resolve to the later one.
        auto statement = prepare("SELECT code, email, phone FROM contacts WHERE code IN (" + placeholderList(count) +
                                     ") ORDER BY created_at DESC, id DESC",
                                 "latestContacts");
        // A failure in a later chunk also drops what earlier ones found: the caller gets an empty
        // map, not a partial one.
        if (!statement) return {};
        for (std::size_t i = 0; i < count; ++i) statement->bindText(static_cast<int>(i + 1), codes[start + i]);
        while (statement->step() == Step::row) {
            auto code = statement->text(0);
            // Skips the code's older contacts, and the repeated rows when a code listed twice
            // falls into two chunks.
            if (result.contains(code)) continue;
            result.emplace(std::move(code), LatestContact{statement->optionalText(1), statement->optionalText(2)});
        }
    }
    return result;
}

// Passes over contacts without an address: if id 5 has an e-mail and id 8 only a phone number,
// this returns the e-mail of id 5, whereas latestContacts gives the newest contact as it is.
std::optional<std::string> DatabaseService::latestEmail(const std::string& code) {
    std::lock_guard lock(mutex_);
    auto statement = prepare(
        "SELECT email FROM contacts WHERE code = ? AND email IS NOT NULL AND email != '' ORDER BY id DESC LIMIT 1");
    if (!statement) return std::nullopt;
    statement->bindText(1, code);
    if (statement->step() != Step::row) return std::nullopt;
    return statement->optionalText(0);
}

DatabaseService::ContactUploadCounts DatabaseService::contactUploadCounts() {
    std::lock_guard lock(mutex_);
    return contactUploadCountsLocked();
}

// The caller must hold the mutex. One pass yields both numbers, as `uploaded` is summed as a 0 or
// 1 flag: 0, 1, 1 gives 1 pending and 2 uploaded.
DatabaseService::ContactUploadCounts DatabaseService::contactUploadCountsLocked() {
    auto statement = prepare("SELECT SUM(CASE WHEN uploaded=0 THEN 1 ELSE 0 END), SUM(uploaded) FROM contacts");
    if (!statement || statement->step() != Step::row) return {};
    return {statement->int64(0), statement->int64(1)};
}

}  // namespace mevo
