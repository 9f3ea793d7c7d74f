#pragma once

#include <asio/thread_pool.hpp>
#include <functional>
#include <mutex>
#include <string>

namespace mevo {

// Where handlers start work the reply never waits for (uploads, forwards, charges), apart
// from the request workers so a slow outside service never holds a kiosk's request. A task
// keeps copies of what it needs; its outcome is only logged by what it calls, and an
// exception escaping it is logged here.
class BackgroundExecutor {
public:
    explicit BackgroundExecutor(unsigned threads = 4);
    ~BackgroundExecutor();  // stop()
    BackgroundExecutor(const BackgroundExecutor&) = delete;
    BackgroundExecutor& operator=(const BackgroundExecutor&) = delete;

    // Starts `task` and returns at once; `name` labels its ERROR line. Ignored after stop().
    void post(std::string name, std::function<void()> task);

    // At shutdown: refuses new tasks and drops queued ones, without waiting.
    void requestStop();
    // requestStop(), then waits for running tasks to end.
    void stop();

private:
    std::mutex mutex_;
    bool stopped_ = false;  // guarded by mutex_
    asio::thread_pool pool_;
};

}  // namespace mevo
