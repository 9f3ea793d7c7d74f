#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace mevo {

// The photo-finding forwards' own workers: a few requests in flight and a bounded wait
// list, so a dead service costs at most the memory of the list and never a kiosk's reply,
// a contact upload or a grant. When the list is full the oldest waiting forward goes (the
// newest says most about what the kiosks are doing now).
struct ForwardLimits {
    std::size_t inFlight = 4;
    std::size_t waiting = 256;
    std::chrono::seconds dropReportInterval{60};
};

class ForwardQueue {
public:
    explicit ForwardQueue(ForwardLimits limits = ForwardLimits());
    ~ForwardQueue();  // stop()
    ForwardQueue(const ForwardQueue&) = delete;
    ForwardQueue& operator=(const ForwardQueue&) = delete;

    // Returns at once. Ignored after stop().
    void post(std::function<void()> task);

    // At shutdown: drops what waits and takes nothing more, without waiting.
    void requestStop();
    // requestStop(), then waits for the running forwards to end (the HTTP client's shutdown
    // ends stalled ones) and logs "FORWARD shutdown — dropped <n> forward(s)" once, counting
    // the waiting ones and those cut short (noteCutShort), when there were any.
    void stop();
    // A running forward that shutdown ended before it was answered.
    void noteCutShort();

    std::size_t dropped() const;  // since start, for want of room

private:
    void run();
    void noteDrop();  // called with mutex_ held

    const ForwardLimits limits_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> waiting_;
    bool stopped_ = false;
    std::size_t dropped_ = 0;
    std::size_t droppedSinceReport_ = 0;
    std::size_t shutdownDropped_ = 0;
    bool shutdownReported_ = false;
    std::optional<std::chrono::steady_clock::time_point> lastReport_;
    std::vector<std::thread> workers_;
};

}  // namespace mevo
