#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>

namespace mevo {

// Thrown by MainLoop::call when the main loop has stopped and will not run the function.
class MainLoopStopped : public std::runtime_error {
public:
    MainLoopStopped() : std::runtime_error("The main loop has stopped") {}
};

// The main loop: one asio::io_context that owns the app state and the timers. Workers hand
// it work with post() (fire and forget: how they write) or call() (they wait for the result:
// how they read). The main loop itself never waits on a worker.
class MainLoop {
public:
    MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    asio::io_context& context() { return context_; }

    // Runs until stop(). Work handed over before stop() still runs before this returns, so no
    // caller of call() is left waiting; later work is refused.
    void run();
    // Safe from any thread.
    void stop();

    bool isCurrentThread() const {
        // Asking the executor changes nothing; asio only offers it on a non-const context.
        return const_cast<asio::io_context&>(context_).get_executor().running_in_this_thread();
    }

    // Runs `work` on the main loop later. Dropped once the loop has stopped. An exception
    // from `work` is logged, never allowed to end the loop.
    void post(std::function<void()> work);

    // Runs `work` on the main loop and returns its result (or rethrows its exception). On the
    // main loop itself it runs inline. Throws MainLoopStopped when the loop will not run it.
    template <typename F>
    std::invoke_result_t<F&> call(F&& work) {
        using Result = std::invoke_result_t<F&>;
        if (isCurrentThread()) return work();
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(work));
        auto result = task->get_future();
        if (!enqueue([task] { (*task)(); })) throw MainLoopStopped();
        try {
            return result.get();
        } catch (const std::future_error&) {
            // The loop was torn down with the task still queued.
            throw MainLoopStopped();
        }
    }

private:
    bool enqueue(std::function<void()> work);

    asio::io_context context_;
    std::mutex mutex_;
    bool closed_ = false;  // guarded by mutex_
    asio::executor_work_guard<asio::io_context::executor_type> keepRunning_;
};

}  // namespace mevo
