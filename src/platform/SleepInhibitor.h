#pragma once

#include <memory>
#include <string>

namespace mevo {

// Keeps the machine from sleeping while held. Whoever serves kiosks holds one; a machine
// that sleeps drops every kiosk at once.
class SleepInhibitor {
public:
    virtual ~SleepInhibitor();
    // True once held (also when it already was); otherwise false with the reason in `error`.
    virtual bool hold(std::string& error) = 0;
    // Lets the machine sleep again; nothing happens when not held.
    virtual void release() = 0;
    virtual bool held() const = 0;
};

// An inhibitor lock of the login manager ("sleep:idle", mode "block") taken over the system
// bus, with `reason` as its explanation. The lock is the descriptor the login manager hands
// back; releasing closes it. Without a system bus or login manager, or when the manager
// refuses (a lingering user service with no active session), hold() fails with the text.
std::unique_ptr<SleepInhibitor> makeLogindSleepInhibitor(std::string reason);

}  // namespace mevo
