#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/TempHome.h"

// A D-Bus system bus and an Avahi daemon of the test's own, confined to the loopback
// interface, so DNS-SD can be tested without a packet leaving the machine. Only one such
// daemon can run on a machine at a time: tests using it are *_exclusive_test.cpp programs.
// The D-Bus library reads the bus address once per process: one test, one bus.
namespace mevo::testing {

struct ProgramResult {
    int status = -1;
    std::string output;
};

// Runs a program (no shell) with a bounded wait; its standard output is returned.
ProgramResult runProgram(std::vector<std::string> args, std::chrono::milliseconds deadline = std::chrono::seconds(20));

// Polls `condition` every 50 ms (each look may start a program) until it holds or the
// deadline passes; whether it held.
bool eventuallySlowly(const std::function<bool()>& condition, std::chrono::milliseconds deadline = std::chrono::seconds(20));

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
    int busPid_ = 0;
    bool avahiStarted_ = false;
};

}  // namespace mevo::testing
