#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

// What every fuzz target shares. A target is one <Name>/<Name>_fuzz.cpp defining the libFuzzer
// entry point
//     extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// and, when it needs set-up once per process, LLVMFuzzerInitialize. The same file is linked
// into the libFuzzer program (scripts/fuzz, clang) and into the replay program (CTest, any
// compiler), so an input behaves the same in both.
namespace mevo::fuzz {

// Reports a broken property of the code under test and aborts, which both libFuzzer and the
// replay program record as a crash of this input.
[[noreturn]] void fail(std::string_view what, const char* file, int line);

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A fresh folder under the system temp folder for the whole process, removed at exit. It is
// MEVO_HOME from before the first input, so the process-wide logger and settings stay in it.
const std::filesystem::path& scratchHome();

}  // namespace mevo::fuzz

#define FUZZ_REQUIRE(condition) \
    ((condition) ? void() : ::mevo::fuzz::fail(#condition, __FILE__, __LINE__))
