#pragma once

#include <memory>
#include <thread>

#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "state/AppState.h"

namespace mevo::testing {

// A main loop on a thread of its own owning an AppState, as the desktop app runs them, for
// tests of the UI's bridge without a whole core.
class StateLoop {
public:
    explicit StateLoop(std::shared_ptr<const Clock> clock = systemClock());
    ~StateLoop();

    MainLoop& loop() { return loop_; }
    const std::shared_ptr<AppState>& state() const { return state_; }
    // Runs `change` on the main loop and waits for it.
    void change(const std::function<void(AppState&)>& change);

private:
    MainLoop loop_;
    std::shared_ptr<AppState> state_;
    std::thread thread_;
};

}  // namespace mevo::testing
