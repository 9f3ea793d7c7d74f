/*
 * Keeps replies in a least-recently-used table bounded by bytes. slots_ finds an entry by key, and
 * recency_ orders the same keys by use, each slot holding its key's place in the list. Both finds
 * go through lookUp, which moves a hit to the front; insert evicts from the back. Both containers
 * and sizeBytes_ must change together under the mutex.
 */
#include "server/SearchReplyCache.h"

namespace mevo {

SearchReplyCache::SearchReplyCache(std::size_t capacityBytes) : capacityBytes_(capacityBytes) {}

std::size_t SearchReplyCache::costOf(const std::string& key, const Entry& entry) {
    // Added on insertion and subtracted on removal, so it must give the same figure both times;
    // entries being const keeps it so.
    return key.size() + entry.body.size() + entry.outcome.label.size() + sizeof(Entry) + 64;
}

std::shared_ptr<const SearchReplyCache::Entry> SearchReplyCache::find(const std::string& key) {
    return lookUp(key, std::nullopt);
}

std::shared_ptr<const SearchReplyCache::Entry> SearchReplyCache::find(const std::string& key, Clock::TimePoint now,
                                                                      Clock::TimePoint::duration maxAge) {
    return lookUp(key, Window{now, maxAge});
}

std::shared_ptr<const SearchReplyCache::Entry> SearchReplyCache::lookUp(const std::string& key,
                                                                            std::optional<Window> window) {
    std::lock_guard lock(mutex_);
    const auto slot = slots_.find(key);
    if (slot == slots_.end()) return nullptr;
    const auto insertedAt = slot->second.insertedAt;
    // With a maxAge of 10 s, an entry aged 9 s is served and one aged 10 s is not. A refused entry
    // stays, without moving to the front.
    if (window && (insertedAt > window->now || window->now - insertedAt >= window->maxAge)) return nullptr;
    // splice relinks the node without invalidating iterators, so the slot's stored position stays
    // good.
    recency_.splice(recency_.begin(), recency_, slot->second.recency);
    return slot->second.entry;
}

void SearchReplyCache::insert(const std::string& key, std::shared_ptr<const Entry> entry, Clock::TimePoint at) {
    const std::size_t cost = costOf(key, *entry);
    if (cost > capacityBytes_) return;
    std::shared_ptr<const Entry> dropped;  // freed outside the lock
    std::lock_guard lock(mutex_);
    if (const auto existing = slots_.find(key); existing != slots_.end()) {
        sizeBytes_ -= costOf(key, *existing->second.entry);
        dropped = std::move(existing->second.entry);
        existing->second.entry = std::move(entry);
        existing->second.insertedAt = at;
        recency_.splice(recency_.begin(), recency_, existing->second.recency);
    } else {
        recency_.push_front(key);
        slots_.emplace(key, Slot{std::move(entry), recency_.begin(), at});
    }
    sizeBytes_ += cost;
    // The new entry is at the front and fits alone, so the loop stops before reaching it: with
    // capacity 100, a 60 joined by a 50 is evicted and 50 remains.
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
