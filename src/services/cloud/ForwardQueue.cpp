#include "services/cloud/ForwardQueue.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/Log.h"

namespace mevo {

ForwardQueue::ForwardQueue(ForwardLimits limits) : limits_(limits) {
    workers_.reserve(limits_.inFlight);
    for (std::size_t i = 0; i < limits_.inFlight; ++i) workers_.emplace_back([this] { run(); });
}

ForwardQueue::~ForwardQueue() { stop(); }

void ForwardQueue::post(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        if (stopped_) return;
        if (waiting_.size() >= limits_.waiting) {
            waiting_.pop_front();
            noteDrop();
        }
        waiting_.push_back(std::move(task));
    }
    wake_.notify_one();
}

// One line a minute at most, with the count since the last line, so a dead service under a
// busy venue cannot fill the log.
void ForwardQueue::noteDrop() {
    ++dropped_;
    ++droppedSinceReport_;
    const auto now = std::chrono::steady_clock::now();
    if (lastReport_ && now - *lastReport_ < limits_.dropReportInterval) return;
    lastReport_ = now;
    logError("FORWARD queue full — dropped " + std::to_string(droppedSinceReport_) + " forward(s)");
    droppedSinceReport_ = 0;
}

void ForwardQueue::requestStop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        shutdownDropped_ += waiting_.size();
        waiting_.clear();
    }
    wake_.notify_all();
}

void ForwardQueue::noteCutShort() {
    const std::lock_guard lock(mutex_);
    ++shutdownDropped_;
}

void ForwardQueue::stop() {
    requestStop();
    for (auto& worker : workers_) {
        if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
    }
    const std::lock_guard lock(mutex_);
    if (shutdownReported_ || shutdownDropped_ == 0) return;
    shutdownReported_ = true;
    logInfo("FORWARD shutdown — dropped " + std::to_string(shutdownDropped_) + " forward(s)");
}

std::size_t ForwardQueue::dropped() const {
    const std::lock_guard lock(mutex_);
    return dropped_;
}

void ForwardQueue::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopped_ || !waiting_.empty(); });
            if (stopped_) return;
            task = std::move(waiting_.front());
            waiting_.pop_front();
        }
        try {
            task();
        } catch (const std::exception& error) {
            logError("FORWARD task failed", error);
        } catch (...) {
            logError("FORWARD task failed");
        }
    }
}

}  // namespace mevo
