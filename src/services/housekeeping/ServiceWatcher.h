#pragma once

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mevo {

class AppSettings;
class AppState;

// Keeps the server's own long-running services alive: each pass asks every service whether
// it is alive, keeps its row in the app state up to date and restarts one that is down
// (unless the keepAlive setting is stored false). No back-off and no limit: a service that
// stays down is tried at every pass.
//
// It belongs to the main loop: make it there with make_shared, and call everything there.
class ServiceWatcher : public std::enable_shared_from_this<ServiceWatcher> {
public:
    struct ServiceCheck {
        std::string id;  // the key of the service's row
        // Answers at once whether the service is alive now.
        std::function<bool()> isAlive;
        // Starts the service again (`manual`: staff asked for it); may start work elsewhere
        // and return at once. Answers whether it started anything: a service with nothing
        // to restart answers false, and then no restart is counted or logged.
        std::function<bool(bool manual)> restart;
    };

    static constexpr std::chrono::milliseconds kInterval{30000};
    // How long after a manual restart the service is asked again.
    static constexpr std::chrono::milliseconds kManualFollowUp{2000};

    ServiceWatcher(asio::io_context& mainLoop, std::shared_ptr<AppState> appState,
                   std::shared_ptr<const AppSettings> settings, std::vector<ServiceCheck> checks,
                   std::chrono::milliseconds interval = kInterval,
                   std::chrono::milliseconds manualFollowUp = kManualFollowUp);

    // One pass now, then one every interval; again replaces the timer (one timer at most).
    void start();
    // One pass over the checks, in order.
    void tick();
    // Restarts one service at staff's request, whatever keepAlive says; an unknown id does
    // nothing. The outcome is recorded once the follow-up delay has passed.
    void manualRestart(const std::string& id);

private:
    void scheduleNextPass();
    const ServiceCheck* find(const std::string& id) const;

    asio::io_context& mainLoop_;
    const std::shared_ptr<AppState> appState_;
    const std::shared_ptr<const AppSettings> settings_;
    const std::vector<ServiceCheck> checks_;
    const std::chrono::milliseconds interval_;
    const std::chrono::milliseconds manualFollowUp_;
    asio::steady_timer timer_;
};

}  // namespace mevo
