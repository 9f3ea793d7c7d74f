#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mevo::testing {

// A D-Bus system or session bus of the test's own: a dbus-daemon listening on a socket in
// `folder`, anyone may own any name, nothing is started on demand. While it lives
// DBUS_SYSTEM_BUS_ADDRESS (or DBUS_SESSION_BUS_ADDRESS) leads to it; the address before is
// put back and the daemon stopped by its process id at the end.
class PrivateBus {
public:
    enum class Kind { system, session };

    explicit PrivateBus(const std::filesystem::path& folder, Kind kind = Kind::system);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the bus is up; otherwise why not.
    std::string start();
    const std::string& address() const { return address_; }

private:
    std::filesystem::path folder_;
    const char* variable_;
    std::string address_;
    std::optional<std::string> previousAddress_;
    int pid_ = 0;
};

}  // namespace mevo::testing
