#include "services/cloud/PassRunner.h"

#include <exception>
#include <utility>

#include "platform/Log.h"

namespace mevo {

PassRunner::PassRunner(std::function<void()> pass) : pass_(std::move(pass)), thread_([this] { run(); }) {}

PassRunner::~PassRunner() { stop(); }

void PassRunner::request() {
    {
        const std::lock_guard lock(mutex_);
        if (stopped_) return;
        requested_ = true;
    }
    changed_.notify_all();
}

void PassRunner::waitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopped_ || (!requested_ && !running_); });
}

void PassRunner::requestStop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        requested_ = false;
    }
    changed_.notify_all();
}

bool PassRunner::stopRequested() {
    const std::lock_guard lock(mutex_);
    return stopped_;
}

void PassRunner::stop() {
    requestStop();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void PassRunner::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopped_ || requested_; });
        if (stopped_) return;
        requested_ = false;
        running_ = true;
        lock.unlock();
        try {
            pass_();
        } catch (const std::exception& error) {
            logError("PASS failed", error);
        } catch (...) {
            logError("PASS failed");
        }
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}

}  // namespace mevo
