/*
 * Checks which database writes make SQLite flush its write-ahead log when they commit. A counting
 * VFS takes the place of SQLite's default one, passes each call on to it and counts the syncs of
 * files opened as a log. The fixture installs it before the database opens; the test then runs a
 * fixed series of writes and compares the count before and after each. Event groups sent through
 * submitEvents must leave the count alone, while the other writes must raise it.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "models/KioskEvent.h"
#include "services/database/DatabaseFixture.h"

namespace mevo::testing {
namespace {

// The default VFS wrapped, counting the flushes SQLite asks of a write-ahead log, installed as
// the default while it lives: a connection opened meanwhile goes through it.
class LogFlushCounter {
public:
    // The default VFS has to be looked up before this one is registered, or the lookup would find
    // the counter itself.
    LogFlushCounter() : base_(sqlite3_vfs_find(nullptr)) {
        vfs_ = *base_;
        // SQLite allocates this many bytes for each file it opens, so the size must cover our
        // header and the base VFS's own file behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.zName = "mevo-log-flush-counter";
        vfs_.pAppData = this;
        vfs_.pNext = nullptr;
        vfs_.xOpen = open;
        // The copied functions would be handed this VFS, whose pAppData now points to the counter,
        // so the path calls are passed on with the base VFS they belong to.
        vfs_.xDelete = [](sqlite3_vfs* vfs, const char* name, int syncFolder) {
            return baseOf(vfs)->xDelete(baseOf(vfs), name, syncFolder);
        };
        vfs_.xAccess = [](sqlite3_vfs* vfs, const char* name, int flags, int* result) {
            return baseOf(vfs)->xAccess(baseOf(vfs), name, flags, result);
        };
        vfs_.xFullPathname = [](sqlite3_vfs* vfs, const char* name, int size, char* out) {
            return baseOf(vfs)->xFullPathname(baseOf(vfs), name, size, out);
        };
        sqlite3_vfs_register(&vfs_, /*makeDefault=*/1);
    }
    ~LogFlushCounter() {
        // SQLite keeps a pointer to vfs_, so it must be unregistered before the object goes;
        // registering the base again makes it the default once more.
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, /*makeDefault=*/1);
    }
    // SQLite holds the address of vfs_, and pAppData that of this object, so a copy would still
    // point to the original.
    LogFlushCounter(const LogFlushCounter&) = delete;
    LogFlushCounter& operator=(const LogFlushCounter&) = delete;

    int logFlushes() const { return logFlushes_.load(); }

private:
    // The base VFS's file follows this header in the same allocation.
    struct File {
        // Must stay first: SQLite sees just a sqlite3_file, and the casts to File rely on both
        // having the same address.
        sqlite3_file header;
        LogFlushCounter* owner;
        bool log;
    };
    static sqlite3_vfs* baseOf(sqlite3_vfs* vfs) { return static_cast<LogFlushCounter*>(vfs->pAppData)->base_; }
    // Steps over one File header to the base VFS's file right behind it.
    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(file) + 1); }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<LogFlushCounter*>(vfs->pAppData);
        auto* wrapped = reinterpret_cast<File*>(file);
        // SQLite calls xClose on a file whose pMethods is set, even if the open failed, so this
        // stays null until the base file is really open.
        wrapped->header.pMethods = nullptr;
        const int rc = self->base_->xOpen(self->base_, name, real(file), flags, outFlags);
        if (rc != SQLITE_OK || !real(file)->pMethods) return rc;
        wrapped->owner = self;
        // SQLite passes this flag when it opens a write-ahead log, so syncs of the main database
        // file, as in a checkpoint, are not counted.
        wrapped->log = (flags & SQLITE_OPEN_WAL) != 0;
        wrapped->header.pMethods = &kMethods;
        return rc;
    }

    static const sqlite3_io_methods kMethods;
    sqlite3_vfs* const base_;
    sqlite3_vfs vfs_{};
    // Atomic because the event queue may sync on another thread than the one that reads the count.
    std::atomic<int> logFlushes_ = 0;
};

#define MEVO_FORWARD(method, ...) real(file)->pMethods->method(real(file), ##__VA_ARGS__)
// The entries are positional and must keep the order of sqlite3_io_methods. Version 3 tells SQLite
// that the shared-memory methods, which a write-ahead log normally needs, and the xFetch pair are
// present.
const sqlite3_io_methods LogFlushCounter::kMethods = {
    3,
    [](sqlite3_file* file) { return MEVO_FORWARD(xClose); },
    [](sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) { return MEVO_FORWARD(xRead, out, amount, offset); },
    [](sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        return MEVO_FORWARD(xWrite, data, amount, offset);
    },
    [](sqlite3_file* file, sqlite3_int64 size) { return MEVO_FORWARD(xTruncate, size); },
    [](sqlite3_file* file, int flags) {
        auto* wrapped = reinterpret_cast<File*>(file);
        // Counted before the call is passed on, so a sync that fails counts as well.
        if (wrapped->log) ++wrapped->owner->logFlushes_;
        return MEVO_FORWARD(xSync, flags);
    },
    [](sqlite3_file* file, sqlite3_int64* size) { return MEVO_FORWARD(xFileSize, size); },
    [](sqlite3_file* file, int level) { return MEVO_FORWARD(xLock, level); },
    [](sqlite3_file* file, int level) { return MEVO_FORWARD(xUnlock, level); },
    [](sqlite3_file* file, int* out) { return MEVO_FORWARD(xCheckReservedLock, out); },
    [](sqlite3_file* file, int op, void* arg) { return MEVO_FORWARD(xFileControl, op, arg); },
    [](sqlite3_file* file) { return MEVO_FORWARD(xSectorSize); },
    [](sqlite3_file* file) { return MEVO_FORWARD(xDeviceCharacteristics); },
    [](sqlite3_file* file, int region, int size, int extend, void volatile** out) {
        return MEVO_FORWARD(xShmMap, region, size, extend, out);
    },
    [](sqlite3_file* file, int offset, int count, int flags) { return MEVO_FORWARD(xShmLock, offset, count, flags); },
    [](sqlite3_file* file) { MEVO_FORWARD(xShmBarrier); },
    [](sqlite3_file* file, int remove) { return MEVO_FORWARD(xShmUnmap, remove); },
    [](sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
        return MEVO_FORWARD(xFetch, offset, amount, out);
    },
    [](sqlite3_file* file, sqlite3_int64 offset, void* page) { return MEVO_FORWARD(xUnfetch, offset, page); },
};
#undef MEVO_FORWARD

KioskEvent event(const std::string& type) {
    KioskEvent event;
    event.eventType = type;
    event.kioskId = "K1";
    event.sessionId = "S1";
    return event;
}

class DatabaseCommitFlushTest : public DatabaseFixture {
protected:
    // The batch's answer from the event queue, waited for.
    std::optional<std::string> submit(DatabaseService& db, std::vector<KioskEvent> events) {
        std::promise<std::optional<std::string>> answered;
        auto answer = answered.get_future();
        db.submitEvents(std::move(events), [&answered](std::optional<std::string> failure, std::vector<KioskEvent>) {
            answered.set_value(std::move(failure));
        });
        if (answer.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the batch was never answered";
            return "never answered";
        }
        return answer.get();
    }

    LogFlushCounter counter;  // before the database opens, so its connection goes through it
};

// Event groups leave the log's flush to the queue; every other write, before and after one
// (answered or refused), still has SQLite flush the log at its own commit.
TEST_F(DatabaseCommitFlushTest, EveryWriteButAnEventGroupFlushesTheLogAtItsCommit) {
    // A local of the test body, so the database closes before the fixture destroys the counter
    // that its files point to.
    const auto db = open();
    // Refuses the "poison" event inside the group's transaction, as a failing statement would.
    query("CREATE TRIGGER poison BEFORE INSERT ON kiosk_events WHEN NEW.event_type = 'poison' "
          "BEGIN SELECT RAISE(ROLLBACK, 'refused'); END;");
    // The order matters: an ordinary write follows both the answered and the refused event group,
    // to show that neither leaves the connection committing without a flush.
    const struct {
        const char* name;
        std::function<void()> write;
        bool flushedAtCommit;
    } steps[] = {
        {"favourites", [&] { EXPECT_TRUE(db->setFavorites("AB12", {"I1"})); }, true},
        {"an event group", [&] { EXPECT_EQ(submit(*db, {event("search")}), std::nullopt); }, false},
        {"favourites after an event group", [&] { EXPECT_TRUE(db->setFavorites("AB12", {"I2"})); }, true},
        {"free prints", [&] { EXPECT_EQ(db->recordFreePrints("AB12", "K1", 2), 2); }, true},
        {"a refused event group", [&] { EXPECT_EQ(submit(*db, {event("poison")}), "refused"); }, false},
        {"a contact after a refused group",
         [&] { EXPECT_TRUE(db->insertContact("AB12", "a@b.example", std::nullopt, std::nullopt, true, "K1")); }, true},
        {"events written at once", [&] { EXPECT_EQ(db->recordEventsAndSessions({event("search")}), std::nullopt); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Read anew for each step, so flushes of earlier steps or of opening the database do not
        // count.
        const int before = counter.logFlushes();
        step.write();
        if (step.flushedAtCommit) {
            EXPECT_GT(counter.logFlushes(), before);
        } else {
            EXPECT_EQ(counter.logFlushes(), before);
        }
    }
    // The two "search" events, one from the queue and one written at once; the trigger's ROLLBACK
    // left nothing of the refused group.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kiosk_events"), "2");
}

}  // namespace
}  // namespace mevo::testing
