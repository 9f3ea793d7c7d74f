#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "services/database/EventCommitQueue.h"

namespace mevo {
namespace {

KioskEvent numbered(int number) {
    KioskEvent e;
    e.eventType = "search";
    e.kioskId = std::to_string(number);
    return e;
}

// Batches from many threads while groups commit slowly, then a stop with batches still
// queued: each batch is answered exactly once, only after the commit that held it returned,
// and whatever comes after the stop is refused at once.
TEST(EventCommitQueueTest, AnswersEachBatchOnceAfterItsCommitAndAtStop) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 25;
    std::mutex mutex;
    std::set<std::string> committed;
    std::multiset<std::string> answered;
    std::vector<std::string> early;  // answered before their commit returned
    std::atomic<int> groups = 0;

    EventCommitQueue queue([&](std::vector<EventCommitQueue::Batch>& group) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++groups;
        std::lock_guard lock(mutex);
        for (const auto& batch : group) committed.insert(batch.events.front().kioskId);
    });
    const auto done = [&](std::optional<std::string> failure, std::vector<KioskEvent> events) {
        EXPECT_FALSE(failure);
        std::lock_guard lock(mutex);
        const auto& id = events.front().kioskId;
        if (!committed.count(id)) early.push_back(id);
        answered.insert(id);
    };

    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) queue.submit({numbered(t * kPerThread + i)}, done);
        });
    }
    for (auto& sender : senders) sender.join();
    queue.stop();

    EXPECT_TRUE(early.empty());
    EXPECT_EQ(answered.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(std::set<std::string>(answered.begin(), answered.end()).size(), answered.size());
    EXPECT_LT(groups.load(), kThreads * kPerThread);  // batches did share commits

    std::optional<std::string> refusal;
    queue.submit({numbered(-1)}, [&](std::optional<std::string> failure, std::vector<KioskEvent>) {
        refusal = std::move(failure);
    });
    EXPECT_EQ(refusal, std::string(EventCommitQueue::kStoppedMessage));
}

// A group whose commit throws answers its batches with the error; the next group commits.
TEST(EventCommitQueueTest, AThrownCommitFailsItsGroupOnly) {
    std::atomic<bool> fail = true;
    EventCommitQueue queue([&](std::vector<EventCommitQueue::Batch>&) {
        if (fail.exchange(false)) throw std::runtime_error("disk I/O error");
    });
    std::mutex mutex;
    std::vector<std::optional<std::string>> outcomes;
    const auto done = [&](std::optional<std::string> failure, std::vector<KioskEvent>) {
        std::lock_guard lock(mutex);
        outcomes.push_back(std::move(failure));
    };
    const auto answeredCount = [&] {
        std::lock_guard lock(mutex);
        return outcomes.size();
    };
    queue.submit({numbered(1)}, done);
    for (int i = 0; i < 500 && answeredCount() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    queue.submit({numbered(2)}, done);
    queue.stop();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0], std::string("disk I/O error"));
    EXPECT_EQ(outcomes[1], std::nullopt);
}

}  // namespace
}  // namespace mevo
