#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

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

}  // namespace mevo::testing
