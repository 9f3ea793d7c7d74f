#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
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

// The flush is the acknowledgement's gate: while it runs no batch is answered, batches that
// arrive meanwhile are committed (the writer does not wait for it), and each batch is
// answered only after a flush that began once its commit had returned.
TEST(EventCommitQueueTest, AnswersABatchOnlyAfterAFlushBegunAfterItsCommit) {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::string> committed;
    std::vector<std::set<std::string>> flushedSets;  // what each finished flush held
    std::set<std::string> inFlush;                  // what the running flush holds
    int flushesEntered = 0;
    bool release = false;
    std::vector<std::string> answered;
    std::vector<std::string> early;  // answered without a finished flush holding them

    EventCommitQueue queue(
        [&](std::vector<EventCommitQueue::Batch>& group) {
            std::lock_guard lock(mutex);
            for (const auto& batch : group) committed.insert(batch.events.front().kioskId);
            changed.notify_all();
        },
        [&]() -> std::optional<std::string> {
            std::unique_lock lock(mutex);
            inFlush = committed;
            ++flushesEntered;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            flushedSets.push_back(inFlush);
            return std::nullopt;
        });
    const auto done = [&](std::optional<std::string> failure, std::vector<KioskEvent> events) {
        EXPECT_FALSE(failure);
        std::lock_guard lock(mutex);
        const auto& id = events.front().kioskId;
        const bool held = std::any_of(flushedSets.begin(), flushedSets.end(),
                                      [&](const auto& flushed) { return flushed.count(id) > 0; });
        if (!held) early.push_back(id);
        answered.push_back(id);
        changed.notify_all();
    };
    const auto waitFor = [&](auto condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), condition);
    };
    const auto releaseFlushes = [&] {
        std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    };
    // Released on every way out, or the queue's stop would wait for the flush for ever.
    struct ReleaseAtEnd {
        std::function<void()> release;
        ~ReleaseAtEnd() { release(); }
    } releaseAtEnd{releaseFlushes};

    queue.submit({numbered(1)}, done);
    ASSERT_TRUE(waitFor([&] { return flushesEntered == 1; }));
    queue.submit({numbered(2)}, done);
    ASSERT_TRUE(waitFor([&] { return committed.count("2") > 0; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(answered.empty());
    }
    releaseFlushes();
    ASSERT_TRUE(waitFor([&] { return answered.size() == 2; }));
    queue.stop();
    std::lock_guard lock(mutex);
    EXPECT_TRUE(early.empty());
    EXPECT_EQ(answered, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(flushesEntered, 2);  // the second batch came after the first flush began
}

// A failed flush fails every batch it was to make durable, unless the batch was refused
// already.
TEST(EventCommitQueueTest, AFailedFlushFailsItsBatchesUnlessRefusedAlready) {
    struct Case {
        const char* name;
        std::optional<std::string> refusal;  // set by the commit
        std::function<std::optional<std::string>()> flush;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {"flushed", std::nullopt, [] { return std::optional<std::string>(); }, std::nullopt},
        {"flush failed", std::nullopt, [] { return std::optional<std::string>("Cannot flush"); }, "Cannot flush"},
        {"flush threw", std::nullopt, []() -> std::optional<std::string> { throw std::runtime_error("EIO"); }, "EIO"},
        {"refused, flush failed", "constraint failed", [] { return std::optional<std::string>("Cannot flush"); },
         "constraint failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventCommitQueue queue(
            [&](std::vector<EventCommitQueue::Batch>& group) {
                for (auto& batch : group) batch.failure = c.refusal;
            },
            c.flush);
        std::mutex mutex;
        std::vector<std::optional<std::string>> outcomes;
        queue.submit({numbered(1)}, [&](std::optional<std::string> failure, std::vector<KioskEvent>) {
            std::lock_guard lock(mutex);
            outcomes.push_back(std::move(failure));
        });
        queue.stop();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes.front(), c.expected);
    }
}

}  // namespace
}  // namespace mevo
