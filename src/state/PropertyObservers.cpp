/*
 * Calls registered callbacks when a numbered property changes. The observed object owns the
 * registry and each subscription holds only a weak pointer to it, so a subscription that outlives
 * the object finds nothing to cancel. One mutex guards the entries, the id counter and the
 * cancelled flags, and it is released before an observer runs.
 */
#include "state/PropertyObservers.h"

#include <utility>
#include <vector>

namespace mevo {

struct Subscription::Registry {
    struct Entry {
        int property;
        std::function<void()> observer;
        bool cancelled = false;  // guarded by mutex
    };
    std::mutex mutex;
    std::uint64_t nextId = 1;
    // Ids only grow and the map sorts by id, so walking it gives registration order. Ids start at
    // 1, which leaves 0 for a subscription that holds nothing.
    std::map<std::uint64_t, std::shared_ptr<Entry>> entries;
};

Subscription::Subscription(Subscription&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The observer held so far must be unregistered first: once the id is overwritten, nothing
        // could remove it.
        cancel();
        registry_ = std::move(other.registry_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Subscription::cancel() {
    if (auto registry = registry_.lock()) {
        std::lock_guard lock(registry->mutex);
        if (auto it = registry->entries.find(id_); it != registry->entries.end()) {
            it->second->cancelled = true;
            registry->entries.erase(it);
        }
    }
    registry_.reset();
    id_ = 0;
}

bool Subscription::active() const {
    auto registry = registry_.lock();
    if (!registry) return false;
    std::lock_guard lock(registry->mutex);
    return registry->entries.count(id_) != 0;
}

PropertyObservers::PropertyObservers() : registry_(std::make_shared<Subscription::Registry>()) {}

Subscription PropertyObservers::add(int property, std::function<void()> observer) {
    std::lock_guard lock(registry_->mutex);
    const auto id = registry_->nextId++;
    registry_->entries.emplace(id, std::make_shared<Subscription::Registry::Entry>(
                                       Subscription::Registry::Entry{property, std::move(observer)}));
    return Subscription(registry_, id);
}

void PropertyObservers::notify(int property) const {
    // Called without the lock held, so an observer may subscribe or cancel.
    std::vector<std::shared_ptr<Subscription::Registry::Entry>> due;
    {
        std::lock_guard lock(registry_->mutex);
        for (const auto& [id, entry] : registry_->entries) {
            if (entry->property == property) due.push_back(entry);
        }
    }
    // The copied pointers keep an entry alive after cancel() erases it from the map, so the flag
    // has to be read again before each call. With observers 1 and 2 due, if 1 cancels 2, entry 2
    // is still in this list but is skipped.
    for (const auto& entry : due) {
        {
            std::lock_guard lock(registry_->mutex);
            if (entry->cancelled) continue;
        }
        entry->observer();
    }
}

}  // namespace mevo
