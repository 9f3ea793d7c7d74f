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
// in arrival order, so a burst of kiosks costs one commit instead of one each. A second
// thread then runs `flush` once for every group committed before it began (one flush of the
// log to disk while the writer goes on with the next groups), and only then runs each
// batch's `done`: with no failure once its rows are committed and flushed, or with the
// failure's text when refused or when the flush failed. Never before.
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
    // Makes every group committed so far durable; the failure's text when it could not.
    using Flush = std::function<std::optional<std::string>()>;

    // Without a flush, a group is durable once `commitGroup` returns.
    explicit EventCommitQueue(CommitGroup commitGroup, Flush flush = {});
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
    const Flush flush_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable answerWake_;
    std::vector<Batch> waiting_;
    std::vector<Batch> answering_;  // committed (not yet flushed) or refused, in arrival order
    bool stopping_ = false;
    bool stopped_ = false;
    bool writerDone_ = false;
    std::thread writer_;
    std::thread answerer_;
};

}  // namespace mevo
