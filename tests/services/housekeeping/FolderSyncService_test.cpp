/*
 * Lays out a source and a destination tree under a temporary home, runs synchronization passes
 * over them, and compares the result counts, error texts and remaining files with what the chosen
 * mode should give. The fixture dates its files from a manual clock and hands the same clock to
 * the service, so a file's age is exact and time moves only when a test advances it. A new service
 * is built for each pass, so one pass can influence the next only through the files it leaves.
 * Hooks and a stop token let tests refuse a folder or hold a copy midway.
 */
#include "services/housekeeping/FolderSyncService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/FolderTrees.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ManualClock;
using testing::readWholeFile;
using testing::treeContents;
using testing::writeFileAt;
using Tree = std::map<std::string, std::string>;

class FolderSyncEngineTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }

    // Fresh, empty source and no destination.
    void reset() {
        // A folder that does not exist yet is no error for remove_all, so this works for the first
        // set-up as well as between the cases of a table. Links inside are removed as links, and
        // what they point to stays.
        fs::remove_all(source);
        fs::remove_all(destination);
        fs::create_directories(source);
    }
    // The age is counted back from the manual clock. The default of one hour puts a file well past
    // the moment in which a pass leaves it alone as too fresh, and gives files on both sides the
    // same date unless a test asks otherwise.
    void put(const fs::path& root, const std::string& relative, const std::string& bytes,
             std::chrono::nanoseconds age = 1h) {
        writeFileAt(root / relative, bytes, clock->now() - age);
    }
    // The default stop token belongs to no stop source, so such a pass cannot be asked to stop.
    SyncResult pass(FolderSyncMode mode, const std::set<std::string>& extensions = {"jpg"}, FolderSyncHooks hooks = {},
                    std::stop_token stop = {}) {
        return FolderSyncService(std::move(hooks), clock).sync(source, destination, mode, extensions, stop);
    }

    // Must stay above the two paths, since members are initialized in declaration order and both
    // are built from it.
    testing::TempHome home;
    fs::path source = home.path() / "share" / "Photos";
    fs::path destination = home.path() / "images";
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(FolderSyncEngineTest, EachModeTreatsNewChangedUnchangedAndDestinationOnlyFiles) {
    // The destination starts with changed.jpg, same.jpg and old.jpg, all dated like the source
    // files, so only the size tells "changed!" (8 bytes) from "old" (3 bytes). Update copies
    // new.jpg, changed.jpg and the dated file, giving 3, and skips same.jpg. Add-only copies two
    // and skips both names that exist. Only mirror removes old.jpg, and in the other modes a
    // destination-only file enters none of the counts.
    const struct {
        FolderSyncMode mode;
        int copied, skipped, deleted;
        Tree after;
    } cases[] = {
        {FolderSyncMode::update, 3, 1, 0,
         {{"new.jpg", "new"}, {"changed.jpg", "changed!"}, {"same.jpg", "same"}, {"old.jpg", "gone"},
          {"2024-06-01", "<folder>"}, {"2024-06-01/ABC_0001.jpg", "abc"}}},
        {FolderSyncMode::ignoreExisting, 2, 2, 0,
         {{"new.jpg", "new"}, {"changed.jpg", "old"}, {"same.jpg", "same"}, {"old.jpg", "gone"},
          {"2024-06-01", "<folder>"}, {"2024-06-01/ABC_0001.jpg", "abc"}}},
        {FolderSyncMode::mirror, 3, 1, 1,
         {{"new.jpg", "new"}, {"changed.jpg", "changed!"}, {"same.jpg", "same"},
          {"2024-06-01", "<folder>"}, {"2024-06-01/ABC_0001.jpg", "abc"}}},
    };
    for (const auto& c : cases) {
        reset();
        put(source, "new.jpg", "new");
        put(source, "changed.jpg", "changed!");
        put(source, "same.jpg", "same");
        put(source, "2024-06-01/ABC_0001.jpg", "abc");
        put(destination, "changed.jpg", "old");
        put(destination, "same.jpg", "same");
        put(destination, "old.jpg", "gone");

        const SyncResult result = pass(c.mode);
        EXPECT_EQ(result.copied, c.copied) << toString(c.mode);
        EXPECT_EQ(result.skipped, c.skipped) << toString(c.mode);
        EXPECT_EQ(result.deleted, c.deleted) << toString(c.mode);
        EXPECT_EQ(result.failed, 0) << toString(c.mode);
        EXPECT_TRUE(result.errors.empty()) << toString(c.mode);
        EXPECT_EQ(treeContents(destination), c.after) << toString(c.mode);
    }
}

TEST_F(FolderSyncEngineTest, DatesWithinTwoSecondsCountAsEqual) {
    // With equal sizes a gap of 1 s counts as the same date and 3 s as a change. A different size
    // is enough by itself: "ph" is replaced by "photo" even though the destination is newer. In
    // the add-only mode neither matters, because the name being present settles it.
    const struct {
        const char* what;
        FolderSyncMode mode;
        std::string destinationBytes;
        std::chrono::seconds destinationOlder;  // negative: the destination is newer
        bool copied;
    } cases[] = {
        {"same size, 1 s older", FolderSyncMode::update, "photo", 1s, false},
        {"same size, 3 s older", FolderSyncMode::update, "photo", 3s, true},
        {"same size, 3 s older, mirror", FolderSyncMode::mirror, "photo", 3s, true},
        {"same size, 3 s older, add only", FolderSyncMode::ignoreExisting, "photo", 3s, false},
        {"other size, newer", FolderSyncMode::update, "ph", -60s, true},
        {"other size, newer, mirror", FolderSyncMode::mirror, "ph", -60s, true},
        {"other size, older, add only", FolderSyncMode::ignoreExisting, "ph", 60s, false},
    };
    for (const auto& c : cases) {
        reset();
        put(source, "IMG.jpg", "photo", 1h);
        // Adding the offset to the age makes a positive value older: 1h + 3s is three seconds
        // older than the source, while 1h - 60s is 59 minutes old and so newer.
        put(destination, "IMG.jpg", c.destinationBytes, 1h + c.destinationOlder);
        const SyncResult result = pass(c.mode);
        EXPECT_EQ(result.copied, c.copied ? 1 : 0) << c.what;
        EXPECT_EQ(result.skipped, c.copied ? 0 : 1) << c.what;
        EXPECT_EQ(readWholeFile(destination / "IMG.jpg"), c.copied ? "photo" : c.destinationBytes) << c.what;
    }
}

TEST_F(FolderSyncEngineTest, AFileChangedMomentsAgoWaitsForALaterPass) {
    for (const FolderSyncMode mode : kFolderSyncModes) {
        reset();
        // At one second old the file may still be growing, so it must be skipped in each mode,
        // even where its size and date call for a copy.
        put(source, "fresh.jpg", "being written", 1s);
        put(destination, "fresh.jpg", "earlier", 1h);
        const SyncResult first = pass(mode);
        EXPECT_EQ(first.copied, 0) << toString(mode);
        // Matters for mirror: a source file that has to wait still counts as present, otherwise
        // its earlier copy would be deleted as a destination-only file.
        EXPECT_EQ(first.deleted, 0) << toString(mode);
        EXPECT_EQ(first.skipped, 1) << toString(mode);
        EXPECT_EQ(readWholeFile(destination / "fresh.jpg"), "earlier") << toString(mode);

        // With no copy to compare against, the file would be plainly new, yet its age alone must
        // still hold it back.
        fs::remove(destination / "fresh.jpg");
        EXPECT_EQ(pass(mode).skipped, 1) << toString(mode);
        EXPECT_FALSE(fs::exists(destination / "fresh.jpg")) << toString(mode);
        // Raises the file's age from 1 s to 3 s without touching it, which is enough for the next
        // pass to take it.
        clock->advance(2s);
        EXPECT_EQ(pass(mode).copied, 1) << toString(mode);
        EXPECT_EQ(readWholeFile(destination / "fresh.jpg"), "being written") << toString(mode);
    }
}

TEST_F(FolderSyncEngineTest, ACopyKeepsTheSourceTimeAndTheUsualModeSoTheNextPassCopiesNothing) {
    // The odd nanoseconds give the source a time with a part below one second for the equality
    // check further down. The extension is upper case while the wanted set holds "jpg", so
    // matching has to ignore case.
    writeFileAt(source / "2024-06-01" / "IMG_0001.JPG", "upper-case extension", clock->now() - 1h - 123456789ns);
    ASSERT_FALSE(fs::exists(destination));

    const SyncResult first = pass(FolderSyncMode::update, {"jpg"});
    EXPECT_EQ(first.copied, 1);
    EXPECT_EQ(first.bytes, 20);
    const fs::path copy = destination / "2024-06-01" / "IMG_0001.JPG";
    EXPECT_EQ(readWholeFile(copy), "upper-case extension");
    EXPECT_EQ(testing::modifiedAt(copy), testing::modifiedAt(source / "2024-06-01" / "IMG_0001.JPG"));
    // The mask can only be read by setting it, so it is set to 0 and put back at once. It belongs
    // to the whole process, so nothing else should create files between these two calls.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    // Masking with 0777 drops the file type bits. With a mask of 022, for example, the copy must
    // have 0666 & ~022 = 0644, not the tighter mode a temporary file would often have.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    const SyncResult second = pass(FolderSyncMode::update, {"jpg"});
    // Positionally, copied comes first, skipped third and bytes fifth. One skip with zero bytes
    // proves that the date written by the first pass was close enough to the source's to be
    // recognized.
    EXPECT_EQ(second, (SyncResult{0, 0, 1, 0, 0, {}}));
}

TEST_F(FolderSyncEngineTest, HiddenFilesOtherTypesEmptyFoldersAndLinksAreLeftAlone) {
    const fs::path outside = home.path() / "outside";
    put(outside, "elsewhere.jpg", "outside");
    put(source, "keep.jpg", "keep");
    put(source, ".hidden.jpg", "hidden");
    // The file's own name is not hidden, so only skipping the whole hidden folder keeps it out.
    put(source, ".cache/inside.jpg", "in a hidden folder");
    put(source, "notes.txt", "text");
    fs::create_directories(source / "empty");
    fs::create_symlink(source / "keep.jpg", source / "linked.jpg");
    // Following this link would bring elsewhere.jpg into the destination, and it would show in the
    // tree below.
    fs::create_directory_symlink(outside, source / "linked-folder");
    put(destination, ".old.jpg", "hidden at the destination");
    put(destination, "notes.txt", "kept text");
    fs::create_directories(destination / "left-empty");
    // Has a wanted extension and no partner in the source, so a mirror that treated links as files
    // would delete it.
    fs::create_symlink(outside / "elsewhere.jpg", destination / "link.jpg");

    const SyncResult result = pass(FolderSyncMode::mirror);
    // Only keep.jpg is copied, with its 4 bytes. Everything passed over as hidden, linked or of
    // another type is not even counted as skipped, and mirror finds nothing it may delete.
    EXPECT_EQ(result, (SyncResult{1, 0, 0, 0, 4, {}}));
    EXPECT_EQ(treeContents(destination), (Tree{{"keep.jpg", "keep"},
                                               {".old.jpg", "hidden at the destination"},
                                               {"notes.txt", "kept text"},
                                               {"left-empty", "<folder>"},
                                               {"link.jpg", "<link>"}}));
    EXPECT_EQ(treeContents(outside), (Tree{{"elsewhere.jpg", "outside"}}));
}

TEST_F(FolderSyncEngineTest, EveryFailingCopyIsCountedAndTheFirstTwentyTextsKept) {
    // A plain file occupies the name that the copies need as their folder, so each copy below it
    // fails, while fine.jpg beside it must still get through.
    put(destination, "blocked", "a file where a folder should be");
    // Starting at 100 keeps the numbers at three digits, so name order equals number order:
    // IMG_100 to IMG_124, of which the first twenty end at IMG_119.
    for (int i = 0; i < 25; ++i) put(source, "blocked/IMG_" + std::to_string(100 + i) + ".jpg", "x");
    put(source, "fine.jpg", "fine");

    const SyncResult result = pass(FolderSyncMode::update);
    EXPECT_EQ(result.failed, 25);
    EXPECT_EQ(result.copied, 1);
    ASSERT_EQ(result.errors.size(), 20u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the reason after it open.
    EXPECT_EQ(result.errors.front().rfind("blocked/IMG_100.jpg: ", 0), 0u) << result.errors.front();
    EXPECT_EQ(result.errors.back().rfind("blocked/IMG_119.jpg: ", 0), 0u) << result.errors.back();
    EXPECT_EQ(treeContents(destination), (Tree{{"blocked", "a file where a folder should be"}, {"fine.jpg", "fine"}}));
}

TEST_F(FolderSyncEngineTest, ADestinationFolderLinkedOutsideFailsItsFilesAndWritesNothingThere) {
    const fs::path outside = home.path() / "outside";
    fs::create_directories(outside);
    fs::create_directories(destination);
    // The path destination/2024/a.jpg looks as if it were inside the destination but resolves to
    // the outside folder, so the check has to look at where the link leads. Only that file fails,
    // and b.jpg is still copied.
    fs::create_directory_symlink(outside, destination / "2024");
    put(source, "2024/a.jpg", "a");
    put(source, "b.jpg", "b");

    const SyncResult result = pass(FolderSyncMode::update);
    EXPECT_EQ(result.copied, 1);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.errors, (std::vector<std::string>{"2024/a.jpg: The target is not inside the destination folder"}));
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(FolderSyncEngineTest, ADecomposedDestinationNameIsTheSameFileAsItsComposedSource) {
    // The same visible name in two UTF-8 spellings: C3 A9 is a single accented letter, while 65 CC
    // 81 is a plain "e" followed by a combining accent. Compared byte by byte they differ, and
    // mirror would copy one and delete the other.
    const std::string composed = "Caf\xC3\xA9.jpg";
    const std::string decomposed = "Cafe\xCC\x81.jpg";
    put(source, composed, "photo");
    put(destination, decomposed, "photo");
    EXPECT_EQ(pass(FolderSyncMode::mirror), (SyncResult{0, 0, 1, 0, 0, {}}));
    EXPECT_EQ(treeContents(destination), (Tree{{decomposed, "photo"}}));

    // The longer content forces a copy. It must land on the name already at the destination, or
    // the folder would end up with both spellings.
    put(source, composed, "photo, edited");
    EXPECT_EQ(pass(FolderSyncMode::mirror).copied, 1);
    EXPECT_EQ(treeContents(destination), (Tree{{decomposed, "photo, edited"}}));
}

TEST_F(FolderSyncEngineTest, AStopDuringTheSecondBatchEndsThePassAfterThatBatch) {
    // Makes IMG_10 to IMG_21. In batches of four these are 10 to 13, 14 to 17 and 18 to 21, so a
    // stop during the second batch leaves 8 copies.
    for (int i = 0; i < 12; ++i) put(source, "IMG_" + std::to_string(10 + i) + ".jpg", "photo");
    put(destination, "old.jpg", "would be deleted");

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    FolderSyncHooks hooks;
    hooks.beforeCopy = [&](const std::string& path) {
        if (path != "IMG_14.jpg") return;  // the first of the second batch
        std::unique_lock lock(mutex);
        held = true;
        changed.notify_all();
        // The time limit keeps a failing test from hanging, and the condition guards against a
        // wake-up that comes early or before the wait begins.
        changed.wait_for(lock, 20s, [&] { return released; });
    };
    std::stop_source stop;
    // Written by the pass thread and read here only after the join, so it needs no lock.
    SyncResult result;
    std::thread passThread([&] { result = pass(FolderSyncMode::mirror, {"jpg"}, hooks, stop.get_token()); });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return held; }));
        // Requested before the held copy is let go, so the batch cannot finish and the next one
        // begin before the stop is visible.
        stop.request_stop();
        released = true;
        changed.notify_all();
    }
    passThread.join();

    EXPECT_EQ(result.copied, 8);
    // A stopped pass has not brought everything over, so mirror must not go on to its deletions:
    // old.jpg stays and makes the ninth entry beside the 8 copies.
    EXPECT_EQ(result.deleted, 0);
    const Tree after = treeContents(destination);
    EXPECT_EQ(after.size(), 9u);
    EXPECT_TRUE(after.contains("IMG_17.jpg"));
    EXPECT_FALSE(after.contains("IMG_18.jpg"));
    EXPECT_TRUE(after.contains("old.jpg"));
}

TEST_F(FolderSyncEngineTest, MirrorDeletesNothingWhenTheSourceLooksEmptyOrCannotBeReadWhole) {
    const struct {
        const char* what;
        std::vector<std::string> sourceFiles;
        // Answers true for a source folder that should behave as unreadable. An empty function
        // refuses nothing.
        std::function<bool(const std::string&)> refuse;
        std::string text;
        // An unreadable folder stops the deletions but not the copies: new.jpg is still copied,
        // giving 1, while the file inside 2024 is never reached.
        int copied;
    } cases[] = {
        {"empty source (an unmounted share)", {}, {}, "SYNC mirror deletion skipped — source holds no file: ", 0},
        {"only other file types", {"notes.txt"}, {}, "SYNC mirror deletion skipped — source holds no file: ", 0},
        {"a source folder unreadable", {"2024/a.jpg", "new.jpg"}, [](const std::string& f) { return f == "2024"; },
         "SYNC mirror deletion skipped — source folder not readable (2024): ", 1},
    };
    for (const auto& c : cases) {
        reset();
        for (const auto& file : c.sourceFiles) put(source, file, "source");
        put(destination, "2024/a.jpg", "kept");
        put(destination, "old.jpg", "kept");
        testing::LogCapture log;
        FolderSyncHooks hooks;
        hooks.refuseSourceFolder = c.refuse;

        const SyncResult result = pass(FolderSyncMode::mirror, {"jpg"}, hooks);
        const std::string text = c.text + source.string();
        EXPECT_EQ(result.deleted, 0) << c.what;
        EXPECT_EQ(result.copied, c.copied) << c.what;
        // The same text must be the only error in the result and appear once in the log, so the
        // person reading either learns why nothing was deleted.
        EXPECT_EQ(result.errors, std::vector<std::string>{text}) << c.what;
        EXPECT_EQ(log.count(text), 1) << c.what;
        EXPECT_EQ(readWholeFile(destination / "old.jpg"), "kept") << c.what;
        EXPECT_EQ(readWholeFile(destination / "2024/a.jpg"), "kept") << c.what;
    }
}

TEST_F(FolderSyncEngineTest, AnUnreachableSourceGivesOnlyItsOwnText) {
    const fs::path plainFile = home.path() / "a-file";
    put(home.path(), "a-file", "not a folder");
    // A path that does not exist and a path that is a plain file must be treated alike. The pass
    // ends there, so the mirror texts about skipped deletion do not join the error, and the
    // destination is left as it was.
    for (const fs::path& missing : {home.path() / "Volumes" / "Gone", plainFile}) {
        put(destination, "old.jpg", "kept");
        const SyncResult result = FolderSyncService({}, clock).sync(missing, destination, FolderSyncMode::mirror, {"jpg"});
        EXPECT_EQ(result, (SyncResult{0, 0, 0, 0, 0, {"Source folder is unreachable: " + missing.string()}}));
        EXPECT_EQ(treeContents(destination), (Tree{{"old.jpg", "kept"}}));
    }
}

}  // namespace
}  // namespace mevo
