#pragma once

#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MainLoop.h"
#include "state/AppState.h"

namespace mevo {

// What the kiosk server tells the app state from its own threads (how many connections are
// open, which requests were answered), gathered off the main loop and applied there in
// batches: the first report of a batch asks the main loop for one flush `interval` later, so
// a thousand requests a second cost the main loop a few hundred wake-ups, not thousands.
// Order is kept, nothing is dropped before the log's own cap, and the connection count
// applied is the last one reported. Safe from any thread.
class ServerActivity : public std::enable_shared_from_this<ServerActivity> {
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{5};

    // `loop` and `state` outlive the reports; reports after the loop has stopped are dropped.
    static std::shared_ptr<ServerActivity> create(MainLoop& loop, std::shared_ptr<AppState> state,
                                                  std::shared_ptr<const Clock> clock = systemClock(),
                                                  std::chrono::milliseconds interval = kDefaultInterval);

    void clientsChanged(std::size_t open);
    // Stamped now, as the request is answered, not when the batch is applied.
    void requestCompleted(const std::string& method, const std::string& path, int statusCode);

private:
    ServerActivity(MainLoop& loop, std::shared_ptr<AppState> state, std::shared_ptr<const Clock> clock,
                   std::chrono::milliseconds interval);

    void scheduleFlush();  // with mutex_ held
    void flush();          // on the main loop

    MainLoop& loop_;
    const std::shared_ptr<AppState> state_;
    const std::shared_ptr<const Clock> clock_;
    const std::chrono::milliseconds interval_;
    asio::steady_timer timer_;  // main loop only

    std::mutex mutex_;  // guards the batch below
    bool flushPending_ = false;
    std::optional<std::size_t> clients_;
    std::vector<AppState::LogEntry> requests_;
};

}  // namespace mevo
