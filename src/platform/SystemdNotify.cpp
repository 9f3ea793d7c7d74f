#include "platform/SystemdNotify.h"

#include <string>
#include <systemd/sd-daemon.h>

namespace mevo {

void notifySupervisor(std::string_view state) {
    // A status text is one line: a line feed would start a new assignment.
    std::string text(state);
    for (auto& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    (void)::sd_notify(0, text.c_str());
}

}  // namespace mevo
