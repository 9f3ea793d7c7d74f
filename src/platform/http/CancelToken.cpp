#include "platform/http/CancelToken.h"

namespace mevo::http {

void CancelToken::cancel() {
    // Wakes run under the lock so detach() cannot return while one still runs.
    const std::lock_guard lock(mutex_);
    if (cancelled_) return;
    cancelled_ = true;
    for (auto& [id, wake] : wakes_) wake();
}

bool CancelToken::cancelled() const {
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

std::uint64_t CancelToken::attach(std::function<void()> wake) {
    const std::lock_guard lock(mutex_);
    const auto id = nextId_++;
    if (cancelled_) wake();
    wakes_.emplace(id, std::move(wake));
    return id;
}

void CancelToken::detach(std::uint64_t id) {
    const std::lock_guard lock(mutex_);
    wakes_.erase(id);
}

}  // namespace mevo::http
