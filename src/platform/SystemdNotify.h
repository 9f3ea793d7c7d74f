#pragma once

#include <string_view>

namespace mevo {

// Tells a supervising systemd about the program (units of Type=notify): the state lines of
// sd_notify, such as "READY=1" or "STATUS=Listening on port 8484". Outside systemd (no
// NOTIFY_SOCKET) it does nothing. Safe from any thread; never blocks for long.
void notifySupervisor(std::string_view state);

}  // namespace mevo
