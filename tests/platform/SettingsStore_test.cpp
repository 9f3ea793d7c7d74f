/*
 * Checks SettingsStore, a JSON object held in memory and written to a file when it changes. The
 * functions that change it return an error if there is one, so ASSERT_FALSE around them means
 * success. The first tests follow values from a setter to the file and into a second store opened
 * on it, and cover damaged files and failed writes. The later ones add threads: a reader racing a
 * writer, competing updates, and a read during a write that is held up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <thread>

#include "platform/AtomicFile.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

TEST(SettingsStoreTest, WritesPersistSortedAndOwnerOnly) {
    testing::TempHome home;
    // The config folder does not exist yet, so the store has to make it.
    const auto file = home.path() / "config" / "settings.json";
    {
        // The store lives only in this block, so the checks after it see what reached the disk and
        // not what was still in memory.
        auto store = SettingsStore::open(file).store;
        ASSERT_FALSE(store->set("zeta", 1));
        ASSERT_FALSE(store->set("alpha", "text"));
        // A null value removes its key: zeta, stored two lines above, must be gone from the file.
        ASSERT_FALSE(store->setMany({{"list", json::array({1, 2})}, {"zeta", nullptr}}));
    }
    const auto text = readFile(file).value();
    EXPECT_LT(text.find("\"alpha\""), text.find("\"list\""));
    EXPECT_EQ(text.find("zeta"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto reopened = SettingsStore::open(file);
    EXPECT_FALSE(reopened.problem);
    EXPECT_EQ(reopened.store->get("alpha").value(), "text");
    EXPECT_EQ(reopened.store->get("list").value(), json::array({1, 2}));
}

TEST(SettingsStoreTest, UnreadableFileIsSetAsideNotLost) {
    // JSON that breaks off, JSON that is not an object, and an empty file all count as unreadable.
    for (const std::string bad : {"{\"keepAlive\": tru", "[1,2,3]", ""}) {
        testing::TempHome home;
        const auto file = home.path() / "settings.json";
        std::ofstream(file) << bad;
        auto opened = SettingsStore::open(file);
        ASSERT_TRUE(opened.problem.has_value()) << bad;
        EXPECT_FALSE(opened.store->contains("keepAlive"));
        std::optional<std::filesystem::path> kept;
        for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test for the prefix; the rest of the name is left open.
            if (entry.path().filename().string().rfind("settings.json.unreadable-", 0) == 0) kept = entry.path();
        }
        ASSERT_TRUE(kept) << "the bad file must be kept";
        EXPECT_EQ(readFile(*kept).value(), bad);
        // The message has to name the copy, or its reader would not know where the old settings
        // went.
        EXPECT_NE(opened.problem->find(kept->string()), std::string::npos);
        ASSERT_FALSE(opened.store->set("keepAlive", false));
        EXPECT_EQ(readFile(*kept).value(), bad);  // a later write never touches the kept copy
    }
}

TEST(SettingsStoreTest, FailedWriteIsReportedAndNotApplied) {
    testing::TempHome home;
    const auto folder = home.path() / "ro";
    std::filesystem::create_directories(folder);
    auto store = SettingsStore::open(folder / "settings.json").store;
    ASSERT_FALSE(store->set("a", 1));
    // The folder was there when the store was opened. The next write has to fail, not make it
    // anew.
    std::filesystem::remove_all(folder);  // nowhere left to write
    EXPECT_TRUE(store->set("a", 2).has_value());
    // Memory still holds 1, the value last written, so a reader is not given a setting that never
    // reached the disk.
    EXPECT_EQ(store->get("a").value(), 1);
}

TEST(SettingsStoreTest, UpdateManyChangesTheNamedKeysInOneWrite) {
    testing::TempHome home;
    const auto file = home.path() / "settings.json";
    auto store = SettingsStore::open(file).store;
    ASSERT_FALSE(store->setMany({{"a", 1}, {"b", 2}, {"c", 3}, {"other", "kept"}}));
    const auto before = store->revision();
    // The callback sees the named keys that have a value, here a, b and c. What it leaves in the
    // map is then compared by name: a becomes 1 + 10, the erased b and the null c are removed, and
    // d is added. A key that was not named is dropped, and other stays as it was.
    ASSERT_FALSE(store->updateMany({"a", "b", "c", "d"}, [](SettingsStore::Values& values) {
        EXPECT_EQ(values.size(), 3u);  // "d" is not stored
        values["a"] = values["a"].get<int>() + 10;
        values.erase("b");
        values["c"] = nullptr;
        values["d"] = "new";
        values["unnamed"] = "ignored";
    }));
    // Four keys changed, yet the revision rises by one, as for a single write.
    EXPECT_EQ(store->revision(), before + 1);
    const json expected = {{"a", 11}, {"d", "new"}, {"other", "kept"}};
    EXPECT_EQ(store->snapshot(), expected);
    EXPECT_EQ(SettingsStore::open(file).store->snapshot(), expected);
}

TEST(SettingsStoreTest, ReaderRacingWriterAlwaysParsesTheFile) {
    testing::TempHome home;
    const auto file = home.path() / "settings.json";
    auto store = SettingsStore::open(file).store;
    // With 50,000 characters in the file, each later write takes long enough for the reader to
    // meet a file that is being rewritten in place.
    ASSERT_FALSE(store->set("payload", std::string(50000, 'x')));
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!done) {
            const auto text = readFile(file);
            // With exceptions turned off, broken text parses to a discarded value, which is not an
            // object and so counts as bad. An exception escaping this thread would end the whole
            // process.
            if (!text || !json::parse(*text, nullptr, false).is_object()) ++bad;
        }
    });
    for (int i = 0; i < 150; ++i) ASSERT_FALSE(store->set("counter", i));
    done = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(SettingsStore::open(file).store->get("counter").value(), 149);
}

TEST(SettingsStoreTest, UpdateIsAtomicAcrossThreads) {
    auto store = SettingsStore::inMemory();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                // Reading and writing have to be one step here. With a separate get and set, two
                // threads could read the same number and one increment would be lost. The first
                // call finds nothing and starts at 1, and 8 times 250 calls make 2000.
                ASSERT_FALSE(store->update("n", [](std::optional<json> v) { return json(v ? v->get<int>() + 1 : 1); }));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(store->get("n").value(), 2000);
}

// A request's settings read must not queue behind a slow disk: while a write is under way the
// old values are read at once; the new ones once it has landed.
TEST(SettingsStoreTest, ReadsDoNotWaitForASlowWrite) {
    testing::TempHome home;
    std::promise<void> writeStarted;
    std::promise<void> finishWrite;
    auto finish = finishWrite.get_future().share();
    // This writer reports that it has begun and then blocks until the test lets it go, so the
    // write stays under way for as long as needed. A promise can be fulfilled only once, so the
    // test allows for a single write.
    auto store = SettingsStore::open(home.path() / "settings.json", [&](const std::filesystem::path& file, std::string_view text) {
        writeStarted.set_value();
        finish.wait();
        return writeFileAtomically(file, text, 0600);
    }).store;
    auto writing = std::async(std::launch::async, [&] { return store->set("key", "new"); });
    // Without this wait the read could run before the write had begun and would prove nothing.
    writeStarted.get_future().wait();
    auto read = std::async(std::launch::async, [&] { return store->get("key"); });
    const bool readWithoutWaiting = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The writer is released before the assertion. A future from std::async waits for its task
    // when destroyed, so leaving the test with the writer still blocked would hang it.
    finishWrite.set_value();
    ASSERT_TRUE(readWithoutWaiting);
    // Two kinds of empty result: the read found no value, because the key was not stored yet, and
    // the write reported no error.
    EXPECT_FALSE(read.get());
    EXPECT_FALSE(writing.get());
    EXPECT_EQ(store->get("key").value(), "new");
}

}  // namespace
}  // namespace mevo
