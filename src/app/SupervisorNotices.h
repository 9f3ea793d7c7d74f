#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace mevo {

// What a supervising systemd (units of Type=notify) and an admin at the terminal learn about
// the launch and the kiosk server. Every call is safe from any thread: the server reports
// from its own.
class SupervisorNotices {
public:
    // A headless start shows where the day's dashboard is, on standard output and not
    // through the logger, each time the listener is ready.
    void printDashboardLine() { printDashboardLine_ = true; }

    void launched();                                                 // READY=1
    void listening(std::uint16_t port);                              // "Listening on port N"
    void listenerFailed(const std::string& cause, bool retrying);    // "Listener failed: <cause> (retrying)"
    void serverStopped();                                            // "Server stopped"

private:
    std::atomic<bool> printDashboardLine_{false};
};

}  // namespace mevo
