#include "server/SearchReplyCache.h"

namespace mevo {

SearchReplyCache::SearchReplyCache(std::size_t capacityBytes) : capacityBytes_(capacityBytes) {}

std::size_t SearchReplyCache::costOf(const std::string& key, const Entry& entry) {
    return key.size() + entry.body.size() + entry.outcome.label.size() + sizeof(Entry) + 64;
}

std::shared_ptr<const SearchReplyCache::Entry> SearchReplyCache::find(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto slot = slots_.find(key);
    if (slot == slots_.end()) return nullptr;
    recency_.splice(recency_.begin(), recency_, slot->second.recency);
    return slot->second.entry;
}

void SearchReplyCache::insert(const std::string& key, std::shared_ptr<const Entry> entry) {
    const std::size_t cost = costOf(key, *entry);
    if (cost > capacityBytes_) return;
    std::shared_ptr<const Entry> dropped;  // freed outside the lock
    std::lock_guard lock(mutex_);
    if (const auto existing = slots_.find(key); existing != slots_.end()) {
        sizeBytes_ -= costOf(key, *existing->second.entry);
        dropped = std::move(existing->second.entry);
        existing->second.entry = std::move(entry);
        recency_.splice(recency_.begin(), recency_, existing->second.recency);
    } else {
        recency_.push_front(key);
        slots_.emplace(key, Slot{std::move(entry), recency_.begin()});
    }
    sizeBytes_ += cost;
    while (sizeBytes_ > capacityBytes_) {
        const auto oldest = slots_.find(recency_.back());
        sizeBytes_ -= costOf(oldest->first, *oldest->second.entry);
        slots_.erase(oldest);
        recency_.pop_back();
    }
}

std::size_t SearchReplyCache::sizeBytes() const {
    std::lock_guard lock(mutex_);
    return sizeBytes_;
}

}  // namespace mevo
