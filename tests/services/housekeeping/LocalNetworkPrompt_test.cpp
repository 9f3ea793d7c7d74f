#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>

#include "services/housekeeping/LocalNetworkPrompt.h"

namespace mevo {
namespace {

std::size_t entries(const char* folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(LocalNetworkPromptTest, EverythingIsGrantedAndNothingIsOpenedOrStarted) {
    const auto descriptors = entries("/proc/self/fd");
    const auto threads = entries("/proc/self/task");

    EXPECT_EQ(local_network::status(), local_network::Status::granted);
    local_network::trigger();
    local_network::openSystemSettings();

    // No socket left open, no thread or helper started behind the caller's back.
    EXPECT_EQ(entries("/proc/self/fd"), descriptors);
    EXPECT_EQ(entries("/proc/self/task"), threads);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // no child process to wait for
}

}  // namespace
}  // namespace mevo
