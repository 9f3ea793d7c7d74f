#include "platform/MainLoop.h"

#include <asio/post.hpp>

#include "platform/Log.h"

namespace mevo {

MainLoop::MainLoop() : keepRunning_(asio::make_work_guard(context_)) {}

void MainLoop::run() {
    context_.run();
    // stop() refused new work first, so this drains what was handed over before it and ends.
    context_.restart();
    context_.poll();
}

void MainLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        keepRunning_.reset();
    }
    context_.stop();
}

bool MainLoop::enqueue(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    asio::post(context_, std::move(work));
    return true;
}

void MainLoop::post(std::function<void()> work) {
    enqueue([work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& error) {
            logError("SERVER main loop task failed", error);
        }
    });
}

}  // namespace mevo
