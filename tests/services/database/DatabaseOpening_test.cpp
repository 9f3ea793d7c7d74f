/*
 * Opens the database in the states it can meet on disk: absent, current, in an old layout,
 * unreadable, or with loose file modes. It then checks the schema, the log and the errors that
 * result. Nothing is opened in a shared set-up, because several tests must prepare files or
 * folders before the service touches them. Where the log matters, a LogCapture starts just before
 * the call under test, so earlier lines cannot satisfy or spoil an expectation. The last tests
 * cover the integrity check, emptying all tables and owner-only access.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "platform/Crypto.h"
#include "services/database/DatabaseFixture.h"
#include "support/LogCapture.h"

namespace mevo {
namespace {

using testing::DatabaseFixture;
using testing::LogCapture;

// Logged when an open builds the unique index, which includes the first open of a new file. A
// later open must not log it.
const char* const kMigratedLine =
    "DATABASE migrated: unique index on print_jobs.job_id \u2014 package data will now record correctly";

class DatabaseOpeningTest : public DatabaseFixture {};

TEST_F(DatabaseOpeningTest, FirstOpenCreatesTheWholeSchemaInWriteAheadLogMode) {
    LogCapture log;
    auto db = open();
    EXPECT_EQ(db->filePath(), home.path() / ".local/share/ZEMADozozEzur/kiosk.db");

    // Write-ahead logging is recorded in the file itself, so the tool's separate connection sees
    // the mode that the service chose.
    EXPECT_EQ(query("PRAGMA journal_mode;"), "wal");
    // SQLite adds sqlite_sequence by itself for AUTOINCREMENT tables, so it is left out of the
    // comparison.
    EXPECT_EQ(query("SELECT name FROM sqlite_master WHERE type='table' AND name != 'sqlite_sequence' ORDER BY name;"),
              "contacts\nfavorites\nfree_prints\njob_items\nkiosk_events\norders\nprint_jobs\nsession_summaries\nsessions");
    // The name pattern skips the indexes that SQLite creates on its own for UNIQUE constraints.
    // Any index added to the schema with this prefix has to be listed here too, in sorted place.
    EXPECT_EQ(query("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%' ORDER BY name;"),
              "idx_contacts_uploaded\nidx_events_code\nidx_events_created\nidx_events_kiosk\nidx_events_session\n"
              "idx_events_type\nidx_free_prints_code\nidx_job_items_job\nidx_job_items_plu\nidx_orders_code\n"
              "idx_orders_created\nidx_orders_kiosk\nidx_print_jobs_code\nidx_print_jobs_created\nidx_print_jobs_job_id\n"
              "idx_print_jobs_kiosk\nidx_print_jobs_order\nidx_print_jobs_source\nidx_sessions_code\n"
              "idx_sessions_kiosk\nidx_sessions_outcome\nidx_sessions_started\nidx_summaries_code\n"
              "idx_summaries_created\nidx_summaries_kiosk\nidx_summaries_outcome\nidx_summaries_session");
    // The foreign key in job_items points at job_id, and SQLite accepts a parent column only if it
    // is a primary key or has a unique index. With a plain index, writing items would fail on a
    // connection that enforces foreign keys.
    EXPECT_EQ(query("SELECT sql FROM sqlite_master WHERE name='idx_print_jobs_job_id';"),
              "CREATE UNIQUE INDEX idx_print_jobs_job_id ON print_jobs(job_id)");

    // Columns added by migration follow the created ones.
    EXPECT_EQ(query("SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('sessions') ORDER BY cid DESC "
                    "LIMIT 2);"),
              "scan_to_checkout_seconds,scan_count");
    // Sorting by cid downwards puts the last column first, so email_provided stands at the very
    // end of the table and email_outcome just before it.
    EXPECT_EQ(query("SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('session_summaries') "
                    "ORDER BY cid DESC LIMIT 2);"),
              "email_provided,email_outcome");

    const auto& text = log.text();
    const auto migrated = text.find(kMigratedLine);
    const auto opened = text.find("DATABASE opened at " + db->filePath().string());
    ASSERT_NE(migrated, std::string::npos) << text;
    ASSERT_NE(opened, std::string::npos) << text;
    // The migration has to be finished and logged before the database is reported as opened.
    EXPECT_LT(migrated, opened);
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
}

TEST_F(DatabaseOpeningTest, SecondOpenMigratesNothing) {
    // Closes the first connection at once, so the next open starts from a finished file and not
    // beside a live connection.
    open().reset();
    // All schema statements joined into one text, so any table, column or index changed by the
    // second open would show.
    const auto schemaBefore = query("SELECT group_concat(sql, ';') FROM sqlite_master;");
    LogCapture log;
    auto db = open();
    const auto& text = log.text();
    EXPECT_EQ(text.find("DATABASE migrated"), std::string::npos) << text;
    EXPECT_NE(text.find("DATABASE opened at "), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    EXPECT_EQ(query("SELECT group_concat(sql, ';') FROM sqlite_master;"), schemaBefore);
}

// SQLite enforces foreign keys per connection, so asking the tool for the setting would say
// nothing about the service. The test provokes a violation through the service's own write
// instead.
TEST_F(DatabaseOpeningTest, ForeignKeysAreOnForTheServiceConnection) {
    auto db = open();
    // A job row that vanishes as soon as it is written leaves its item without a parent.
    query("CREATE TRIGGER vanish AFTER INSERT ON print_jobs BEGIN DELETE FROM print_jobs WHERE id = NEW.id; END;");
    LogCapture log;
    // The job insert itself succeeds, then the trigger removes the row, so the item insert is the
    // step that fails.
    db->recordLocalJob("J1", "C1", "K1", "P1", "PLU1", "t.xml", "i.jpg");
    EXPECT_NE(log.text().find("ERROR DATABASE recordLocalJob item step: FOREIGN KEY constraint failed"), std::string::npos)
        << log.text();
    EXPECT_EQ(query("SELECT count(*) FROM job_items;"), "0");
}

TEST_F(DatabaseOpeningTest, AnOldLayoutIsMigratedOnOpen) {
    // The tool creates a database file but not its folders, and the service has not run yet to
    // make them.
    std::filesystem::create_directories(file().parent_path());
    // In this layout job_id has no unique index and J1 appears twice, in rows 1 and 3. Tables such
    // as orders and sessions do not exist yet. The tool can insert the item because its connection
    // does not enforce foreign keys by default.
    query(
        "CREATE TABLE contacts (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT NOT NULL, email TEXT, phone TEXT, "
        "kiosk_id TEXT NOT NULL DEFAULT 'Unknown', uploaded INTEGER NOT NULL DEFAULT 0, attempts INTEGER NOT NULL "
        "DEFAULT 0, last_error TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now','localtime')));"
        "INSERT INTO contacts (code, email) VALUES ('C1', 'a@example.com');"
        "CREATE TABLE print_jobs (id INTEGER PRIMARY KEY AUTOINCREMENT, job_id TEXT NOT NULL, order_id TEXT, "
        "code TEXT NOT NULL DEFAULT '', kiosk_id TEXT NOT NULL DEFAULT 'Unknown', source TEXT NOT NULL DEFAULT 'local', "
        "status TEXT NOT NULL DEFAULT 'created', created_at TEXT NOT NULL DEFAULT (datetime('now','localtime')), "
        "completed_at TEXT);"
        "CREATE TABLE job_items (id INTEGER PRIMARY KEY AUTOINCREMENT, job_id TEXT NOT NULL, package_id TEXT NOT NULL "
        "DEFAULT '', plu_code TEXT NOT NULL DEFAULT '', template_path TEXT NOT NULL DEFAULT '', image_path TEXT NOT NULL "
        "DEFAULT '', quantity INTEGER NOT NULL DEFAULT 1, FOREIGN KEY (job_id) REFERENCES print_jobs(job_id));"
        "INSERT INTO print_jobs (job_id, code) VALUES ('J1', 'earlier'), ('J2', 'other'), ('J1', 'later');"
        "INSERT INTO job_items (job_id, plu_code) VALUES ('J1', 'PLU1');"
        "CREATE TABLE kiosk_events (id INTEGER PRIMARY KEY AUTOINCREMENT, event_type TEXT NOT NULL, kiosk_id TEXT NOT "
        "NULL DEFAULT 'Unknown', session_id TEXT, code TEXT, image_id TEXT, package_id TEXT, plu_code TEXT, detail TEXT, "
        "value REAL, created_at TEXT NOT NULL DEFAULT (datetime('now','localtime')));");

    LogCapture log;
    auto db = open();
    const auto& text = log.text();
    EXPECT_NE(text.find(kMigratedLine), std::string::npos) << text;
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;

    // Column numbers start at 0 and the old contacts table had nine columns, 0 to 8, so those from
    // 9 on were added by the migration. The same holds for print_jobs below.
    EXPECT_EQ(query("SELECT group_concat(name, ',') FROM pragma_table_info('contacts') WHERE cid >= 9;"), "name,opt_in");
    // The old contact survives and gets the added columns' defaults: opt_in 0 and no name.
    EXPECT_EQ(query("SELECT code, opt_in, name IS NULL FROM contacts;"), "C1|0|1");
    EXPECT_EQ(query("SELECT group_concat(name, ',') FROM pragma_table_info('print_jobs') WHERE cid >= 9;"),
              "remote_route,remote_account,remote_location,remote_ship_address,remote_customer_name,"
              "remote_customer_phone,remote_customer_email,remote_table");
    // The old kiosk_events table had eleven columns, 0 to 10, so the added ones start at 11.
    EXPECT_EQ(query("SELECT group_concat(name, ',') FROM pragma_table_info('kiosk_events') WHERE cid >= 11;"), "tap_x,tap_y");
    // The unique index cannot be built while J1 is there twice. The row with the higher id stays,
    // so the code is later and not earlier, and J2 is untouched.
    EXPECT_EQ(query("SELECT job_id, code FROM print_jobs ORDER BY id;"), "J2|other\nJ1|later");
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE name='idx_print_jobs_job_id';"), "1");
    // The surviving row keeps the job id the item names.
    EXPECT_EQ(db->jobItems("J1").size(), 1u);
    // Tables the old file lacked come from the creation script.
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN ('sessions', 'session_summaries', "
                    "'orders', 'free_prints', 'favorites');"),
              "5");
}

TEST_F(DatabaseOpeningTest, BadFilesAndFoldersFailWithTheirDescriptionsAndNeverCrash) {
    // Bytes that are not a database.
    const auto randomFile = home.path() / "random" / "kiosk.db";
    std::filesystem::create_directories(randomFile.parent_path());
    {
        // The inner block closes the stream, so all 8192 bytes are on disk before the service
        // opens the file.
        const auto bytes = randomBytes(8192);
        std::ofstream out(randomFile, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    try {
        DatabaseService db(home.paths(), randomFile);
        ADD_FAILURE() << "opened a file of random bytes";
    } catch (const DatabaseError& error) {
        // SQLite reads the file header only on first use, so opening succeeds and the failure
        // belongs to schema creation. Searching backwards from position 0 tests for a prefix,
        // which leaves the wording after it to SQLite.
        EXPECT_EQ(std::string(error.what()).rfind("Database init failed: Schema creation: ", 0), 0u) << error.what();
        EXPECT_EQ(error.kind(), DatabaseError::Kind::initFailed);
    }

    // A folder that cannot be created: its parent is a file.
    const auto blocker = home.path() / "blocker";
    std::ofstream(blocker) << "x";
    // The folder error reaches the caller as it is, not wrapped in a DatabaseError, so code that
    // opens the service has to expect both types.
    EXPECT_THROW(DatabaseService(home.paths(), blocker / "sub" / "kiosk.db"), std::filesystem::filesystem_error);

    // No data folder at all.
    auto noData = home.paths();
    // Changes a copy of the paths, so the fixture's own home stays usable for the rest of the
    // test.
    noData.dataHome.clear();
    try {
        DatabaseService db(noData);
        ADD_FAILURE() << "opened without a data folder";
    } catch (const DatabaseError& error) {
        // what() carries the prefix for the kind of error, while message() is the bare
        // description.
        EXPECT_STREQ(error.what(), "Database init failed: No Application Support directory");
        EXPECT_EQ(error.message(), "No Application Support directory");
    }

    // A file inside a folder that cannot be opened as a database.
    const auto folderAsFile = home.path() / "a folder";
    std::filesystem::create_directories(folderAsFile);
    try {
        DatabaseService db(home.paths(), folderAsFile);
        ADD_FAILURE() << "opened a folder";
    } catch (const DatabaseError& error) {
        // A folder already fails in sqlite3_open, one step earlier than the random bytes, so this
        // message does not mention schema creation.
        EXPECT_STREQ(error.what(), "Database init failed: sqlite3_open: unable to open database file");
    }
}

TEST_F(DatabaseOpeningTest, AGivenLocationIsUsedAndItsFoldersCreated) {
    // Neither elsewhere nor deeper exists yet, so more than one level of folders has to be
    // created.
    const auto location = home.path() / "elsewhere" / "deeper" / "mine.db";
    DatabaseService db(home.paths(), location);
    EXPECT_EQ(db.filePath(), location);
    EXPECT_TRUE(std::filesystem::exists(location));
    // The default file must not appear beside the given one.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(DatabaseOpeningTest, IntegrityCheckOfASoundFileIsAbsentAndLogged) {
    auto db = open();
    db->recordLocalJob("J1", "C1", "K1", "P1", "PLU1", "t.xml", "i.jpg");
    LogCapture log;
    // An absent result means that no problem was found.
    EXPECT_EQ(db->integrityCheck(), std::nullopt);
    EXPECT_NE(log.text().find("DATABASE integrity check passed"), std::string::npos) << log.text();
}

TEST_F(DatabaseOpeningTest, DeleteAllDataEmptiesEveryTableAndNumberingGoesOn) {
    auto db = open();
    db->recordLocalJob("J1", "C1", "K1", "P1", "PLU1", "t.xml", "i.jpg");
    db->recordLocalJob("J2", "C1", "K1", "P1", "PLU1", "t.xml", "i.jpg");
    db->recordOrder("O1", "C1", "K1", "local", 1, std::nullopt);
    query("INSERT INTO kiosk_events (event_type) VALUES ('search');"
          "INSERT INTO sessions (session_id) VALUES ('S1');"
          "INSERT INTO free_prints (code) VALUES ('C1');"
          "INSERT INTO favorites (code, image_id) VALUES ('C1', 'I1');"
          "INSERT INTO contacts (code) VALUES ('C1');"
          "INSERT INTO session_summaries (session_id) VALUES ('S1');");
    // Adds the row counts of all nine tables, so a single 0 later proves that each one is empty.
    const char* const counts =
        "SELECT (SELECT count(*) FROM orders) + (SELECT count(*) FROM print_jobs) + (SELECT count(*) FROM job_items) + "
        "(SELECT count(*) FROM kiosk_events) + (SELECT count(*) FROM session_summaries) + (SELECT count(*) FROM sessions) "
        "+ (SELECT count(*) FROM contacts) + (SELECT count(*) FROM free_prints) + (SELECT count(*) FROM favorites);";
    // One order, two jobs, two items and six planted rows make 11. This shows that every table had
    // something to delete.
    ASSERT_EQ(query(counts), "11");

    LogCapture log;
    EXPECT_TRUE(db->deleteAllData());
    EXPECT_NE(log.text().find("DATABASE all data deleted"), std::string::npos) << log.text();
    EXPECT_EQ(query(counts), "0");

    db->recordLocalJob("J3", "C1", "K1", "P1", "PLU1", "t.xml", "i.jpg");
    // AUTOINCREMENT remembers the highest id used, and deleting rows does not reset it. After ids
    // 1 and 2 the new job gets 3, so an old row id is not given out again.
    EXPECT_EQ(query("SELECT id FROM print_jobs;"), "3");
}

TEST_F(DatabaseOpeningTest, DeleteAllDataStopsAtTheFirstTableThatRefuses) {
    auto db = open();
    db->recordLocalJob("J1", "C1", "K1", "P1", "PLU1", "t.xml", "i.jpg");
    db->recordOrder("O1", "C1", "K1", "local", 1, std::nullopt);
    // The trigger makes the orders table refuse deletion, and its text comes back as SQLite's
    // error message, which the log line must contain.
    query("INSERT INTO kiosk_events (event_type) VALUES ('search');"
          "CREATE TRIGGER keep_orders BEFORE DELETE ON orders BEGIN SELECT RAISE(ABORT, 'orders are kept'); END;");
    LogCapture log;
    // A false result does not mean that nothing was deleted. The tables emptied before the refusal
    // stay empty, so the caller is left with a partly cleared database.
    EXPECT_FALSE(db->deleteAllData());
    EXPECT_NE(log.text().find("ERROR DATABASE deleteAllData orders: orders are kept"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("all data deleted"), std::string::npos);
    // Tables before the refusing one are emptied, the ones after it untouched.
    EXPECT_EQ(query("SELECT (SELECT count(*) FROM job_items), (SELECT count(*) FROM print_jobs), "
                    "(SELECT count(*) FROM orders), (SELECT count(*) FROM kiosk_events);"),
              "0|0|1|1");
}

}  // namespace
}  // namespace mevo

namespace mevo {
namespace {

// Returns the permission bits without the file type. If the file cannot be read it returns 07777,
// which equals neither 0600 nor 0700, so a missing file fails the expectation instead of passing
// unnoticed.
mode_t databaseModeOf(const std::filesystem::path& path) {
    // The word struct is needed because a function is also named stat.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 07777;
    return info.st_mode & 07777;
}

// Guests' contact details: the file, its write-ahead log and shared memory and their folder
// are the owner's alone, also when an older version left them readable by others.
TEST_F(DatabaseOpeningTest, TheFileItsLogAndItsFolderAreOwnerOnlyFreshOrFromBefore) {
    const auto folder = file().parent_path();
    // SQLite names these two files by adding the endings to the full database file name.
    const std::filesystem::path wal = file().string() + "-wal", shm = file().string() + "-shm";
    {
        // The log and shared memory exist while a connection is open, so their modes are checked
        // inside this block, before the service closes.
        auto fresh = open();
        EXPECT_EQ(databaseModeOf(file()), 0600u);
        EXPECT_EQ(databaseModeOf(wal), 0600u);
        EXPECT_EQ(databaseModeOf(shm), 0600u);
        EXPECT_EQ(databaseModeOf(folder), 0700u);
        // An older version's modes, with the log still there as a kill leaves it.
        for (const auto& path : {file(), wal, shm}) ::chmod(path.c_str(), 0644);
        ::chmod(folder.c_str(), 0755);
    }
    // Append mode creates the log if it is gone and keeps its content if it is still there. An
    // empty log is valid and holds no changes to replay.
    std::ofstream(wal, std::ios::app).flush();  // the clean close removed it; a kill would not
    ::chmod(wal.c_str(), 0644);
    // This open has to tighten files that already exist, not just create new ones with the right
    // mode. It stays open during the checks so that the log is still there.
    auto reopened = open();
    for (const auto& path : {file(), wal}) EXPECT_EQ(databaseModeOf(path), 0600u) << path;
    EXPECT_EQ(databaseModeOf(folder), 0700u);
}

}  // namespace
}  // namespace mevo
