#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace mevo {

// Runs one pass at a time on a thread of its own. A request while a pass runs makes one more
// pass after it (however many requests came), so work stored during a pass is never left
// behind and two passes never overlap.
class PassRunner {
public:
    explicit PassRunner(std::function<void()> pass);
    ~PassRunner();  // stop()
    PassRunner(const PassRunner&) = delete;
    PassRunner& operator=(const PassRunner&) = delete;

    // Returns at once. Ignored after stop().
    void request();

    // Waits until no pass runs or is asked for (tests and shutdown).
    void waitIdle();

    // Drops requested passes and starts none; a running pass goes on. Never waits.
    void requestStop();
    bool stopRequested();
    // requestStop(), then waits for a running pass to end.
    void stop();

private:
    void run();

    const std::function<void()> pass_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool requested_ = false;
    bool running_ = false;
    bool stopped_ = false;
    std::thread thread_;
};

}  // namespace mevo
