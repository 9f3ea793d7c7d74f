#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "models/KioskEvent.h"

namespace mevo {

// Event batches waiting for the database, committed in groups: one writer thread takes every
// batch that arrived while the previous commit ran and hands them to `commitGroup` together,
// in arrival order, so a burst of kiosks costs one commit (one flush of the log to disk)
// instead of one each. Each batch's `done` runs once its rows are committed (no failure) or
// refused (the failure's text), never before, on a second thread: answering a group (a
// wake-up of each connection's socket thread, a log line each) then overlaps the next
// group's writes instead of holding them back.
//
// The threads start with the first batch, so a server that takes no events keeps none.
// stop() answers what is still queued, then joins the threads; later batches are refused.
class EventCommitQueue {
public:
    // Handed the batch's events back, for whatever follows the commit.
    using Done = std::function<void(std::optional<std::string> failure, std::vector<KioskEvent> events)>;
    struct Batch {
        std::vector<KioskEvent> events;
        Done done;
        std::optional<std::string> failure;  // set by commitGroup for a refused batch
    };
    using CommitGroup = std::function<void(std::vector<Batch>& group)>;

    explicit EventCommitQueue(CommitGroup commitGroup);
    ~EventCommitQueue();  // stop()
    EventCommitQueue(const EventCommitQueue&) = delete;
    EventCommitQueue& operator=(const EventCommitQueue&) = delete;

    void submit(std::vector<KioskEvent> events, Done done);
    void stop();

    static constexpr const char* kStoppedMessage = "Database not available";

private:
    void write();
    void answer();

    const CommitGroup commitGroup_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable answerWake_;
    std::vector<Batch> waiting_;
    std::vector<Batch> answering_;  // committed or refused, in arrival order
    bool stopping_ = false;
    bool stopped_ = false;
    bool writerDone_ = false;
    std::thread writer_;
    std::thread answerer_;
};

}  // namespace mevo
