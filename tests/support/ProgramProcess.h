#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace mevo::testing {

// A loopback port free now and kept from this machine's other test processes and from
// loopback clients' own ports until this process ends (the program reads its port from the
// settings).
std::uint16_t freeLoopbackPort();

// A loopback port where nothing listens: bound but never listening, so a connection is
// refused, and no other program takes the port while this lives.
class ClosedLoopbackPort {
public:
    ClosedLoopbackPort();
    ~ClosedLoopbackPort();
    ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
    ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};
inline ClosedLoopbackPort closedLoopbackPort() { return {}; }

// An address on this machine where nothing ever answers (a port bound for the whole test
// program and never listening), for outside services a test does not fake.
std::string nowhereURL(const std::string& path = "/");

// The settings every program a test starts gets unless they name their own: the heartbeat and
// the internet probe go to nowhereURL, so nothing leaves the machine.
void addLoopbackOnlyServices(nlohmann::json& settings);

// Runs the program at `program` with MEVO_HOME set to `home` and no display, and returns its
// process id; standard output and error both go to `output`. Unless the home already has
// settings, the server gets a free port of its own; the settings gain addLoopbackOnlyServices.
// `environment` is set in the program too.
pid_t startProgram(const std::string& program, const std::filesystem::path& home, const std::vector<std::string>& args,
                   const std::filesystem::path& output,
                   const std::vector<std::pair<std::string, std::string>>& environment = {});

// How long a test waits for a program it started to say it is up: the sanitizer build,
// started on a machine busy with other tests, can take tens of seconds.
inline constexpr std::chrono::seconds kProgramStartDeadline{60};

// The program's exit code (128 + signal when a signal ended it); kills it and answers -1 when
// it has not ended within 30 s.
int waitForExit(pid_t pid);

}  // namespace mevo::testing
