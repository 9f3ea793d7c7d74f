/*
 * Moves staged values through two maps to a single writer thread, which hands each batch to the
 * settings store in one call. Staging fills the first map, persisting moves it to the second and
 * wakes the thread, and the thread takes that map whole. One mutex guards both maps and the two
 * flags, and one condition variable serves both the thread and those waiting for idle.
 */
#include "services/credentials/CredentialStoreWriter.h"

#include <utility>

#include "platform/SettingsStore.h"
#include "platform/ThreadName.h"
#include "state/UnreadableValue.h"

namespace mevo {

// The thread starts in the last initializer and uses the other members at once, so thread_ must
// remain the last member declared.
CredentialStoreWriter::CredentialStoreWriter(std::shared_ptr<SettingsStore> store, std::shared_ptr<const Clock> clock,
                                             Failed failed)
    : store_(std::move(store)), clock_(std::move(clock)), failed_(std::move(failed)), thread_([this] { run(); }) {}

CredentialStoreWriter::~CredentialStoreWriter() {
    // Persisting comes before the stop flag: the thread leaves only once ready_ is empty, so this
    // last batch is still written.
    persist();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void CredentialStoreWriter::stage(const std::string& key, nlohmann::json value, Flawed flawed) {
    const std::lock_guard lock(mutex_);
    staged_[key] = Staged{std::move(value), std::move(flawed)};
}

void CredentialStoreWriter::persist() {
    {
        const std::lock_guard lock(mutex_);
        if (staged_.empty()) return;
        // Assignment replaces a value still waiting under the same key, so the newer one wins.
        for (auto& [key, staged] : staged_) ready_[key] = std::move(staged);
        staged_.clear();
    }
    changed_.notify_all();
}

void CredentialStoreWriter::waitIdle() {
    std::unique_lock lock(mutex_);
    // An empty ready_ is not enough, because the batch being written has already been taken out of
    // it.
    changed_.wait(lock, [this] { return ready_.empty() && !writing_; });
}

void CredentialStoreWriter::run() {
    nameThisThread("mevo-credentials");
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
        if (ready_.empty()) return;  // stopping, and everything is written
        auto batch = std::exchange(ready_, {});
        writing_ = true;
        // The lock is released during the write, so staging does not wait for the store.
        lock.unlock();
        write(std::move(batch));
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

void CredentialStoreWriter::write(std::map<std::string, Staged> batch) const {
    std::map<std::string, nlohmann::json> values;
    std::string keys;
    for (auto& [key, staged] : batch) {
        if (staged.flawed) {
            // Only this thread writes these keys, so what is read is what gets replaced.
            if (const auto current = store_->get(key); current && staged.flawed(*current)) {
                // The old value goes into the same map as its replacement, so both reach the store
                // in one call.
                values[unreadableKey(key, clock_->now())] = *current;
            }
        }
        values[key] = std::move(staged.value);
        keys += (keys.empty() ? "" : ", ") + key;
    }
    if (const auto failure = store_->setMany(values); failure && failed_) failed_(keys, *failure);
}

}  // namespace mevo
