/*
 * Runs named tasks on a pool of at least one thread until stopped. The mutex orders posting
 * against stopping, so a task posted after the stop is silently dropped; queued tasks not yet
 * begun may never run.
 */
#include "platform/BackgroundExecutor.h"

#include <asio/post.hpp>

#include "platform/Log.h"
#include "platform/ThreadName.h"

namespace mevo {

BackgroundExecutor::BackgroundExecutor(unsigned threads) : pool_(std::max(1u, threads)) {
    nameThreadsOf(pool_, std::max(1u, threads), "mevo-background");
}

BackgroundExecutor::~BackgroundExecutor() { stop(); }

void BackgroundExecutor::post(std::string name, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    asio::post(pool_, [name = std::move(name), task = std::move(task)] {
        // An exception leaving the handler would end the process.
        try {
            task();
        } catch (const std::exception& error) {
            logError("BACKGROUND " + name + " failed", error);
        } catch (...) {
            logError("BACKGROUND " + name + " failed");
        }
    });
}

void BackgroundExecutor::requestStop() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopped_ = true;
    }
    pool_.stop();
}

// Waits for running tasks, so a task must not call it.
void BackgroundExecutor::stop() {
    requestStop();
    pool_.join();
}

}  // namespace mevo
