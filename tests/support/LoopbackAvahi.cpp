/*
 * Runs a private D-Bus bus and an avahi-daemon held to the loopback interface by the configuration
 * the constructor writes. Call startBus before startAvahi, because that configuration has the
 * daemon use D-Bus. Both answer with an empty string or a reason, and the destructor stops only a
 * daemon this object started.
 */
#include "support/LoopbackAvahi.h"

#include <chrono>
#include <string>

#include "platform/AtomicFile.h"

namespace mevo::testing {

using namespace std::chrono_literals;

LoopbackAvahi::LoopbackAvahi() {
    const auto folder = home_.path();
    (void)writeFileAtomically(folder / "avahi.conf",
                              "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\nenable-dbus=yes\n"
                              "[wide-area]\nenable-wide-area=no\n");
}

LoopbackAvahi::~LoopbackAvahi() {
    if (avahiStarted_) {
        runProgram({"avahi-daemon", "-k"});
        // Gone before the next test may start one (it keeps a machine-wide pid file).
        eventuallySlowly([] { return runProgram({"avahi-daemon", "-c"}).status != 0; }, 10s);
    }
}

std::string LoopbackAvahi::startBus() { return bus_.start(); }

std::string LoopbackAvahi::startAvahi() {
    // Only one avahi-daemon per machine: its pid file is the lock, wherever it was started.
    const auto lockHeld = [] {
        const auto holder = readFile("/run/avahi-daemon/pid").value_or("");
        return "another avahi-daemon (pid " + holder.substr(0, holder.find('\n')) +
               ") holds this machine's Avahi lock /run/avahi-daemon/pid";
    };
    if (runProgram({"avahi-daemon", "-c"}).status == 0) return lockHeld();
    const auto result = runProgram({"avahi-daemon", "-f", (home_.path() / "avahi.conf").string(), "--no-drop-root",
                                    "--no-chroot", "-D"});
    if (result.status != 0) {
        // Another daemon may have taken the lock between the check above and this start, so the
        // check is repeated to name the holder.
        if (runProgram({"avahi-daemon", "-c"}).status == 0) return lockHeld();
        return "avahi-daemon did not start: " + result.output;
    }
    // Set before the wait, so the destructor stops the daemon even when it does not answer within
    // 10 s.
    avahiStarted_ = true;
    if (!eventuallySlowly([] { return runProgram({"avahi-daemon", "-c"}).status == 0; }, 10s)) return "avahi-daemon is not running";
    return {};
}

}  // namespace mevo::testing
