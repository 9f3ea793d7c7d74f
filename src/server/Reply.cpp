/*
 * Sees that a request's sink is called at most once, however many copies of its Reply exist. The
 * copies share one State; the first to answer, to fail, or the State's own destruction sets fired,
 * and later attempts do nothing. Cancelling is separate: it runs the registered callback but does
 * not set fired, so a handler may still answer afterwards. Sink and callback are called without
 * the mutex held.
 */
#include "server/Reply.h"

#include "state/Log.h"

namespace mevo {

struct Reply::State {
    std::mutex mutex;
    bool fired = false;
    bool cancelled = false;
    std::function<void()> cancelCallback;
    Sink sink;
    std::string describe;

    // Takes the right to fire; true once only.
    bool claim() {
        std::lock_guard lock(mutex);
        if (fired) return false;
        fired = true;
        return true;
    }

    // Runs when the last Reply copy goes, so a handler that drops its reply without answering
    // still produces a 500.
    ~State() {
        bool wasCancelled = false;
        {
            std::lock_guard lock(mutex);
            if (fired) return;
            fired = true;
            wasCancelled = cancelled;
        }
        if (wasCancelled) return;  // the peer has gone; nobody is waiting for this reply
        logError("REQUEST " + describe + " ended without a reply");
        sink(HTTPResponse::error("Handler gave no reply", 500));
    }
};

Reply::Reply(Sink sink, std::string describe) : state_(std::make_shared<State>()) {
    state_->sink = std::move(sink);
    state_->describe = std::move(describe);
}

void Reply::operator()(HTTPResponse response) const {
    if (!state_->claim()) return;
    state_->sink(std::move(response));
}

void Reply::fail(std::exception_ptr error) const {
    if (!state_->claim()) return;
    HTTPResponse response;
    try {
        // Rethrown to sort the error by type, so error must not be null. An encoding failure puts
        // a fixed message in the body and its detail in encodingFailure.
        std::rethrow_exception(error);
    } catch (const wire::EncodeError& encodeError) {
        response = HTTPResponse::error(HTTPResponse::kEncodingFailedMessage, 500);
        response.encodingFailure = encodeError.what();
    } catch (const std::exception& other) {
        response = HTTPResponse::error(other.what(), 500);
    } catch (...) {
        response = HTTPResponse::error("Unknown error", 500);
    }
    state_->sink(std::move(response));
}

void Reply::onCancel(std::function<void()> callback) const {
    std::unique_lock lock(state_->mutex);
    // Check and store share one hold of the lock, so a callback registered around a cancel is
    // either found by it or run here at once.
    if (state_->cancelled) {
        lock.unlock();
        callback();
        return;
    }
    state_->cancelCallback = std::move(callback);
}

bool Reply::isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

void Reply::cancel() const { ReplyHandle(*this).cancel(); }

void ReplyHandle::cancel() const {
    const auto state = state_.lock();
    if (!state) return;
    std::function<void()> callback;
    {
        std::lock_guard lock(state->mutex);
        if (state->cancelled) return;
        state->cancelled = true;
        if (state->fired) return;  // answered already: nothing left to stop
        // Moved out under the lock, so the callback runs outside it and its captures are freed
        // afterwards.
        callback = std::move(state->cancelCallback);
        state->cancelCallback = nullptr;
    }
    if (callback) callback();
}

}  // namespace mevo
