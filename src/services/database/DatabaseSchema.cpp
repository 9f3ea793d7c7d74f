/*
 * Builds the database's tables and indexes and brings files made by earlier schemas up to the
 * present one. The constructor in DatabaseService.cpp turns foreign keys on, then runs
 * createTables() and after it migrate(), whose ALTER statements need the tables to exist. No
 * schema version is stored: migrate() asks the database itself, through hasColumn() and
 * sqlite_master, what is missing, so each step can be tried again at the next open. A failed
 * creation throws and ends the opening, while a failed migration step is only logged and the
 * remaining steps still run.
 */
#include "services/database/DatabaseService.h"

#include "platform/Log.h"

namespace mevo {

namespace {

// Every statement is a no-op on an existing database. Columns added later live in migrate(),
// never here, so old files and new files end up with the same column order.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS orders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    order_id TEXT NOT NULL UNIQUE,
    code TEXT NOT NULL DEFAULT '',
    kiosk_id TEXT NOT NULL DEFAULT 'Unknown',
    source TEXT NOT NULL DEFAULT 'local',
    item_count INTEGER NOT NULL DEFAULT 0,
    subtotal REAL NOT NULL DEFAULT 0,
    discount REAL NOT NULL DEFAULT 0,
    tax REAL NOT NULL DEFAULT 0,
    total REAL NOT NULL DEFAULT 0,
    promo_code TEXT,
    payment_method TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS print_jobs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    job_id TEXT NOT NULL,
    order_id TEXT,
    code TEXT NOT NULL DEFAULT '',
    kiosk_id TEXT NOT NULL DEFAULT 'Unknown',
    source TEXT NOT NULL DEFAULT 'local',
    status TEXT NOT NULL DEFAULT 'created',
    created_at TEXT NOT NULL DEFAULT (datetime('now','localtime')),
    completed_at TEXT,
    remote_route TEXT,
    remote_account TEXT,
    remote_location TEXT,
    remote_ship_address TEXT,
    remote_customer_name TEXT,
    remote_customer_phone TEXT,
    remote_customer_email TEXT,
    remote_table TEXT
);
CREATE TABLE IF NOT EXISTS job_items (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    job_id TEXT NOT NULL,
    package_id TEXT NOT NULL DEFAULT '',
    plu_code TEXT NOT NULL DEFAULT '',
    template_path TEXT NOT NULL DEFAULT '',
    image_path TEXT NOT NULL DEFAULT '',
    quantity INTEGER NOT NULL DEFAULT 1,
    FOREIGN KEY (job_id) REFERENCES print_jobs(job_id)
);
CREATE TABLE IF NOT EXISTS kiosk_events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    event_type TEXT NOT NULL,
    kiosk_id TEXT NOT NULL DEFAULT 'Unknown',
    session_id TEXT,
    code TEXT,
    image_id TEXT,
    package_id TEXT,
    plu_code TEXT,
    detail TEXT,
    value REAL,
    tap_x REAL,
    tap_y REAL,
    created_at TEXT NOT NULL DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS session_summaries (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id TEXT NOT NULL UNIQUE,
    kiosk_id TEXT NOT NULL DEFAULT 'Unknown',
    code TEXT NOT NULL DEFAULT '',
    outcome TEXT NOT NULL DEFAULT 'unknown',
    started_at TEXT NOT NULL DEFAULT '',
    ended_at TEXT NOT NULL DEFAULT '',
    total_spend REAL NOT NULL DEFAULT 0,
    image_count INTEGER NOT NULL DEFAULT 0,
    images_viewed INTEGER NOT NULL DEFAULT 0,
    bg_removal_used INTEGER NOT NULL DEFAULT 0,
    bg_toggle_count INTEGER NOT NULL DEFAULT 0,
    overlay_used INTEGER NOT NULL DEFAULT 0,
    template_switch_count INTEGER NOT NULL DEFAULT 0,
    nudge_shown INTEGER NOT NULL DEFAULT 0,
    nudge_accepted INTEGER NOT NULL DEFAULT 0,
    screen_flow TEXT,
    packages TEXT,
    taps TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS sessions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id TEXT NOT NULL UNIQUE,
    kiosk_id TEXT NOT NULL DEFAULT 'Unknown',
    code TEXT NOT NULL DEFAULT '',
    started_at TEXT NOT NULL DEFAULT (datetime('now','localtime')),
    ended_at TEXT,
    duration_seconds REAL,
    outcome TEXT NOT NULL DEFAULT 'browsing',
    images_viewed INTEGER NOT NULL DEFAULT 0,
    items_added INTEGER NOT NULL DEFAULT 0,
    items_removed INTEGER NOT NULL DEFAULT 0,
    order_total REAL
);
CREATE TABLE IF NOT EXISTS contacts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    email TEXT,
    phone TEXT,
    name TEXT,
    opt_in INTEGER NOT NULL DEFAULT 0,
    kiosk_id TEXT NOT NULL DEFAULT 'Unknown',
    uploaded INTEGER NOT NULL DEFAULT 0,
    attempts INTEGER NOT NULL DEFAULT 0,
    last_error TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now','localtime'))
);
CREATE INDEX IF NOT EXISTS idx_contacts_uploaded ON contacts(uploaded);
CREATE TABLE IF NOT EXISTS free_prints (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code TEXT NOT NULL,
    kiosk_id TEXT NOT NULL DEFAULT 'Unknown',
    count INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL DEFAULT (datetime('now','localtime'))
);
CREATE TABLE IF NOT EXISTS favorites (
    code TEXT NOT NULL,
    image_id TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now','localtime')),
    PRIMARY KEY (code, image_id)
);
CREATE INDEX IF NOT EXISTS idx_free_prints_code ON free_prints(code);
CREATE INDEX IF NOT EXISTS idx_orders_code ON orders(code);
CREATE INDEX IF NOT EXISTS idx_orders_kiosk ON orders(kiosk_id);
CREATE INDEX IF NOT EXISTS idx_orders_created ON orders(created_at);
CREATE INDEX IF NOT EXISTS idx_print_jobs_code ON print_jobs(code);
CREATE INDEX IF NOT EXISTS idx_print_jobs_kiosk ON print_jobs(kiosk_id);
CREATE INDEX IF NOT EXISTS idx_print_jobs_source ON print_jobs(source);
CREATE INDEX IF NOT EXISTS idx_print_jobs_created ON print_jobs(created_at);
CREATE INDEX IF NOT EXISTS idx_print_jobs_order ON print_jobs(order_id);
CREATE INDEX IF NOT EXISTS idx_job_items_job ON job_items(job_id);
CREATE INDEX IF NOT EXISTS idx_job_items_plu ON job_items(plu_code);
CREATE INDEX IF NOT EXISTS idx_events_type ON kiosk_events(event_type);
CREATE INDEX IF NOT EXISTS idx_events_kiosk ON kiosk_events(kiosk_id);
CREATE INDEX IF NOT EXISTS idx_events_session ON kiosk_events(session_id);
CREATE INDEX IF NOT EXISTS idx_events_code ON kiosk_events(code);
CREATE INDEX IF NOT EXISTS idx_events_created ON kiosk_events(created_at);
CREATE INDEX IF NOT EXISTS idx_sessions_kiosk ON sessions(kiosk_id);
CREATE INDEX IF NOT EXISTS idx_sessions_code ON sessions(code);
CREATE INDEX IF NOT EXISTS idx_sessions_started ON sessions(started_at);
CREATE INDEX IF NOT EXISTS idx_sessions_outcome ON sessions(outcome);
CREATE INDEX IF NOT EXISTS idx_summaries_session ON session_summaries(session_id);
CREATE INDEX IF NOT EXISTS idx_summaries_kiosk ON session_summaries(kiosk_id);
CREATE INDEX IF NOT EXISTS idx_summaries_code ON session_summaries(code);
CREATE INDEX IF NOT EXISTS idx_summaries_outcome ON session_summaries(outcome);
CREATE INDEX IF NOT EXISTS idx_summaries_created ON session_summaries(created_at);
)sql";

// Pairs a column to look for with the complete statement that adds it. Both texts must name the
// same column: otherwise the lookup never sees the added column and the ALTER is tried again at
// each open, or it finds another column and the addition never happens.
struct ColumnAddition {
    const char* column;
    const char* alter;
};

// These columns also stand in the CREATE TABLE text, so a new file already has them and the list
// only changes a print_jobs table created without them. All are nullable, so rows already stored
// read NULL there.
constexpr ColumnAddition kRemoteColumns[] = {
    {"remote_route", "ALTER TABLE print_jobs ADD COLUMN remote_route TEXT"},
    {"remote_account", "ALTER TABLE print_jobs ADD COLUMN remote_account TEXT"},
    {"remote_location", "ALTER TABLE print_jobs ADD COLUMN remote_location TEXT"},
    {"remote_ship_address", "ALTER TABLE print_jobs ADD COLUMN remote_ship_address TEXT"},
    {"remote_customer_name", "ALTER TABLE print_jobs ADD COLUMN remote_customer_name TEXT"},
    {"remote_customer_phone", "ALTER TABLE print_jobs ADD COLUMN remote_customer_phone TEXT"},
    {"remote_customer_email", "ALTER TABLE print_jobs ADD COLUMN remote_customer_email TEXT"},
    {"remote_table", "ALTER TABLE print_jobs ADD COLUMN remote_table TEXT"},
};

}  // namespace

// Runs the whole script in one exec call. The result holds a message only on failure, which
// becomes a DatabaseError, so no DatabaseService exists without its tables. It takes no lock
// because it runs inside the constructor, before a caller can hold the object.
void DatabaseService::createTables() {
    if (auto error = db_.exec(kSchema)) throw DatabaseError::initFailed("Schema creation: " + *error);
}

// Reads the table's column list from SQLite and compares names exactly, case included. False means
// "not seen", which covers a missing column as well as a failed read.
bool DatabaseService::hasColumn(MigratedTable table, std::string_view column) {
    const char* sql = nullptr;
    switch (table) {
    case MigratedTable::contacts: sql = "PRAGMA table_info(contacts)"; break;
    case MigratedTable::sessions: sql = "PRAGMA table_info(sessions)"; break;
    case MigratedTable::printJobs: sql = "PRAGMA table_info(print_jobs)"; break;
    case MigratedTable::kioskEvents: sql = "PRAGMA table_info(kiosk_events)"; break;
    case MigratedTable::sessionSummaries: sql = "PRAGMA table_info(session_summaries)"; break;
    }
    auto statement = prepare(sql);
    // Unknown: the addition is attempted, and its failure logged.
    if (!statement) return false;
    // table_info gives one row per column, with the name in result column 1, counted from 0
    // (column 0 is the position).
    while (statement->step() == sqlite::Statement::Step::row) {
        if (!statement->isNull(1) && statement->text(1) == column) return true;
    }
    // Also reached when stepping ends in an error. If the column did exist, SQLite then rejects
    // the ALTER as a duplicate column, and the table stays as it was.
    return false;
}

// Adds what is missing, in a fixed order. A new file passes through here too: scan_count,
// scan_to_checkout_seconds, email_outcome, email_provided and the unique job id index are absent
// from the creation script and come only from these steps.
void DatabaseService::migrate() {
    if (!hasColumn(MigratedTable::contacts, "name")) execLogged("ALTER TABLE contacts ADD COLUMN name TEXT");
    // SQLite adds a NOT NULL column only with a non-null default; contacts already stored then
    // read 0.
    if (!hasColumn(MigratedTable::contacts, "opt_in")) {
        execLogged("ALTER TABLE contacts ADD COLUMN opt_in INTEGER NOT NULL DEFAULT 0");
    }
    if (!hasColumn(MigratedTable::sessions, "scan_count")) {
        execLogged("ALTER TABLE sessions ADD COLUMN scan_count INTEGER NOT NULL DEFAULT 0");
    }
    // Nullable and without a default, so a session with no measured time reads NULL and not a time
    // of zero.
    if (!hasColumn(MigratedTable::sessions, "scan_to_checkout_seconds")) {
        execLogged("ALTER TABLE sessions ADD COLUMN scan_to_checkout_seconds REAL");
    }

    // job_items' foreign key needs print_jobs.job_id unique. Files from before the index may
    // hold several rows of one job id: the last inserted one wins.
    bool hasUniqueJobIds = false;
    // The index is found by name alone, so this text and the CREATE UNIQUE INDEX below must stay
    // the same. If the lookup cannot be prepared, the flag stays false and the steps below run:
    // with the index in place there are no duplicates to delete, and the second CREATE fails and
    // is logged.
    if (auto check = prepare("SELECT 1 FROM sqlite_master WHERE type='index' AND name=?")) {
        check->bindText(1, "idx_print_jobs_job_id");
        hasUniqueJobIds = check->step() == sqlite::Statement::Step::row;
    }
    if (!hasUniqueJobIds) {
        // With foreign keys on, SQLite refuses any deletion from print_jobs while the key
        // job_items points at is not unique ("foreign key mismatch"), so the duplicates could
        // never go and the index never come. The surviving row keeps the job id its items
        // name, so no item is orphaned.
        db_.exec("PRAGMA foreign_keys=OFF;");
        // Must come before the index, which SQLite refuses to build over duplicates. With rowids 3
        // and 7 for job A and 9 for job B, the subquery gives 7 and 9, so only row 3 goes.
        execLogged("DELETE FROM print_jobs WHERE rowid NOT IN (SELECT MAX(rowid) FROM print_jobs GROUP BY job_id)");
        execLogged("CREATE UNIQUE INDEX idx_print_jobs_job_id ON print_jobs(job_id)");
        db_.exec("PRAGMA foreign_keys=ON;");
        logInfo("DATABASE migrated: unique index on print_jobs.job_id \u2014 package data will now record correctly");
    }

    for (const auto& addition : kRemoteColumns) {
        if (!hasColumn(MigratedTable::printJobs, addition.column)) execLogged(addition.alter);
    }
    if (!hasColumn(MigratedTable::kioskEvents, "tap_x")) execLogged("ALTER TABLE kiosk_events ADD COLUMN tap_x REAL");
    if (!hasColumn(MigratedTable::kioskEvents, "tap_y")) execLogged("ALTER TABLE kiosk_events ADD COLUMN tap_y REAL");
    if (!hasColumn(MigratedTable::sessionSummaries, "email_outcome")) {
        execLogged("ALTER TABLE session_summaries ADD COLUMN email_outcome TEXT");
    }
    // Nullable, so summaries stored before the column existed read NULL, which stays distinct from
    // a stored 0.
    if (!hasColumn(MigratedTable::sessionSummaries, "email_provided")) {
        execLogged("ALTER TABLE session_summaries ADD COLUMN email_provided INTEGER");
    }
}

}  // namespace mevo
