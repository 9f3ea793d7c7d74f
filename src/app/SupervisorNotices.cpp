/*
 * Passes launch and listener events to systemd as notifications and, when asked to, repeats the
 * port as a dashboard line on standard output. The one shared state is the atomic print flag, read
 * at each listening report.
 */
#include "app/SupervisorNotices.h"

#include <cstdio>

#include "platform/SystemdNotify.h"

namespace mevo {

void SupervisorNotices::launched() { notifySupervisor("READY=1"); }

void SupervisorNotices::listening(std::uint16_t port) {
    notifySupervisor("STATUS=Listening on port " + std::to_string(port));
    if (!printDashboardLine_) return;
    const std::string line = "Dashboard: http://127.0.0.1:" + std::to_string(port) + "/dashboard\n";
    // One write, so the line never interleaves with the logger's.
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Standard output is usually block-buffered on a pipe or file, so without the flush the line
    // could stay unseen while the program runs.
    std::fflush(stdout);
}

void SupervisorNotices::listenerFailed(const std::string& cause, bool retrying) {
    notifySupervisor("STATUS=Listener failed: " + cause + (retrying ? " (retrying)" : ""));
}

void SupervisorNotices::serverStopped() { notifySupervisor("STATUS=Server stopped"); }

}  // namespace mevo
