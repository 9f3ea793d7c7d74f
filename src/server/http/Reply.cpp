/*
 * Lets a reply be fired at most once, from whichever thread gets there first. Copies of a Reply
 * share one State: operator() and fail() claim it under its mutex and then call the sink with the
 * mutex released, and if no copy ever fires, the destructor of State answers instead. Cancelling
 * arrives through the weak ReplyHandle and takes no claim, so a cancelled reply can still be
 * fired.
 */
#include "server/http/Reply.h"

#include "platform/Log.h"

namespace mevo::http {

struct Reply::State {
    std::mutex mutex;
    bool fired = false;
    bool cancelled = false;
    std::function<void()> cancelCallback;
    Sink sink;
    std::string describe;
    ErrorMap errorMap;
    std::function<void()> abandoned;

    // Takes the right to fire; true once only.
    bool claim() {
        std::lock_guard lock(mutex);
        if (fired) return false;
        fired = true;
        return true;
    }

    // Runs on the thread that lets go of the last reference, which can be the cancelling one,
    // since ReplyHandle::cancel() holds the state while its callback runs.
    ~State() {
        bool wasCancelled = false;
        {
            std::lock_guard lock(mutex);
            if (fired) return;
            fired = true;
            wasCancelled = cancelled;
        }
        if (wasCancelled) {
            // The peer has gone; nobody is waiting for this reply, but its socket is still open.
            if (abandoned) abandoned();
            return;
        }
        logError("REQUEST " + describe + " ended without a reply");
        sink(HTTPResponse::error("Handler gave no reply", 500));
    }
};

Reply::Reply(Sink sink, std::string describe, ErrorMap errorMap, std::function<void()> abandoned)
    : state_(std::make_shared<State>()) {
    state_->sink = std::move(sink);
    state_->describe = std::move(describe);
    state_->errorMap = std::move(errorMap);
    state_->abandoned = std::move(abandoned);
}

void Reply::operator()(HTTPResponse response) const {
    if (!state_->claim()) return;
    state_->sink(std::move(response));
}

void Reply::fail(std::exception_ptr error) const {
    if (!state_->claim()) return;
    state_->sink(state_->errorMap ? state_->errorMap(error) : internalErrorReply(error));
}

HTTPResponse internalErrorReply(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const wire::EncodeError& encodeError) {
        return HTTPResponse::encodingFailed(encodeError.what());
    } catch (const std::exception& other) {
        return HTTPResponse::error(other.what(), 500);
    } catch (...) {
        return HTTPResponse::error("Unknown error", 500);
    }
}

// A second registration replaces the first. The lock is dropped before an immediate callback
// because the mutex is not recursive and the callback may call isCancelled() or fire the reply.
void Reply::onCancel(std::function<void()> callback) const {
    std::unique_lock lock(state_->mutex);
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
        // Taken out under the lock and run after it, for the same reason as in onCancel().
        callback = std::move(state->cancelCallback);
        state->cancelCallback = nullptr;
    }
    if (callback) callback();
}

}  // namespace mevo::http
