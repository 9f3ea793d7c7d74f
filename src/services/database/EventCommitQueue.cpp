#include "services/database/EventCommitQueue.h"

#include <exception>

#include "platform/ThreadName.h"

namespace mevo {

EventCommitQueue::EventCommitQueue(CommitGroup commitGroup) : commitGroup_(std::move(commitGroup)) {}

EventCommitQueue::~EventCommitQueue() { stop(); }

void EventCommitQueue::submit(std::vector<KioskEvent> events, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            waiting_.push_back(Batch{std::move(events), std::move(done), std::nullopt});
            if (!writer_.joinable()) writer_ = std::thread([this] { run(); });
            wake_.notify_one();
            return;
        }
    }
    done(std::string(kStoppedMessage), std::move(events));
}

void EventCommitQueue::stop() {
    std::thread writer;
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopping_ = stopped_ = true;
        writer = std::move(writer_);
        wake_.notify_one();
    }
    if (writer.joinable()) writer.join();
}

void EventCommitQueue::run() {
    nameThisThread("mevo-events");
    for (;;) {
        std::vector<Batch> group;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // What is queued at stop is still committed and answered: those kiosks were
            // promised an answer.
            if (waiting_.empty()) return;
            group.swap(waiting_);
        }
        try {
            commitGroup_(group);
        } catch (const std::exception& error) {
            for (auto& batch : group) {
                if (!batch.failure) batch.failure = error.what();
            }
        }
        for (auto& batch : group) batch.done(std::move(batch.failure), std::move(batch.events));
    }
}

}  // namespace mevo
