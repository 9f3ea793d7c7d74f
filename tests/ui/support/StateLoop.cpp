/*
 * Runs a main loop on its own thread, which adopts the state before the loop starts, and stops the
 * loop before joining that thread.
 */
#include "ui/support/StateLoop.h"

namespace mevo::testing {

StateLoop::StateLoop(std::shared_ptr<const Clock> clock) : state_(std::make_shared<AppState>(std::move(clock))) {
    thread_ = std::thread([this] {
        state_->adoptCurrentThread();
        loop_.run();
    });
}

StateLoop::~StateLoop() {
    loop_.stop();
    thread_.join();
}

void StateLoop::change(const std::function<void(AppState&)>& change) {
    loop_.call([&] { change(*state_); });
}

}  // namespace mevo::testing
