/*
 * Moves event batches through two threads: submit() fills waiting_, write() commits whatever has
 * gathered there and passes it to answering_, and answer() flushes and then calls each batch's
 * done. One mutex guards both lists and the flags, and it is released during commits, flushes and
 * callbacks so that new batches can keep arriving.
 */
#include "services/database/EventCommitQueue.h"

#include <exception>
#include <iterator>

#include "platform/ThreadName.h"

namespace mevo {

EventCommitQueue::EventCommitQueue(CommitGroup commitGroup, Flush flush)
    : commitGroup_(std::move(commitGroup)), flush_(std::move(flush)) {}

EventCommitQueue::~EventCommitQueue() { stop(); }

void EventCommitQueue::submit(std::vector<KioskEvent> events, Done done) {
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            waiting_.push_back(Batch{std::move(events), std::move(done), std::nullopt});
            // Both threads start together under the mutex, so two first submits cannot start them
            // twice.
            if (!writer_.joinable()) {
                writer_ = std::thread([this] { write(); });
                answerer_ = std::thread([this] { answer(); });
            }
            wake_.notify_one();
            return;
        }
    }
    // A refused batch is answered on the caller's own thread, after the mutex is released, with
    // its events handed back.
    done(std::string(kStoppedMessage), std::move(events));
}

void EventCommitQueue::stop() {
    std::thread writer;
    std::thread answerer;
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopping_ = stopped_ = true;
        // The threads are moved out so they can be joined after the mutex is released; both need
        // it to finish, and joining under it would deadlock.
        writer = std::move(writer_);
        answerer = std::move(answerer_);
        wake_.notify_one();
    }
    if (writer.joinable()) writer.join();
    if (answerer.joinable()) answerer.join();
}

void EventCommitQueue::write() {
    nameThisThread("mevo-events");
    for (;;) {
        std::vector<Batch> group;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // What is queued at stop is still committed and answered: those kiosks were
            // promised an answer.
            if (waiting_.empty()) {
                // Set only once waiting_ is empty and the last group has been handed over, so the
                // answering thread cannot leave with batches still to come.
                writerDone_ = true;
                answerWake_.notify_one();
                return;
            }
            group.swap(waiting_);
        }
        try {
            commitGroup_(group);
        } catch (const std::exception& error) {
            // An exception fails the whole group, but a batch already refused keeps its own
            // reason.
            for (auto& batch : group) {
                if (!batch.failure) batch.failure = error.what();
            }
        }
        std::lock_guard lock(mutex_);
        if (answering_.empty()) {
            answering_.swap(group);
        } else {
            // The answering thread has not yet taken the earlier groups, so this one goes behind
            // them and arrival order holds.
            std::move(group.begin(), group.end(), std::back_inserter(answering_));
        }
        answerWake_.notify_one();
    }
}

void EventCommitQueue::answer() {
    nameThisThread("mevo-answers");
    for (;;) {
        std::vector<Batch> group;
        {
            std::unique_lock lock(mutex_);
            answerWake_.wait(lock, [this] { return writerDone_ || !answering_.empty(); });
            if (answering_.empty()) return;
            group.swap(answering_);
        }
        // Every group taken here was committed before this flush began, so it holds them all.
        if (flush_) {
            std::optional<std::string> failure;
            try {
                failure = flush_();
            } catch (const std::exception& error) {
                failure = error.what();
            }
            if (failure) {
                for (auto& batch : group) {
                    if (!batch.failure) batch.failure = failure;
                }
            }
        }
        // Runs with the mutex free, so a callback may submit again.
        for (auto& batch : group) batch.done(std::move(batch.failure), std::move(batch.events));
    }
}

}  // namespace mevo
