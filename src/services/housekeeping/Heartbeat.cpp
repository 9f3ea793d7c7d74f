/*
 * Posts a JSON state report to a configured endpoint at a steady interval from a background
 * thread. start creates a Loop whose thread runs run(): read the state, send it, wait, repeat.
 * Stopping only signals a loop and moves it to a retired list, so neither start nor stop waits for
 * a post in flight; the thread is joined by a later call or by the destructor. mutex_ guards the
 * current loop, the retired list and the two timestamps, while each Loop has its own mutex for its
 * stop flag.
 */
#include "services/housekeeping/Heartbeat.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>

#include "models/WireRecord.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpUrl.h"

namespace mevo {
namespace {

// The reply's body is never looked at: it is read off the connection and dropped, so no
// size of body can fail a post that was answered.
class DiscardingSink final : public http::ReplySink {
public:
    bool head(int, const http::HeaderMap&) override { return true; }
    bool body(std::string_view) override { return true; }
};

}  // namespace

// Everything one background thread needs. Each start makes a new one with its own flag and cancel
// token, so stopping an old loop cannot affect its successor.
struct Heartbeat::Loop {
    explicit Loop(StateProvider provider) : stateProvider(std::move(provider)) {}

    void requestStop() {
        {
            // Setting the flag under the mutex that the waiting thread holds while testing it
            // means the wake-up cannot fall between its test and its wait.
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        cancel->cancel();
    }
    bool stopRequested() {
        const std::lock_guard lock(mutex);
        return stopping;
    }

    const StateProvider stateProvider;
    const std::shared_ptr<http::CancelToken> cancel = std::make_shared<http::CancelToken>();
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;  // guarded by mutex
    // Atomic because retireCurrentLoop reads it without taking the loop's mutex.
    std::atomic<bool> finished = false;
    std::thread thread;
};

Heartbeat::Heartbeat(HeartbeatConfig config, std::shared_ptr<http::HttpClient> client, std::shared_ptr<const Clock> clock,
                     std::shared_ptr<const SteadyClock> steadyClock)
    : config_(std::move(config)),
      client_(std::move(client)),
      clock_(std::move(clock)),
      steadyClock_(std::move(steadyClock)) {}

Heartbeat::~Heartbeat() {
    std::vector<std::shared_ptr<Loop>> loops;
    {
        const std::lock_guard lock(mutex_);
        retireCurrentLoop();
        // Taken out under the lock but joined after it is released: a loop in the middle of send
        // needs mutex_ to finish, so joining while holding it would deadlock.
        loops.swap(retired_);
    }
    for (const auto& loop : loops) {
        if (loop->thread.joinable()) loop->thread.join();
    }
}

void Heartbeat::setLogger(Logger logger) {
    const std::lock_guard lock(loggerMutex_);
    logger_ = std::move(logger);
}

void Heartbeat::log(std::string_view level, const std::string& message) const {
    // Copied under the lock and called outside it, so a logger that calls setLogger does not block
    // on loggerMutex_.
    Logger logger;
    {
        const std::lock_guard lock(loggerMutex_);
        logger = logger_;
    }
    if (logger) {
        logger(level, message);
    } else if (level == "error") {
        logError(message);
    } else {
        logInfo(message);
    }
}

// Call with mutex_ held. Loops that have not finished yet stay in retired_ for a later call.
void Heartbeat::retireCurrentLoop() {
    // Loops told to stop earlier and ended since are joined now; joining one that has
    // finished its body never waits on the network.
    std::erase_if(retired_, [](const std::shared_ptr<Loop>& loop) {
        if (!loop->finished) return false;
        loop->thread.join();
        return true;
    });
    if (!loop_) return;
    loop_->requestStop();
    retired_.push_back(std::move(loop_));
    loop_.reset();
}

void Heartbeat::start(StateProvider stateProvider) {
    const std::lock_guard lock(mutex_);
    retireCurrentLoop();
    log("info", "Heartbeat started (interval: " + std::to_string(static_cast<long long>(config_.interval.count())) +
                    "s, app: " + config_.appType + ")");
    auto loop = std::make_shared<Loop>(std::move(stateProvider));
    // The destructor joins every loop before the heartbeat goes, so `this` outlives it.
    loop->thread = std::thread([this, loop = loop.get()] { run(*loop); });
    // The thread has only a raw pointer to its loop. This reference, later moved to retired_,
    // keeps the loop alive until the thread is joined.
    loop_ = std::move(loop);
}

void Heartbeat::stop() {
    const std::lock_guard lock(mutex_);
    retireCurrentLoop();
}

bool Heartbeat::isRunning() const {
    const std::lock_guard lock(mutex_);
    // Tells whether a loop was started and not stopped since. It stays true if that loop ended by
    // itself on MainLoopStopped.
    return loop_ != nullptr;
}

void Heartbeat::run(Loop& loop) {
    // A negative interval becomes zero, which makes the posts follow one another without a pause.
    const auto interval = std::chrono::duration_cast<SteadyClock::TimePoint::duration>(
        std::max(config_.interval, std::chrono::duration<double>::zero()));
    while (!loop.stopRequested()) {
        try {
            const auto payload = loop.stateProvider();
            // A loop replaced while it read the state posts nothing more.
            if (loop.stopRequested()) break;
            send(payload, &loop);
        } catch (const MainLoopStopped&) {
            break;
        } catch (const std::exception& error) {
            // A failed round does not end the loop: the next attempt comes after the usual wait.
            log("error", "HEARTBEAT failed: " + std::string(error.what()));
        }
        // Counted from the end of the post, so a 60 second interval and a 5 second post put the
        // starts 65 seconds apart. The steady clock keeps changes of the wall clock out of it.
        const auto deadline = steadyClock_->now() + interval;
        std::unique_lock lock(loop.mutex);
        while (!loop.stopping) {
            // wait_for may return early, so the remaining time is worked out again: woken 20
            // seconds into 60, it waits another 40.
            const auto now = steadyClock_->now();
            if (now >= deadline) break;
            loop.wake.wait_for(lock, deadline - now);
        }
    }
    // Must remain the last step, because a loop marked finished is joined while mutex_ is held.
    loop.finished = true;
}

// A direct post belongs to no loop, so stop does not cancel it and its failure is always logged.
bool Heartbeat::send(const HeartbeatPayload& payload) { return send(payload, nullptr); }

bool Heartbeat::send(const HeartbeatPayload& payload, Loop* loop) {
    {
        const std::lock_guard lock(mutex_);
        // Recorded before the checks below, so a bad endpoint or a failed encoding counts as an
        // attempt too.
        lastAttemptAt_ = clock_->now();
    }
    if (!http::parseHttpUrl(config_.endpoint)) {
        log("error", "HEARTBEAT bad endpoint URL: " + config_.endpoint);
        return false;
    }
    http::ClientRequest request;
    try {
        request.body = wire::compactBody(payload.toJson());
    } catch (const std::exception& error) {
        log("error", "HEARTBEAT encode failed: " + std::string(error.what()));
        return false;
    }
    request.method = http::Method::POST;
    request.url = config_.endpoint;
    request.contentType = "application/json";
    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(config_.timeout);
    request.timeout = timeout;
    request.totalTimeout = timeout;
    // A redirect is therefore answered as it stands: a 302 falls outside 200 to 299 and is logged
    // as an error.
    request.followRedirects = false;
    DiscardingSink sink;
    request.sink = &sink;
    // Lets requestStop cut this post short.
    if (loop) request.cancel = loop->cancel;

    http::ClientReply reply;
    try {
        reply = client_->send(request);
    } catch (const std::exception& error) {
        // A post cut short because its loop was replaced or stopped is no failure to report.
        if (!loop || !loop->stopRequested()) log("error", "HEARTBEAT failed: " + std::string(error.what()));
        return false;
    }
    if (reply.status >= 200 && reply.status <= 299) {
        {
            // Held only for the timestamp and released before logging.
            const std::lock_guard lock(mutex_);
            lastSuccessAt_ = clock_->now();
        }
        log("info", "HEARTBEAT OK HTTP " + std::to_string(reply.status));
        return true;
    }
    log("error", "HEARTBEAT HTTP " + std::to_string(reply.status));
    return false;
}

std::optional<Clock::TimePoint> Heartbeat::lastAttemptAt() const {
    // The value is copied out under the lock, and is empty until the first attempt.
    const std::lock_guard lock(mutex_);
    return lastAttemptAt_;
}

std::optional<Clock::TimePoint> Heartbeat::lastSuccessAt() const {
    const std::lock_guard lock(mutex_);
    return lastSuccessAt_;
}

}  // namespace mevo
