/*
 * Picks a place for secrets and serves them through a cache in front of it. Loads, saves and
 * deletes check the account name, then take the one mutex and hold it across both the backend call
 * and the cache update, so the two cannot be seen out of step. The cache changes only after the
 * backend has answered without an error.
 */
#include "state/SecretStore.h"

#include <cstdlib>

#include "platform/Log.h"
#include "platform/SecretService.h"
#include "platform/Unicode.h"
#include "state/SecretFile.h"

namespace mevo {
namespace {

// Adapts the keyring to the backend interface. A look-up passes on its bytes and its error
// separately, so the store can tell an absent item from a failed read.
class SecretServiceBackend final : public SecretBackend {
public:
    explicit SecretServiceBackend(std::unique_ptr<SecretServiceKeyring> keyring) : keyring_(std::move(keyring)) {}

    Loaded load(const std::string& account) override {
        auto found = keyring_->lookup(account);
        return Loaded{std::move(found.bytes), std::move(found.error)};
    }
    std::optional<std::string> save(const std::string& account, const std::string& value) override {
        return keyring_->store(account, value);
    }
    std::optional<std::string> remove(const std::string& account) override { return keyring_->clear(account); }
    std::string description() const override { return "Secret Service"; }

private:
    std::unique_ptr<SecretServiceKeyring> keyring_;
};

}  // namespace

SecretStore::SecretStore(std::unique_ptr<SecretBackend> backend) : backend_(std::move(backend)) {}

std::shared_ptr<SecretStore> SecretStore::inFile(std::filesystem::path file) {
    return std::make_shared<SecretStore>(std::make_unique<SecretFile>(std::move(file)));
}

std::shared_ptr<SecretStore> SecretStore::open(const AppPaths& paths, bool fileOnly) {
    std::shared_ptr<SecretStore> store;
    if (!fileOnly) {
        std::string whyNot;
        // A null keyring leaves the store unset, and the file store is then chosen below.
        if (auto keyring = SecretServiceKeyring::connect(kBundleIdentifier, whyNot)) {
            store = std::make_shared<SecretStore>(std::make_unique<SecretServiceBackend>(std::move(keyring)));
        }
    }
    if (!store) store = inFile(fileFor(paths));
    return store;
}

std::shared_ptr<SecretStore> SecretStore::forThisMachine(const AppPaths& paths) {
    const char* mevoHome = std::getenv("MEVO_HOME");
    // An empty MEVO_HOME counts as unset, so the Secret Service is still tried.
    return open(paths, mevoHome && *mevoHome);
}

std::optional<std::string> SecretStore::keychainLoad(const std::string& account) {
    if (!unicode::isValidUtf8(account)) return std::nullopt;
    std::lock_guard lock(mutex_);
    // An entry may hold no value, which means the item is known to be absent: that is answered
    // from here as well, without asking the backend again.
    if (auto cached = cache_.find(account); cached != cache_.end()) return cached->second;
    auto loaded = backend_->load(account);
    if (loaded.error) {
        // Not cached: a passing failure must not lock kiosks out until the next start.
        logError("SECRETS could not read " + account, *loaded.error);
        return std::nullopt;
    }
    // Bytes that are not UTF-8 are cached as no item, so later loads give the same answer; the
    // stored item itself is left alone.
    if (loaded.bytes && !unicode::isValidUtf8(*loaded.bytes)) loaded.bytes.reset();
    cache_[account] = loaded.bytes;
    return loaded.bytes;
}

bool SecretStore::keychainSave(const std::string& account, const std::string& value) {
    if (!unicode::isValidUtf8(account)) {
        logError("SECRETS could not save an account whose name is not UTF-8");
        return false;
    }
    std::lock_guard lock(mutex_);
    // On failure the cache is left untouched, so a value cached earlier is still served, matching
    // the old one the backend keeps.
    if (auto failure = backend_->save(account, value)) {
        logError("SECRETS could not save " + account, *failure);
        return false;
    }
    // Cached as a fresh load would read it back.
    cache_[account] = unicode::isValidUtf8(value) ? std::optional<std::string>(value) : std::nullopt;
    return true;
}

bool SecretStore::keychainDelete(const std::string& account) {
    if (!unicode::isValidUtf8(account)) return true;  // no such item can exist
    std::lock_guard lock(mutex_);
    if (auto failure = backend_->remove(account)) {
        logError("SECRETS could not delete " + account, *failure);
        return false;
    }
    // Records the absence rather than erasing the entry, so the next load needs no backend call.
    cache_[account] = std::nullopt;
    return true;
}

std::string SecretStore::description() const { return backend_->description(); }

}  // namespace mevo
