/*
 * Points this process at a private D-Bus daemon. The constructor writes the daemon's configuration
 * and swaps the address variable but launches nothing; start() launches the daemon from that
 * configuration and keeps its process id for the destructor to signal. Clients that find the bus
 * through the variable can connect only after start() has returned an empty string.
 */
#include "support/PrivateBus.h"

#include <csignal>
#include <cstdlib>

#include "platform/AtomicFile.h"
#include "support/RunProgram.h"

namespace mevo::testing {

PrivateBus::PrivateBus(const std::filesystem::path& folder, Kind kind)
    : folder_(folder),
      variable_(kind == Kind::system ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS"),
      address_("unix:path=" + (folder / "bus").string()) {
    (void)writeFileAtomically(
        folder_ / "dbus.conf",
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>" +
            std::string(kind == Kind::system ? "system" : "session") + "</type><listen>unix:path=" +
            (folder_ / "bus").string() +
            "</listen><auth>EXTERNAL</auth>\n"
            "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/><allow send_type=\"method_call\"/>\n"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow receive_sender=\"*\"/></policy></busconfig>\n");
    // Copied before setenv, which may invalidate the pointer from getenv. An unset variable leaves
    // the optional empty, so the destructor unsets it again.
    if (const char* previous = std::getenv(variable_)) previousAddress_ = previous;
    ::setenv(variable_, address_.c_str(), 1);
}

PrivateBus::~PrivateBus() {
    // A bus never started has pid_ 0, and kill with 0 would signal the test's whole process group.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    if (previousAddress_) {
        ::setenv(variable_, previousAddress_->c_str(), 1);
    } else {
        ::unsetenv(variable_);
    }
}

std::string PrivateBus::start() {
    const auto result =
        runProgram({"dbus-daemon", "--config-file=" + (folder_ / "dbus.conf").string(), "--fork", "--print-pid"});
    // With --fork the launched process exits early, so the printed id is the daemon's own. Empty
    // output gives 0, refused below.
    pid_ = std::atoi(result.output.c_str());
    if (result.status != 0 || pid_ <= 0) return "dbus-daemon did not start";
    return {};
}

}  // namespace mevo::testing
