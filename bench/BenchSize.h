#pragma once

#include <cstdlib>
#include <string_view>

namespace mevo::bench {

// MEVO_BENCH_SMOKE=1: CI runs every benchmark once on its smallest input, only to prove it
// still builds and runs; its figures then mean nothing.
inline bool smoke() {
    const char* value = std::getenv("MEVO_BENCH_SMOKE");
    return value && std::string_view(value) == "1";
}

// The input size of a real run, or of a smoke run.
template <typename T>
T sized(T full, T smallest) {
    return smoke() ? smallest : full;
}

}  // namespace mevo::bench
