#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/SteadyClock.h"
#include "services/housekeeping/HeartbeatPayload.h"

namespace mevo {

namespace http {
class HttpClient;
}  // namespace http

struct HeartbeatConfig {
    std::string appType;     // shown in the start line
    std::string appVersion;  // carried for the caller
    std::string endpoint;    // absolute address the record is posted to
    std::chrono::duration<double> interval{900.0};  // from the end of one post to the next
    std::chrono::duration<double> timeout{3.0};     // one request, whole
};

// Tells the photo-finding service's monitoring endpoint that this venue is alive: at start
// and then one interval after each post ends. No failure ends the loop; there is no retry
// within an interval. Only the reply's status is looked at.
//
// Each loop runs on a thread of its own: the state provider (which reads the app state
// through the main loop) and the post (up to `timeout`) never hold the main loop, and a
// stalled post never delays a replacement loop. Safe to use from any thread.
class Heartbeat {
public:
    // Called before every post for the record to send. May throw: MainLoopStopped ends the
    // loop quietly (the process is going), anything else is logged and the loop goes on.
    using StateProvider = std::function<HeartbeatPayload()>;
    // `level` "info" or "error"; called from the loop's thread.
    using Logger = std::function<void(std::string_view level, const std::string& message)>;

    // Without a logger, lines go to the process log ("error" as ERROR lines).
    Heartbeat(HeartbeatConfig config, std::shared_ptr<http::HttpClient> client,
              std::shared_ptr<const Clock> clock = systemClock(),
              std::shared_ptr<const SteadyClock> steadyClock = systemSteadyClock());
    // Stops the loops and waits for them (a post in flight is cancelled). A loop may be
    // waiting for the main loop to read the state, so this runs off the main loop, or after
    // it has stopped.
    ~Heartbeat();
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    const HeartbeatConfig& config() const { return config_; }
    void setLogger(Logger logger);

    // Replaces the loop without waiting for the old one: the old loop is told to stop (its
    // post in flight is cancelled) and posts nothing more; the new one posts at once.
    void start(StateProvider stateProvider);
    void stop();
    bool isRunning() const;  // from start until stop

    // Posts one record; true when answered 2xx. Blocks up to `timeout`.
    bool send(const HeartbeatPayload& payload);

    std::optional<Clock::TimePoint> lastAttemptAt() const;
    std::optional<Clock::TimePoint> lastSuccessAt() const;

private:
    struct Loop;
    bool send(const HeartbeatPayload& payload, Loop* loop);
    void log(std::string_view level, const std::string& message) const;
    void run(Loop& loop);
    void retireCurrentLoop();  // with mutex_ held

    const HeartbeatConfig config_;
    const std::shared_ptr<http::HttpClient> client_;
    const std::shared_ptr<const Clock> clock_;
    const std::shared_ptr<const SteadyClock> steadyClock_;

    mutable std::mutex loggerMutex_;
    Logger logger_;

    mutable std::mutex mutex_;
    std::shared_ptr<Loop> loop_;                  // the running loop, none when stopped
    std::vector<std::shared_ptr<Loop>> retired_;  // told to stop, not yet joined
    std::optional<Clock::TimePoint> lastAttemptAt_;
    std::optional<Clock::TimePoint> lastSuccessAt_;
};

}  // namespace mevo
