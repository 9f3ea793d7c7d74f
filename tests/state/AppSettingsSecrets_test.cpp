/*
 * Checks how values move from the settings file into the secret store, and which of the two wins
 * when both hold one. The rule running through the tests is that a settings value is cleared only
 * after the secret store has accepted it, so a failed save loses nothing. Results are read back
 * through a newly opened secrets file, and the settings text and the log are searched to show that
 * no secret is left in them. Mind the two conventions: set returns something truthy on failure,
 * while saving, migrating and setting a code return true on success.
 */
#include <gtest/gtest.h>

#include "platform/AtomicFile.h"
#include "state/AppSettings.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mevo {
namespace {

using nlohmann::json;

constexpr const char* kCodeKey = AppSettings::kRemotePrintLocationCodeKey;
constexpr const char* kCodeAccount = kRemotePrintStationCodeAccount;
// The stored form that the differently typed inputs below must end up as: 26 characters, upper
// case, without separators.
constexpr const char* kStationCode = "QK0123456789ABCDEFGHJKMNPQ";

// A real settings file and a real secrets file under a temp home.
class AppSettingsSecretsTest : public ::testing::Test {
protected:
    // Goes through set for each value, as a running program would, and opens the same home each
    // time, so a second call within a test sees what the first one left.
    std::shared_ptr<AppSettings> settingsWith(const json& stored) {
        auto settings = AppSettings::open(home.paths(), clock);
        for (const auto& [key, value] : stored.items()) EXPECT_FALSE(settings->set(key, value));
        return settings;
    }
    // A new store over the same file knows only what reached the disk, so values held in memory by
    // the running settings cannot make a check pass.
    std::shared_ptr<SecretStore> secretsAfterRestart() const { return SecretStore::inFile(SecretStore::fileFor(home.paths())); }
    std::string settingsFileText() const { return readFile(home.paths().settingsFile()).value_or(""); }

    testing::TempHome home;
    std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
};

// Only an empty or missing settings value lets the secret through. Text made of spaces counts as a
// value and is returned as it is.
TEST_F(AppSettingsSecretsTest, SecureStringPrefersANonEmptySettingsText) {
    struct Case {
        std::optional<json> settingsValue;
        std::optional<std::string> secret;
        std::string expected;
    };
    const Case cases[] = {
        {"   ", "QKSTORED", "   "},  // untrimmed, and it wins
        {"", "QKSTORED", "QKSTORED"},
        {std::nullopt, "QKSTORED", "QKSTORED"},
        {"", std::nullopt, ""},
        {std::nullopt, std::nullopt, ""},
        {"qk-typing", std::nullopt, "qk-typing"},
    };
    for (const auto& c : cases) {
        // A home per case keeps the secret of one case from answering the next, which matters for
        // the cases that expect an empty result.
        testing::TempHome caseHome;
        auto settings = AppSettings::open(caseHome.paths(), clock);
        // No value leaves the key unset, which is a different case from storing an empty string.
        if (c.settingsValue) {
            ASSERT_FALSE(settings->set(kCodeKey, *c.settingsValue));
        }
        if (c.secret) {
            ASSERT_TRUE(settings->secrets().keychainSave(kCodeAccount, *c.secret));
        }
        EXPECT_EQ(settings->secureString(kCodeKey, kCodeAccount), c.expected);
    }
}

TEST_F(AppSettingsSecretsTest, SavingAValidCodeMovesItsStoredFormToTheSecretStore) {
    auto settings = settingsWith({{kCodeKey, "qk-old"}});
    // Mixes lower case, spaces, a hyphen, an en dash and a minus sign. All separators are dropped
    // and the letters raised before the code is judged, so it arrives as kStationCode.
    ASSERT_TRUE(settings->setRemotePrintCode(" qk01-2345 6789\u2013abcd efgh\u2212jkmnpq ", kCodeKey, kCodeAccount));
    // The older text must go as well: secureString prefers the settings, so a leftover "qk-old"
    // would hide the code just saved.
    EXPECT_FALSE(settings->value(kCodeKey));
    EXPECT_EQ(secretsAfterRestart()->keychainLoad(kCodeAccount), kStationCode);
    EXPECT_EQ(settings->secureString(kCodeKey, kCodeAccount), kStationCode);
    EXPECT_EQ(settingsFileText().find(kStationCode), std::string::npos);
}

TEST_F(AppSettingsSecretsTest, SavingAnInvalidOrEmptyCodeKeepsItInTheSettingsAndDeletesTheSecret) {
    // Empty, too short, and the right length of 26 but with an "I", which the alphabet lacks.
    for (const std::string value : {"", "QK123", "QK0123456789ABCDEFGHIJKLMN"}) {
        auto settings = settingsWith({});
        // Saved again in each round, because the round before has deleted it and the home is
        // shared.
        ASSERT_TRUE(settings->secrets().keychainSave(kCodeAccount, kStationCode));
        ASSERT_TRUE(settings->setRemotePrintCode(value, kCodeKey, kCodeAccount));
        EXPECT_EQ(settings->value(kCodeKey), json(value));
        // With an empty settings value secureString falls back to the secret, so a code the user
        // has cleared would come back if the old secret stayed.
        EXPECT_FALSE(secretsAfterRestart()->keychainLoad(kCodeAccount));
        EXPECT_EQ(settings->secureString(kCodeKey, kCodeAccount), value);
    }
}

TEST_F(AppSettingsSecretsTest, MigrationMovesOnlyAValidCode) {
    auto valid = settingsWith({{kCodeKey, "qk0123456789abcdefghjkmnpq"}});
    // An older secret is in place to show that the migrated settings value replaces it.
    ASSERT_TRUE(valid->secrets().keychainSave(kCodeAccount, "QKREPLACED"));
    ASSERT_TRUE(valid->migrateRemotePrintCode(kCodeKey, kCodeAccount));
    EXPECT_FALSE(valid->value(kCodeKey));
    EXPECT_EQ(secretsAfterRestart()->keychainLoad(kCodeAccount), kStationCode);

    // The first home now holds a secret, so the check that an invalid code stores none needs a
    // fresh one.
    testing::TempHome otherHome;
    auto invalid = AppSettings::open(otherHome.paths(), clock);
    ASSERT_FALSE(invalid->set(kCodeKey, "QK0123456789ABCDEFGHJKMNPI"));  // "I" is outside the alphabet
    // True although nothing moved: an invalid code staying in the settings is not a failure, in
    // contrast to a refused save.
    ASSERT_TRUE(invalid->migrateRemotePrintCode(kCodeKey, kCodeAccount));
    EXPECT_EQ(invalid->value(kCodeKey), json("QK0123456789ABCDEFGHJKMNPI"));
    EXPECT_FALSE(invalid->secrets().keychainLoad(kCodeAccount));
    EXPECT_EQ(invalid->secureString(kCodeKey, kCodeAccount), "QK0123456789ABCDEFGHJKMNPI");
}

TEST_F(AppSettingsSecretsTest, LaunchMigrationOfTokens) {
    testing::LogCapture log;
    // The two tokens cover different cases: one conflicts with a stored secret, the other is empty
    // and must be dropped from the settings without creating a secret.
    auto settings = settingsWith({{"serverAuthToken", "from-settings"}, {"vendrelToken", ""}});
    ASSERT_TRUE(settings->secrets().keychainSave(kServerAuthTokenAccount, "from-secret-store"));
    settings->migrateSecretsAtLaunch();
    EXPECT_FALSE(settings->value("serverAuthToken"));
    EXPECT_FALSE(settings->value("vendrelToken"));
    auto secrets = secretsAfterRestart();
    // What the admin wrote into the file while the program was stopped is what they want now.
    EXPECT_EQ(secrets->keychainLoad(kServerAuthTokenAccount), "from-settings");
    EXPECT_FALSE(secrets->keychainLoad(kVendrelTokenAccount));
    EXPECT_EQ(log.count("SECRETS serverAuthToken replaced from settings.json"), 1);

    // A token only in the settings moves; running again changes nothing.
    ASSERT_FALSE(settings->set("vendrelToken", "0fabf4db4fc9e28984e52b5d08b5f9df"));
    settings->migrateSecretsAtLaunch();
    // The first run has cleared the settings value, and the second must not take its absence as a
    // wish to delete the secret.
    settings->migrateSecretsAtLaunch();
    EXPECT_FALSE(settings->value("vendrelToken"));
    EXPECT_EQ(secretsAfterRestart()->keychainLoad(kVendrelTokenAccount), "0fabf4db4fc9e28984e52b5d08b5f9df");
    EXPECT_EQ(settingsFileText().find("0fabf4db4fc9e28984e52b5d08b5f9df"), std::string::npos);

    // The gallery key password written into settings.json on a machine without a window, and
    // changed the same way later; the same value again is no change.
    ASSERT_FALSE(settings->set(kGalleryKeyPasswordAccount, "0a1b2c3d"));
    settings->migrateSecretsAtLaunch();
    EXPECT_FALSE(settings->value(kGalleryKeyPasswordAccount));
    EXPECT_EQ(secretsAfterRestart()->keychainLoad(kGalleryKeyPasswordAccount), "0a1b2c3d");
    EXPECT_EQ(settingsFileText().find("0a1b2c3d"), std::string::npos);
    // No earlier password was stored, so this was a first save and not a replacement.
    EXPECT_EQ(log.count("SECRETS galleryKeyPassword replaced"), 0);
    // The first round replaces 0a1b2c3d and logs it. The second finds the same password already
    // stored, so it clears the settings without logging, which keeps the count below at 1.
    for (const char* value : {"9f8e7d6c", "9f8e7d6c"}) {
        ASSERT_FALSE(settings->set(kGalleryKeyPasswordAccount, value));
        settings->migrateSecretsAtLaunch();
    }
    EXPECT_EQ(secretsAfterRestart()->keychainLoad(kGalleryKeyPasswordAccount), "9f8e7d6c");
    EXPECT_FALSE(settings->value(kGalleryKeyPasswordAccount));
    EXPECT_EQ(settingsFileText().find("9f8e7d6c"), std::string::npos);
    EXPECT_EQ(log.count("SECRETS galleryKeyPassword replaced from settings.json"), 1);
    // The settings value is written before the secret here, yet it still wins: the migration goes
    // by place and not by which was saved last.
    ASSERT_FALSE(settings->set(kKioskEmitSecretAccount, "emit-2"));
    ASSERT_TRUE(settings->secrets().keychainSave(kKioskEmitSecretAccount, "emit-1"));
    settings->migrateSecretsAtLaunch();
    EXPECT_EQ(secretsAfterRestart()->keychainLoad(kKioskEmitSecretAccount), "emit-2");
    EXPECT_EQ(log.count("SECRETS kioskEmitSecret replaced from settings.json"), 1);
    const auto text = log.text();
    // The log may name the key that was replaced but must not contain its value.
    for (const char* secret : {"from-settings", "9f8e7d6c", "emit-2"}) EXPECT_EQ(text.find(secret), std::string::npos);
}

// A secret store that refuses every write.
class RefusingBackend final : public SecretBackend {
public:
    Loaded load(const std::string&) override { return {}; }
    // The returned text is the reason for the failure and turns up at the end of the log lines
    // checked below.
    std::optional<std::string> save(const std::string&, const std::string&) override { return "store refused"; }
    std::optional<std::string> remove(const std::string&) override { return "store refused"; }
    std::string description() const override { return "refusing"; }
};

TEST_F(AppSettingsSecretsTest, NothingLeavesTheSettingsUntilTheSecretStoreHoldsIt) {
    testing::LogCapture log;
    auto secrets = std::make_shared<SecretStore>(std::make_unique<RefusingBackend>());
    // The settings are kept in memory and the secret store is handed in, so only the secret side
    // can fail.
    auto settings = std::make_shared<AppSettings>(SettingsStore::inMemory(), home.paths(), clock, secrets);
    ASSERT_FALSE(settings->set("serverAuthToken", "token-kept-for-next-launch"));
    ASSERT_FALSE(settings->set(kCodeKey, "QK0123456789ABCDEFGHJKMNPQ"));
    // Both migrations must report the failure and leave the settings value untouched, since it is
    // the only copy.
    EXPECT_FALSE(settings->migrateToKeychain("serverAuthToken"));
    EXPECT_FALSE(settings->migrateRemotePrintCode(kCodeKey, kCodeAccount));
    EXPECT_EQ(settings->value("serverAuthToken"), json("token-kept-for-next-launch"));
    EXPECT_EQ(settings->value(kCodeKey), json("QK0123456789ABCDEFGHJKMNPQ"));

    ASSERT_FALSE(settings->set(kCodeKey, "qk-typing"));
    // The code is well formed, so it goes to the secret store and is refused there. The settings
    // keep the earlier "qk-typing" rather than taking the new code.
    EXPECT_FALSE(settings->setRemotePrintCode("QK111111111111111111111111", kCodeKey, kCodeAccount));
    EXPECT_EQ(settings->value(kCodeKey), json("qk-typing"));
    EXPECT_FALSE(settings->setRemotePrintCode("QK-still-typing", kCodeKey, kCodeAccount));  // delete refused

    const auto text = log.text();
    EXPECT_NE(text.find("ERROR SECRETS could not save serverAuthToken: store refused"), std::string::npos) << text;
    EXPECT_NE(text.find("ERROR SECRETS could not save remotePrintStationCode: store refused"), std::string::npos);
    EXPECT_NE(text.find("ERROR SECRETS could not delete remotePrintStationCode: store refused"), std::string::npos);
    // The failed save is logged with its reason, and this further line tells the admin where the
    // token still is.
    EXPECT_EQ(log.count("ERROR SECRETS could not store serverAuthToken; it stays in settings.json"), 1);
    for (const char* secret : {"token-kept-for-next-launch", "QK0123456789ABCDEFGHJKMNPQ", "QK111111111111111111111111"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

TEST_F(AppSettingsSecretsTest, TillKeysAreKeptPerLowerCasedTill) {
    auto settings = settingsWith({});
    // Without a till name there is no account to store under; the call succeeds and does nothing.
    EXPECT_TRUE(settings->setTillEntitlementKey("key-for-nobody", ""));
    EXPECT_FALSE(readFile(SecretStore::fileFor(home.paths())));  // nothing written at all

    // The name ends in a capital E with an acute accent, so lower-casing has to go beyond ASCII
    // for the account to be found.
    ASSERT_TRUE(settings->setTillEntitlementKey("till-key-1", "Harbor\u00C9"));
    EXPECT_EQ(secretsAfterRestart()->keychainLoad("tillEntitlementsKey.harbor\u00E9"), "till-key-1");
    // Another spelling of the same till leads to the same account and overwrites its key instead
    // of adding a second one.
    ASSERT_TRUE(settings->setTillEntitlementKey("till-key-2", "HARBOR\u00C9"));
    EXPECT_EQ(secretsAfterRestart()->keychainLoad("tillEntitlementsKey.harbor\u00E9"), "till-key-2");
    // An empty key deletes the stored one rather than saving an empty secret.
    ASSERT_TRUE(settings->setTillEntitlementKey("", "harbor\u00E9"));
    EXPECT_FALSE(secretsAfterRestart()->keychainLoad("tillEntitlementsKey.harbor\u00E9"));
}

}  // namespace
}  // namespace mevo
