#include "services/housekeeping/ShareDiscovery.h"

#include <condition_variable>
#include <mutex>

namespace mevo {

namespace {

// What the discovery thread hands back. Shared, so that an event already under way when the
// waiting call gives up still writes to live memory.
template <typename Answer>
struct Awaited {
    std::mutex mutex;
    std::condition_variable changed;
    Answer answer{};
    bool finished = false;

    void finish() {
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        changed.notify_all();
    }

    Answer waitUntilFinishedOr(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, timeout, [this] { return finished; });
        return answer;
    }
};

}  // namespace

std::vector<std::string> DnsSdShareDiscovery::browse(const std::string& type, std::chrono::milliseconds timeout) {
    auto seen = std::make_shared<Awaited<std::vector<std::string>>>();
    ServiceBrowserEvents events;
    events.added = [seen](const BrowsedService& service) {
        const std::lock_guard lock(seen->mutex);
        seen->answer.push_back(service.name);
    };
    // A browse collects for the whole time-out; only a failure (no daemon) ends it early.
    events.failed = [seen](const std::string&) { seen->finish(); };
    auto browser = discovery_->browse(type, std::move(events));
    auto names = seen->waitUntilFinishedOr(timeout);
    browser.reset();
    return names;
}

std::optional<ResolvedService> DnsSdShareDiscovery::resolve(const std::string& name, const std::string& type,
                                                            const std::string& domain, std::chrono::milliseconds timeout) {
    auto where = std::make_shared<Awaited<std::optional<ResolvedService>>>();
    ServiceResolverEvents events;
    events.resolved = [where](const ResolvedService& service) {
        {
            const std::lock_guard lock(where->mutex);
            if (where->finished) return;
            where->answer = service;
        }
        where->finish();
    };
    events.failed = [where] { where->finish(); };
    BrowsedService service;
    service.name = name;
    service.type = type;
    service.domain = domain;
    auto resolver = discovery_->resolve(service, std::move(events));
    auto answer = where->waitUntilFinishedOr(timeout);
    resolver.reset();
    return answer;
}

}  // namespace mevo
