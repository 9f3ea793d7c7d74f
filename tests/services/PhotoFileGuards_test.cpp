/*
 * Checks that guards taken on photo paths shut each other out per file, and that two threads
 * guarding overlapping lists both finish.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "services/images/PhotoFileGuards.h"

namespace mevo {
namespace {

TEST(PhotoFileGuardsTest, OnePhotoIsHeldByOneHolderAtATime) {
    PhotoFileGuards guards;
    std::atomic<bool> taken{false};
    auto held = guards.guard("/images/06-01-2025/./A_1.jpg");
    std::thread other([&] {
        const auto second = guards.guard("/images/06-01-2025/A_1.jpg");  // the same file, written otherwise
        taken = true;
    });
    // 50 ms is time for the other thread to start and run into the held path.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken) << "two holders of one photo at once";
    // Assigning an empty Held gives the photo up; without it other.join() would wait forever.
    held = PhotoFileGuards::Held();
    other.join();
    EXPECT_TRUE(taken);
    // Another photo is never held up by it.
    const auto first = guards.guard("/images/A_1.jpg");
    const auto unrelated = guards.guard("/images/B_1.jpg");
}

TEST(PhotoFileGuardsTest, OverlappingListsTakenInAnyOrderNeverDeadlock) {
    PhotoFileGuards guards;
    // A plain int on purpose: only the guards keep the two threads' increments apart.
    int shared = 0;
    auto worker = [&](std::vector<std::filesystem::path> photos) {
        for (int i = 0; i < 500; ++i) {
            const auto held = guards.guardAll(photos);
            ++shared;
        }
    };
    std::thread forward(worker, std::vector<std::filesystem::path>{"/i/A.jpg", "/i/B.jpg", "/i/C.jpg"});
    // C.jpg comes twice, so guardAll must also cope with a photo repeated within one list.
    std::thread backward(worker, std::vector<std::filesystem::path>{"/i/C.jpg", "/i/B.jpg", "/i/A.jpg", "/i/C.jpg"});
    forward.join();
    backward.join();
    EXPECT_EQ(shared, 1000);
}

}  // namespace
}  // namespace mevo
