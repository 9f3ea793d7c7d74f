#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/housekeeping/ShareDiscovery.h"

namespace mevo::testing {

// DNS-SD as a test scripts it: the names a browse sees and what a resolve answers, with
// calls that can be held until the test releases them. A held call waits at most its own
// time-out, and a resolve that runs out answers nothing, as a real one would.
class FakeShareDiscovery final : public ShareDiscovery {
public:
    std::vector<std::string> browse(const std::string& type, std::chrono::milliseconds timeout) override;
    std::optional<ResolvedService> resolve(const std::string& name, const std::string& type, const std::string& domain,
                                           std::chrono::milliseconds timeout) override;

    // Holds the next browses, or the resolves of `name`, until released.
    void holdBrowse();
    void holdResolve(const std::string& name);
    void release();
    // How many calls are waiting now.
    std::size_t waiting() const;

    // Set before the calls they answer.
    std::vector<std::string> names;
    std::optional<ResolvedService> resolved;
    std::map<std::string, ResolvedService> resolvedByName;
    // What was asked.
    std::string browsedType;
    std::vector<std::string> resolveCalls;

private:
    // Waits while `held` is true, up to `timeout`; whether it was released in time.
    bool waitWhile(std::unique_lock<std::mutex>& lock, const std::function<bool()>& held,
                   std::chrono::milliseconds timeout);

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool browseHeld_ = false;
    std::set<std::string> resolvesHeld_;
    std::size_t waiting_ = 0;
};

// A resolved service with a host name and its addresses.
ResolvedService resolvedAt(std::string hostName, std::vector<std::string> addresses);

}  // namespace mevo::testing
