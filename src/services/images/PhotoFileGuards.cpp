/*
 * Serialises work on single photo files by pairing each normalised path with a mutex. The map
 * holds only weak pointers, so the Held that has a mutex locked is also what keeps it alive. The
 * class's own mutex_ covers the map lookup and is released before the wait for a photo, so one
 * busy photo doesn't block callers after another.
 */
#include "services/images/PhotoFileGuards.h"

#include <algorithm>

namespace mevo {

PhotoFileGuards::Held::~Held() {
    for (auto it = mutexes_.rbegin(); it != mutexes_.rend(); ++it) (*it)->unlock();
}

PhotoFileGuards::Held& PhotoFileGuards::Held::operator=(Held&& other) noexcept {
    if (this != &other) {
        for (auto it = mutexes_.rbegin(); it != mutexes_.rend(); ++it) (*it)->unlock();
        mutexes_ = std::move(other.mutexes_);
        // Emptied so that the other object's destructor can't unlock these mutexes a second time.
        other.mutexes_.clear();
    }
    return *this;
}

std::shared_ptr<std::mutex> PhotoFileGuards::mutexFor(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto& slot = guards_[key];
    auto guard = slot.lock();
    if (!guard) {
        guard = std::make_shared<std::mutex>();
        slot = guard;
    }
    // Drop entries of photos nobody holds, so the map stays as small as the work in hand.
    std::erase_if(guards_, [](const auto& entry) { return entry.second.expired(); });
    return guard;
}

PhotoFileGuards::Held PhotoFileGuards::guard(const std::filesystem::path& photo) { return guardAll({photo}); }

PhotoFileGuards::Held PhotoFileGuards::guardAll(const std::vector<std::filesystem::path>& photos) {
    std::vector<std::string> keys;
    keys.reserve(photos.size());
    for (const auto& photo : photos) keys.push_back(photo.lexically_normal().string());
    std::sort(keys.begin(), keys.end());
    // Locking one std::mutex twice on the same thread is undefined, so {b, a, b} must become {a,
    // b}.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    Held held;
    for (const auto& key : keys) {
        auto guard = mutexFor(key);
        guard->lock();
        held.mutexes_.push_back(std::move(guard));
    }
    return held;
}

}  // namespace mevo
