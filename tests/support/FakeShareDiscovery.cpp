/*
 * Plays back scripted browse and resolve answers, recording each request before it may block. Both
 * calls wait through waitWhile() on one condition variable, and release() clears every hold and
 * wakes them. The mutex covers the holds, the records and the count of waiting calls.
 */
#include "support/FakeShareDiscovery.h"

namespace mevo::testing {

bool FakeShareDiscovery::waitWhile(std::unique_lock<std::mutex>& lock, const std::function<bool()>& held,
                                   std::chrono::milliseconds timeout) {
    ++waiting_;
    // The wait gives up the lock while it sleeps, which lets release() and waiting() in. With
    // nothing held it returns true at once.
    const bool freed = released_.wait_for(lock, timeout, [&] { return !held(); });
    --waiting_;
    return freed;
}

std::vector<std::string> FakeShareDiscovery::browse(const std::string& type, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    browsedType = type;
    // The result is ignored: a browse that times out still returns its names, unlike a resolve.
    waitWhile(lock, [this] { return browseHeld_; }, timeout);
    return names;
}

std::optional<ResolvedService> FakeShareDiscovery::resolve(const std::string& name, const std::string& type,
                                                           const std::string& domain, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    resolveCalls.push_back(name + " " + type + " " + domain);
    if (!waitWhile(lock, [this, &name] { return resolvesHeld_.contains(name); }, timeout)) return std::nullopt;
    // An answer set for this name wins over the general one.
    if (const auto found = resolvedByName.find(name); found != resolvedByName.end()) return found->second;
    return resolved;
}

void FakeShareDiscovery::holdBrowse() {
    std::lock_guard lock(mutex_);
    browseHeld_ = true;
}

void FakeShareDiscovery::holdResolve(const std::string& name) {
    std::lock_guard lock(mutex_);
    resolvesHeld_.insert(name);
}

void FakeShareDiscovery::release() {
    {
        std::lock_guard lock(mutex_);
        browseHeld_ = false;
        resolvesHeld_.clear();
    }
    // Waiters have different conditions, so all are woken and each checks its own.
    released_.notify_all();
}

std::size_t FakeShareDiscovery::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

ResolvedService resolvedAt(std::string hostName, std::vector<std::string> addresses) {
    ResolvedService service;
    service.hostName = std::move(hostName);
    service.addresses = std::move(addresses);
    return service;
}

}  // namespace mevo::testing
