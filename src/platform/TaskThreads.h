#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace mevo {

// One thread per task, for tasks that mostly wait (a child process, a long outbound
// request) and so must not hold a pooled thread. Finished threads are joined when the next
// task starts; joinAll() (and the destructor) waits for the rest. With a cap, a task past it
// is refused rather than queued.
class TaskThreads {
public:
    explicit TaskThreads(std::size_t cap = 0);  // 0: no cap
    ~TaskThreads();  // joinAll()
    TaskThreads(const TaskThreads&) = delete;
    TaskThreads& operator=(const TaskThreads&) = delete;

    // False when the cap is reached or joinAll() has begun; the task then never runs.
    bool start(std::function<void()> task);
    std::size_t running() const;
    // Refuses new tasks and waits for those running. Any thread but a task's own.
    void joinAll();

private:
    struct Entry {
        std::thread thread;
        bool finished = false;
    };
    void reapFinishedLocked();

    const std::size_t cap_;
    mutable std::mutex mutex_;
    std::list<Entry> entries_;  // guarded by mutex_
    bool closed_ = false;       // guarded by mutex_
};

}  // namespace mevo
