/*
 * Collects reports under mutex_ and applies them to the app state on the main loop. The first
 * report of a batch sets flushPending_ and posts the arming of timer_; later ones only add to the
 * batch until flush() takes it and clears the flag.
 */
#include "state/ServerActivity.h"

namespace mevo {

std::shared_ptr<ServerActivity> ServerActivity::create(MainLoop& loop, std::shared_ptr<AppState> state,
                                                       std::shared_ptr<const Clock> clock,
                                                       std::chrono::milliseconds interval) {
    // The constructor is private, which std::make_shared could not call; shared ownership is
    // required because scheduleFlush() uses shared_from_this().
    return std::shared_ptr<ServerActivity>(new ServerActivity(loop, std::move(state), std::move(clock), interval));
}

ServerActivity::ServerActivity(MainLoop& loop, std::shared_ptr<AppState> state, std::shared_ptr<const Clock> clock,
                               std::chrono::milliseconds interval)
    : loop_(loop),
      state_(std::move(state)),
      clock_(clock ? std::move(clock) : systemClock()),
      interval_(interval),
      timer_(loop.context()) {}

void ServerActivity::clientsChanged(std::size_t open) {
    std::lock_guard lock(mutex_);
    clients_ = open;
    scheduleFlush();
}

void ServerActivity::requestCompleted(const std::string& method, const std::string& path, int statusCode) {
    AppState::LogEntry entry{{}, clock_->now(), method, path, statusCode};
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(entry));
    scheduleFlush();
}

void ServerActivity::scheduleFlush() {
    if (flushPending_) return;
    flushPending_ = true;
    // The timer belongs to the main loop, so it is armed there.
    loop_.post([self = shared_from_this()] {
        self->timer_.expires_after(self->interval_);
        self->timer_.async_wait([self](const std::error_code& error) {
            if (!error) self->flush();
        });
    });
}

void ServerActivity::flush() {
    std::optional<std::size_t> clients;
    std::vector<AppState::LogEntry> requests;
    {
        std::lock_guard lock(mutex_);
        // Cleared under the same lock that empties the batch, so a report arriving next arms a new
        // flush instead of waiting in a batch nobody collects.
        flushPending_ = false;
        clients.swap(clients_);
        requests.swap(requests_);
    }
    // Runs after the lock is released, so reporting threads don't wait for the app state.
    state_->recordRequests(std::move(requests));
    if (clients) state_->setConnectedClients(static_cast<int>(*clients));
}

}  // namespace mevo
