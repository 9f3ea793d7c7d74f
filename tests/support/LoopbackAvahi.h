#pragma once

#include <string>

#include "support/PrivateBus.h"
#include "support/RunProgram.h"
#include "support/TempHome.h"

// A D-Bus system bus and an Avahi daemon of the test's own, confined to the loopback
// interface, so DNS-SD can be tested without a packet leaving the machine. Only one such
// daemon can run on a machine at a time: tests using it are *_exclusive_test.cpp programs.
// The D-Bus library reads the bus address once per process: one test, one bus.
namespace mevo::testing {

// The bus and the daemon, stopped by their process ids when the test ends.
class LoopbackAvahi {
public:
    LoopbackAvahi();
    ~LoopbackAvahi();
    LoopbackAvahi(const LoopbackAvahi&) = delete;
    LoopbackAvahi& operator=(const LoopbackAvahi&) = delete;

    // Empty when the bus is up; otherwise why not.
    std::string startBus();
    // Empty when the daemon runs; otherwise why not.
    std::string startAvahi();

private:
    TempHome home_;
    PrivateBus bus_{home_.path()};
    bool avahiStarted_ = false;
};

}  // namespace mevo::testing
