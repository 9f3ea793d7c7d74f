/*
 * Counts how often the maker inside a Lazy runs, and checks when it first runs and when it is let
 * go. Reading goes through get, which returns a reference, so comparing addresses shows whether
 * the racing readers met one object.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Lazy.h"

namespace mevo {
namespace {

TEST(LazyTest, NothingIsMadeUntilTheFirstRead) {
    int made = 0;
    {
        const Lazy<std::string> value([&made] {
            ++made;
            return std::string("zone");
        });
        EXPECT_EQ(made, 0);
    }
    EXPECT_EQ(made, 0);  // never read: never made
}

// Readers racing for the first read all get the one value, made once.
TEST(LazyTest, ConcurrentFirstReadsMakeTheValueOnce) {
    std::atomic<int> made = 0;
    const Lazy<std::string> value([&made] {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the others arrive meanwhile
        return std::string("Europe/Vienna");
    });
    std::vector<const std::string*> seen(8, nullptr);
    std::vector<std::thread> readers;
    // Each thread writes its own slot of a vector that no longer changes size, so the slots need
    // no lock; the joins come before they are read.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        readers.emplace_back([&value, &seen, i] { seen[i] = &value.get(); });
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(made.load(), 1);
    for (const auto* read : seen) {
        ASSERT_EQ(read, seen.front());
        EXPECT_EQ(*read, "Europe/Vienna");
    }
}

TEST(LazyTest, TheMakerIsReleasedOnceUsed) {
    auto captured = std::make_shared<int>(7);
    const std::weak_ptr<int> watch = captured;
    // Moving captured in leaves the maker as the only owner, so watch expires once the maker is
    // destroyed.
    const Lazy<int> value([captured = std::move(captured)] { return *captured * 6; });
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(value.get(), 42);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(value.get(), 42);
}

}  // namespace
}  // namespace mevo
