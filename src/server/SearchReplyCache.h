#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/Clock.h"
#include "services/images/ImageService.h"

namespace mevo {

// Encoded GET /search replies by a key that names everything the reply depends on (the
// route builds it), so a repeated search is a look-up and a copy. Bounded in bytes (keys and
// bodies), the least recently used entry going first; a key is never updated in place, since
// a changed state makes a new key and the old entry simply ages out. Each entry keeps the time
// it was inserted at, for a caller that trusts an entry only for so long. Thread-safe.
class SearchReplyCache {
public:
    struct Entry {
        std::string body;       // the reply's JSON, as sent
        SearchOutcome outcome;  // what the search's log line says
    };

    explicit SearchReplyCache(std::size_t capacityBytes = kDefaultCapacityBytes);

    std::shared_ptr<const Entry> find(const std::string& key);
    // Only an entry inserted at most `maxAge` before `now`, and not after it (a clock set back
    // makes no entry young again).
    std::shared_ptr<const Entry> find(const std::string& key, Clock::TimePoint now, Clock::TimePoint::duration maxAge);
    // An entry larger than the whole capacity is not kept. Inserting a key again replaces
    // its entry and its time.
    void insert(const std::string& key, std::shared_ptr<const Entry> entry, Clock::TimePoint at = {});

    std::size_t sizeBytes() const;

    static constexpr std::size_t kDefaultCapacityBytes = 16 * 1024 * 1024;

private:
    struct Window {
        Clock::TimePoint now;
        Clock::TimePoint::duration maxAge;
    };
    std::shared_ptr<const Entry> lookUp(const std::string& key, std::optional<Window> window);
    struct Slot {
        std::shared_ptr<const Entry> entry;
        std::list<std::string>::iterator recency;
        Clock::TimePoint insertedAt;
    };
    static std::size_t costOf(const std::string& key, const Entry& entry);

    const std::size_t capacityBytes_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Slot> slots_;
    std::list<std::string> recency_;  // most recent first
    std::size_t sizeBytes_ = 0;
};

}  // namespace mevo
