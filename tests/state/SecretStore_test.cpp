/*
 * Exercises secret storage at three levels: the file on disk, the cache in front of a backend, and
 * the choice of backend. The file tests save through one store and load through a new one, which
 * shows what really reached the disk, and they damage or block the file to see what survives. The
 * cache tests put a counting backend behind the store to tell remembered answers from fresh ones.
 * Throughout, what a load returns must agree with what was actually stored, even after a failed
 * write.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/Crypto.h"
#include "state/SecretFile.h"
#include "state/SecretStore.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

constexpr const char* kToken = "b7e1c2d39f4a4e0c8d1f2a3b4c5d6e7f";

// The mask drops the file type bits but keeps setuid, setgid and sticky, so a stray special bit
// would also fail an exact comparison with 0600.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class SecretStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return SecretStore::fileFor(home.paths()); }
    // Builds a new store on the same path at each call, which is how these tests imitate a
    // restart.
    std::shared_ptr<SecretStore> reopen() const { return SecretStore::inFile(file()); }

    testing::TempHome home;
};

TEST_F(SecretStoreTest, FileIsOwnerOnlyAndSurvivesARestart) {
    auto store = reopen();
    // Loading before anything has been saved is an ordinary absence, not an error.
    EXPECT_FALSE(store->keychainLoad(kServerAuthTokenAccount));
    ASSERT_TRUE(store->keychainSave(kServerAuthTokenAccount, kToken));
    ASSERT_TRUE(store->keychainSave(kFolderSyncPasswordAccount, "p\u00E4ss word"));
    EXPECT_EQ(modeOf(file()), 0600);
    // The folder's mode matters as well: anyone able to write there could replace the file
    // whatever its own mode is.
    EXPECT_EQ(modeOf(file().parent_path()), 0700);
    EXPECT_EQ(readFile(file()).value().find(kToken), std::string::npos);  // not lying about in clear text

    auto restarted = reopen();
    EXPECT_EQ(restarted->keychainLoad(kServerAuthTokenAccount), kToken);
    EXPECT_EQ(restarted->keychainLoad(kFolderSyncPasswordAccount), "p\u00E4ss word");
    EXPECT_EQ(restarted->description(), "file " + file().string());
}

TEST_F(SecretStoreTest, SaveReplacesAndDeleteRemovesOnlyItsAccount) {
    auto store = reopen();
    ASSERT_TRUE(store->keychainSave(kVendrelTokenAccount, "old"));
    // A second account is stored between the two writes to the first, to show that neither the
    // replacement nor the delete disturbs it.
    ASSERT_TRUE(store->keychainSave(kTillwaveTokenAccount, "other"));
    ASSERT_TRUE(store->keychainSave(kVendrelTokenAccount, "new"));
    EXPECT_EQ(store->keychainLoad(kVendrelTokenAccount), "new");
    ASSERT_TRUE(store->keychainDelete(kVendrelTokenAccount));
    EXPECT_TRUE(store->keychainDelete(kVendrelTokenAccount));  // absent: no error
    EXPECT_TRUE(store->keychainDelete("neverStored"));
    EXPECT_FALSE(store->keychainLoad(kVendrelTokenAccount));

    auto restarted = reopen();
    EXPECT_FALSE(restarted->keychainLoad(kVendrelTokenAccount));
    EXPECT_EQ(restarted->keychainLoad(kTillwaveTokenAccount), "other");
    ASSERT_TRUE(restarted->keychainSave("empty", ""));
    // The comparison tells the two cases apart, since an empty optional is not equal to an empty
    // string.
    EXPECT_EQ(reopen()->keychainLoad("empty"), "");  // an empty value is still an item
}

TEST_F(SecretStoreTest, ASaveThatCannotBeWrittenKeepsTheOldValue) {
    testing::LogCapture log;
    auto store = reopen();
    ASSERT_TRUE(store->keychainSave(kServerAuthTokenAccount, kToken));
    // Root may write anywhere, so the folder is taken away: a file stands in its place.
    const auto folder = file().parent_path();
    const auto aside = home.path() / "config-aside";
    // Moving the folder keeps the real secrets file intact for the later check. With a plain file
    // at the folder's path, nothing below it can be opened or created.
    std::filesystem::rename(folder, aside);
    std::ofstream(folder) << "not a folder";

    EXPECT_FALSE(store->keychainSave(kServerAuthTokenAccount, "replacement-token-value"));
    // The value in memory must follow the disk. If the cache took the new value before the write
    // succeeded, callers would see it until a restart and then get the old one back.
    EXPECT_EQ(store->keychainLoad(kServerAuthTokenAccount), kToken);
    EXPECT_FALSE(store->keychainDelete(kServerAuthTokenAccount));
    EXPECT_EQ(store->keychainLoad(kServerAuthTokenAccount), kToken);

    // The plain file has to go first, because a directory cannot be renamed onto it. The reopened
    // store then proves that the original file came through both failures.
    std::filesystem::remove(folder);
    std::filesystem::rename(aside, folder);
    EXPECT_EQ(reopen()->keychainLoad(kServerAuthTokenAccount), kToken);

    const auto text = log.text();
    EXPECT_NE(text.find("ERROR SECRETS could not save serverAuthToken: "), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR SECRETS could not delete serverAuthToken: "), std::string::npos) << text;
    // The messages name the account and the failure, but must contain neither the stored value nor
    // the one that was refused.
    EXPECT_EQ(text.find(kToken), std::string::npos) << text;
    EXPECT_EQ(text.find("replacement-token-value"), std::string::npos) << text;
}

TEST_F(SecretStoreTest, DataThatIsNotUtf8OrNotBase64LoadsAsAbsent) {
    std::filesystem::create_directories(file().parent_path());
    // The first value ends in a byte that opens a three-byte UTF-8 sequence but has nothing after
    // it. The second encodes a surrogate, which UTF-8 forbids. The third is outside the Base64
    // alphabet, and the fourth is not text at all. The valid entry shares the file to show that
    // bad neighbours do not spoil it.
    const nlohmann::json stored = {
        {"latin1", base64Encode("caf\xE9")},
        {"surrogate", base64Encode("\xED\xA0\x80")},
        {"damaged", "***"},
        {"number", 42},
        {"fine", base64Encode("caf\xC3\xA9")},
    };
    ASSERT_FALSE(writeFileAtomically(file(), stored.dump(), 0600));
    auto store = reopen();
    for (const char* account : {"latin1", "surrogate", "damaged", "number"}) EXPECT_FALSE(store->keychainLoad(account)) << account;
    EXPECT_EQ(store->keychainLoad("fine"), "caf\xC3\xA9");
}

TEST_F(SecretStoreTest, AnUnreadableFileIsSetAsideNotOverwritten) {
    testing::LogCapture log;
    std::filesystem::create_directories(file().parent_path());
    // JSON cut off in the middle of a string, as an interrupted write might leave it.
    ASSERT_FALSE(writeFileAtomically(file(), "{\"serverAuthToken\": \"trunc", 0600));
    auto store = reopen();
    EXPECT_FALSE(store->keychainLoad(kServerAuthTokenAccount));
    ASSERT_TRUE(store->keychainSave(kVendrelTokenAccount, "fresh"));
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
        // With a start position of 0, rfind matches only at the beginning, so this is a prefix
        // test that ignores whatever suffix the name carries.
        if (entry.path().filename().string().rfind("secrets.json.unreadable-", 0) == 0) {
            ++setAside;
            EXPECT_EQ(readFile(entry.path()), "{\"serverAuthToken\": \"trunc");
        }
    }
    // Exactly one copy: the load and the save that follows it must not each set one aside.
    EXPECT_EQ(setAside, 1);
    EXPECT_NE(log.text().find("ERROR SECRETS file " + file().string() + " is unreadable; kept as "), std::string::npos);
}

// Counts what reaches the backend, and fails on request.
class RecordingBackend final : public SecretBackend {
public:
    // Counts before the failure check, so failed attempts are included. A missing item comes back
    // with neither value nor error, which lets the store tell absence from a backend that could
    // not answer.
    Loaded load(const std::string& account) override {
        ++loads;
        if (failLoads) return Loaded{std::nullopt, "bus gone"};
        auto found = items.find(account);
        return found == items.end() ? Loaded{} : Loaded{found->second, std::nullopt};
    }
    // An empty result means success and text is the error. A refusal returns before the map is
    // touched, so the old item stays.
    std::optional<std::string> save(const std::string& account, const std::string& value) override {
        if (failWrites) return "refused";
        items[account] = value;
        return std::nullopt;
    }
    std::optional<std::string> remove(const std::string& account) override {
        if (failWrites) return "refused";
        items.erase(account);
        return std::nullopt;
    }
    std::string description() const override { return "recording"; }

    std::map<std::string, std::string> items;
    int loads = 0;
    bool failLoads = false;
    bool failWrites = false;
};

TEST(SecretStoreCacheTest, LoadsReachTheBackendOncePerAccount) {
    auto backend = std::make_unique<RecordingBackend>();
    // The reference is taken before ownership moves into the store. The object itself stays where
    // it is, so it can be inspected for as long as the store lives.
    auto& recorded = *backend;
    recorded.items[kServerAuthTokenAccount] = kToken;
    SecretStore store(std::move(backend));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(store.keychainLoad(kServerAuthTokenAccount), kToken);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.keychainLoad("absent"));
    // Eight loads cost two backend calls, one for the token and one for "absent", so a missing
    // item is remembered as well.
    EXPECT_EQ(recorded.loads, 2);

    // Our own writes keep the cache current without another load.
    ASSERT_TRUE(store.keychainSave(kServerAuthTokenAccount, "second"));
    EXPECT_EQ(store.keychainLoad(kServerAuthTokenAccount), "second");
    ASSERT_TRUE(store.keychainDelete(kServerAuthTokenAccount));
    EXPECT_FALSE(store.keychainLoad(kServerAuthTokenAccount));
    EXPECT_EQ(recorded.loads, 2);

    recorded.failWrites = true;
    ASSERT_TRUE(store.keychainSave("absent", "x") == false);
    // The refused "x" must not have entered the cache.
    EXPECT_FALSE(store.keychainLoad("absent"));
}

TEST(SecretStoreCacheTest, AFailedLoadIsNotRemembered) {
    auto backend = std::make_unique<RecordingBackend>();
    auto& recorded = *backend;
    recorded.items[kServerAuthTokenAccount] = kToken;
    recorded.failLoads = true;
    SecretStore store(std::move(backend));
    EXPECT_FALSE(store.keychainLoad(kServerAuthTokenAccount));
    recorded.failLoads = false;
    // Had the error been cached as an absence, the token would seem lost even after the backend
    // recovered.
    EXPECT_EQ(store.keychainLoad(kServerAuthTokenAccount), kToken);
}

TEST(SecretStoreChoiceTest, WithoutAReachableSecretServiceTheFileIsUsed) {
    testing::TempHome home;
    const auto expected = "file " + SecretStore::fileFor(home.paths()).string();
    // The test process's session bus address names a socket that does not exist.
    EXPECT_EQ(SecretStore::open(home.paths(), /*fileOnly=*/false)->description(), expected);
    EXPECT_EQ(SecretStore::open(home.paths(), /*fileOnly=*/true)->description(), expected);

    // Copied into a string because unsetenv may invalidate the pointer from getenv. The variable
    // must be set at this point, and it is put back below so that later tests in the process see
    // the same environment.
    const std::string address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(SecretStore::open(home.paths(), /*fileOnly=*/false)->description(), expected);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    // MEVO_HOME (set for every test process) always means the file.
    EXPECT_EQ(SecretStore::forThisMachine(home.paths())->description(), expected);
}

}  // namespace
}  // namespace mevo
