#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "services/images/ImageService.h"

namespace mevo {

// Encoded GET /search replies by a key that names everything the reply depends on (the
// route builds it), so a repeated search is a look-up and a copy. Bounded in bytes (keys and
// bodies), the least recently used entry going first; a key is never updated in place, since
// a changed state makes a new key and the old entry simply ages out. Thread-safe.
class SearchReplyCache {
public:
    struct Entry {
        std::string body;       // the reply's JSON, as sent
        SearchOutcome outcome;  // what the search's log line says
    };

    explicit SearchReplyCache(std::size_t capacityBytes = kDefaultCapacityBytes);

    std::shared_ptr<const Entry> find(const std::string& key);
    // An entry larger than the whole capacity is not kept.
    void insert(const std::string& key, std::shared_ptr<const Entry> entry);

    std::size_t sizeBytes() const;

    static constexpr std::size_t kDefaultCapacityBytes = 16 * 1024 * 1024;

private:
    struct Slot {
        std::shared_ptr<const Entry> entry;
        std::list<std::string>::iterator recency;
    };
    static std::size_t costOf(const std::string& key, const Entry& entry);

    const std::size_t capacityBytes_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Slot> slots_;
    std::list<std::string> recency_;  // most recent first
    std::size_t sizeBytes_ = 0;
};

}  // namespace mevo
