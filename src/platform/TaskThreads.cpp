/*
 * Runs each accepted task on a listed thread of its own. The thread marks its entry finished as
 * its last step; start() joins marked entries and joinAll() the rest. One mutex guards the list,
 * the marks and the closed flag.
 */
#include "platform/TaskThreads.h"

#include "platform/Log.h"

namespace mevo {

TaskThreads::TaskThreads(std::size_t cap) : cap_(cap) {}

TaskThreads::~TaskThreads() { joinAll(); }

// Needs mutex_ held. Marks are set under the same mutex, so a marked thread has only to exit and
// the join is brief.
void TaskThreads::reapFinishedLocked() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->finished) {
            it->thread.join();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

bool TaskThreads::start(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    reapFinishedLocked();
    if (cap_ != 0 && entries_.size() >= cap_) return false;
    // List nodes never move, so the thread may mark its own entry.
    auto& entry = entries_.emplace_back();
    entry.thread = std::thread([this, &entry, task = std::move(task)] {
        try {
            task();
        } catch (const std::exception& error) {
            logError("TASK ended with an error", error);
        }
        std::lock_guard lock(mutex_);
        entry.finished = true;
    });
    return true;
}

std::size_t TaskThreads::running() const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& entry : entries_) count += entry.finished ? 0 : 1;
    return count;
}

void TaskThreads::joinAll() {
    std::list<Entry> entries;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        // Spliced, not copied: the nodes the threads mark stay where they are.
        entries.splice(entries.end(), entries_);
    }
    // Joined without the mutex: a running thread needs it to mark its entry, so holding it here
    // would deadlock.
    for (auto& entry : entries) {
        if (entry.thread.joinable()) entry.thread.join();
    }
}

}  // namespace mevo
