#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/AppPaths.h"

namespace mevo {

// Accounts of the secret store (the settings keys they migrate from have the same names).
inline constexpr const char* kServerAuthTokenAccount = "serverAuthToken";
inline constexpr const char* kVendrelTokenAccount = "vendrelToken";
inline constexpr const char* kTillwaveTokenAccount = "tillwaveToken";
inline constexpr const char* kFolderSyncPasswordAccount = "folderSyncPassword";
inline constexpr const char* kRemotePrintStationCodeAccount = "remotePrintStationCode";
inline constexpr const char* kTillEntitlementsKeyAccountPrefix = "tillEntitlementsKey.";
// The gallery service's key password: 8 lower-case hexadecimal digits, no built-in value.
inline constexpr const char* kGalleryKeyPasswordAccount = "galleryKeyPassword";
// Sent with every forward to the photo-finding service; no built-in value.
inline constexpr const char* kKioskEmitSecretAccount = "kioskEmitSecret";

// Where secret items are kept: one value per account.
class SecretBackend {
public:
    struct Loaded {
        std::optional<std::string> bytes;  // none: no item
        std::optional<std::string> error;  // the look-up itself failed (not the same as no item)
    };

    virtual ~SecretBackend() = default;
    virtual Loaded load(const std::string& account) = 0;
    // Replace in one step: on failure (error text) the old value is still there.
    virtual std::optional<std::string> save(const std::string& account, const std::string& value) = 0;
    virtual std::optional<std::string> remove(const std::string& account) = 0;
    // "Secret Service" or "file <path>", for the one log line naming the store.
    virtual std::string description() const = 0;
};

// Tokens, station codes, passwords and till keys: never in the settings file, never in a
// log line. Values are cached per account: every writer is in this process, so the cache
// is updated by our own saves and deletes and a request never waits on D-Bus. Safe from
// any thread.
class SecretStore {
public:
    explicit SecretStore(std::unique_ptr<SecretBackend> backend);

    // The owner-only file store ("secrets.json", file 0600 in a 0700 folder).
    static std::shared_ptr<SecretStore> inFile(std::filesystem::path file);
    // Chooses the store for this process: the Secret Service when a session bus is there
    // and its default collection is unlocked (never waiting on an unlock prompt), else the
    // file in the config folder. `fileOnly` skips the Secret Service (MEVO_HOME, tests).
    // The caller logs "SECRETS using " + description() once the log is open.
    static std::shared_ptr<SecretStore> open(const AppPaths& paths, bool fileOnly);
    // open() with `fileOnly` set when MEVO_HOME is.
    static std::shared_ptr<SecretStore> forThisMachine(const AppPaths& paths);
    static std::filesystem::path fileFor(const AppPaths& paths) { return paths.configFolder() / "secrets.json"; }

    // The value as UTF-8 text; none when there is no item, the data is not UTF-8, or the
    // store could not be read.
    std::optional<std::string> keychainLoad(const std::string& account);
    // False (and an ERROR line naming the account) when the value could not be stored; the
    // old value then stays.
    bool keychainSave(const std::string& account, const std::string& value);
    // Removing an absent item succeeds.
    bool keychainDelete(const std::string& account);

    std::string description() const;

private:
    const std::unique_ptr<SecretBackend> backend_;
    mutable std::mutex mutex_;  // also serialises every backend call
    std::map<std::string, std::optional<std::string>> cache_;
};

}  // namespace mevo
