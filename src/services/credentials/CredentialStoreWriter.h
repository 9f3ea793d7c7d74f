#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"

namespace mevo {

class SettingsStore;

// Writes the credential manager's stored lists off the main loop, which never waits for the
// disk. Values are staged on the main loop and written in order, every key staged since the
// last write in one write of the settings file; a key staged twice meanwhile is written once,
// with its last value. Nothing staged is lost: the destructor writes what is still staged.
class CredentialStoreWriter {
public:
    // Whether the value stored now could not be read whole: it is then kept under
    // "<key>.unreadable-<stamp>" in the same write.
    using Flawed = std::function<bool(const nlohmann::json&)>;
    // A refused write: the keys it held and the store's text. Called on the writer's thread.
    using Failed = std::function<void(const std::string& keys, const std::string& failure)>;

    CredentialStoreWriter(std::shared_ptr<SettingsStore> store, std::shared_ptr<const Clock> clock, Failed failed);
    ~CredentialStoreWriter();
    CredentialStoreWriter(const CredentialStoreWriter&) = delete;
    CredentialStoreWriter& operator=(const CredentialStoreWriter&) = delete;

    // Returns at once; written at the next persist().
    void stage(const std::string& key, nlohmann::json value, Flawed flawed = {});
    // Asks for a write of everything staged; returns at once.
    void persist();
    // Waits until everything persisted so far is written (tests, benchmarks).
    void waitIdle();

private:
    struct Staged {
        nlohmann::json value;
        Flawed flawed;
    };
    void run();
    void write(std::map<std::string, Staged> batch) const;

    const std::shared_ptr<SettingsStore> store_;
    const std::shared_ptr<const Clock> clock_;
    const Failed failed_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Staged> staged_;   // guarded by mutex_
    std::map<std::string, Staged> ready_;    // persisted, not yet taken by the thread
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace mevo
