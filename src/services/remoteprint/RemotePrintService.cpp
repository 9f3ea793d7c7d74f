/*
 * Owns the service's lifetime and its calls to the pickup service. start() runs the poll loop on a
 * thread of its own; stop() and the destructor take the loop out of the service and join it. One
 * mutex guards the loop, the tokens of polls under way, the stop counter and the order-sheet link,
 * and it is not held while a request is sent or a thread is joined. The request methods build a
 * form, send it and turn the reply into a result or a log line.
 */
#include "services/remoteprint/RemotePrintService.h"

#include "models/RemotePrintCode.h"
#include "platform/LocaleFormat.h"
#include "platform/http/CancelToken.h"
#include "platform/http/HttpClient.h"
#include "services/remoteprint/RemotePollLoop.h"
#include "state/AppSettings.h"

namespace mevo {

// The log and the date formatter are built from the settings_ member, as the parameter has been
// moved from by then; settings_ must therefore stay declared before both.
RemotePrintService::RemotePrintService(std::shared_ptr<http::HttpClient> client, std::shared_ptr<AppState> appState,
                                       MainLoop& mainLoop, std::shared_ptr<const AppSettings> settings,
                                       RemotePrintTimeouts timeouts, RemotePrintWork work)
    : client_(std::move(client)),
      appState_(std::move(appState)),
      mainLoop_(mainLoop),
      settings_(std::move(settings)),
      log_(settings_),
      timeouts_(timeouts),
      work_(std::move(work)),
      // Fixed for the service's life, as the image service fixes its own.
      dateFolderFormatter_(std::make_unique<LocaleDateFormatter>(settings_->imageDateFolderFormat())) {}

RemotePrintService::~RemotePrintService() {
    if (auto loop = takeLoop()) endLoop(*loop);
}

// Notes the stop counter when the task is posted and drops the task if it has moved on: posted at
// 4 and run at 5 means a stop came between.
void RemotePrintService::postPoll(std::string name, std::function<void()> task) {
    std::uint64_t stops = 0;
    {
        const std::lock_guard lock(mutex_);
        stops = stops_;
    }
    pollCalls_.post(std::move(name), [this, stops, task = std::move(task)] {
        {
            const std::lock_guard lock(mutex_);
            if (stops != stops_) return;  // stopped since: its reply goes with the task
        }
        // Runs outside the lock, as a task that calls pollNow() takes the same mutex.
        task();
    });
}

// Not tied to the stop counter, so these calls still run after a stop().
void RemotePrintService::postCall(std::string name, std::function<void()> task) {
    otherCalls_.post(std::move(name), std::move(task));
}

// A second call while the loop exists does nothing. The thread is set before the lock is released,
// so takeLoop() cannot hand out a loop that has no thread yet.
void RemotePrintService::start() {
    {
        const std::lock_guard lock(mutex_);
        if (loop_) return;
        loop_ = std::make_shared<PollLoop>();
        loopToken_ = loop_->cancel;
        // The loop is joined by stop() or the destructor, so `this` outlives it.
        loop_->thread = std::thread([this, loop = loop_.get()] { runLoop(*loop); });
    }
    log_.info("REMOTE PRINT service started");
}

// Raises the counter and cancels the running pollNow() calls under one lock, then waits for the
// loop to end. It must not be called from the loop's own thread, which cannot join itself.
void RemotePrintService::stop() {
    {
        const std::lock_guard lock(mutex_);
        ++stops_;
        for (const auto& token : pollNowTokens_) token->cancel();
    }
    if (auto loop = takeLoop()) endLoop(*loop);
    if (const auto sheets = orderSheets()) sheets->cancelPendingSheets();
    log_.info("REMOTE PRINT service stopped");
}

// The exchange gives the loop to one caller only, so stop() and the destructor cannot both join
// it.
std::shared_ptr<RemotePrintService::PollLoop> RemotePrintService::takeLoop() {
    const std::lock_guard lock(mutex_);
    loopToken_.reset();
    return std::exchange(loop_, nullptr);
}

// Call it without holding mutex_: a poll still finishing on the loop takes that mutex, for example
// in orderSheets(), and the join would wait forever. The flag is set under the loop's lock so that
// the waiting thread cannot miss the wake-up, and the token cuts short a request in progress.
void RemotePrintService::endLoop(PollLoop& loop) {
    {
        const std::lock_guard lock(loop.mutex);
        loop.stopping = true;
    }
    loop.wake.notify_all();
    loop.cancel->cancel();
    if (loop.thread.joinable()) loop.thread.join();
}

void RemotePrintService::attachOrderSheets(std::weak_ptr<OrderSheetScheduler> sheets) {
    const std::lock_guard lock(mutex_);
    orderSheets_ = std::move(sheets);
}

// The link is weak, so the scheduler may already be gone; callers must check for null.
std::shared_ptr<OrderSheetScheduler> RemotePrintService::orderSheets() const {
    const std::lock_guard lock(mutex_);
    return orderSheets_.lock();
}

std::shared_ptr<http::CancelToken> RemotePrintService::loopToken() const {
    const std::lock_guard lock(mutex_);
    return loopToken_;
}

std::optional<SteadyClock::TimePoint> RemotePrintService::nextPollAt() const {
    const std::lock_guard lock(mutex_);
    if (!loop_) return std::nullopt;
    // Locks are taken in this order, the service's and then the loop's. Code holding the loop's
    // lock must not ask for the service's, or the two could block each other.
    const std::lock_guard loopLock(loop_->mutex);
    return loop_->nextPollAt;
}

std::string RemotePrintService::dateFolderName(Clock::TimePoint time) const {
    // The formatter is shared between threads, so it is used by one at a time.
    const std::lock_guard lock(formatterMutex_);
    return dateFolderFormatter_->format(time);
}

// A code that fails validation is sent unchanged instead of being held back, leaving the service
// to judge it.
std::string RemotePrintService::codeToSend(std::string_view code) {
    if (RemotePrintCode::validate(code) == RemotePrintCode::Validity::valid) return RemotePrintCode::storedForm(code);
    return std::string(code);
}

std::string RemotePrintService::codeToSend() const { return codeToSend(log_.configuredCode()); }

std::optional<http::ClientReply> RemotePrintService::requestNextJob(const std::string& code,
                                                                    const std::shared_ptr<http::CancelToken>& cancel) const {
    auto request = makeRequest(RemotePrintEndpoint::getnextjob, {{"locationcode", code}, {"rndm", randomFormNumber()}});
    if (!request) return std::nullopt;
    request->cancel = cancel;
    return client_->send(*request);
}

// A failed call throws and is left to poll(). A reply other than 200 is just logged, so the poll
// goes on as after an accepted one.
void RemotePrintService::confirmJob(const RemotePrintJob& job, const std::string& code,
                                    const std::shared_ptr<http::CancelToken>& cancel) const {
    auto request = makeConfirmRequest(settings_->remotePrintBaseURL(), code, job, timeouts_);
    if (!request) return;
    request->cancel = cancel;
    const auto status = std::to_string(client_->send(*request).status);
    log_.info("REMOTE PRINT: confirmed job " + job.orderId + " (email=" + job.pickupFlag() + ", status: " + status + ")");
    if (status != "200") {
        log_.error("REMOTE PRINT: server did not accept the confirmation for job " + job.orderId + " (status: " + status + ")");
    }
}

// Lets no standard exception out: poll() calls it while handling another failure, and a throw
// would skip the steps that show that failure. The message is sent as given, so callers pass it
// through storedError() first.
void RemotePrintService::reportJobError(const std::string& orderId, const std::string& code,
                                        const std::string& message) const {
    try {
        const auto request =
            makeRequest(RemotePrintEndpoint::errorjob, {{"locationcode", code}, {"message", message}, {"orderid", orderId}});
        if (!request) return;
        const auto reply = client_->send(*request);
        log_.info("REMOTE PRINT: reported job " + orderId + " as failed (status: " + std::to_string(reply.status) + ")");
    } catch (const std::exception& error) {
        log_.error("REMOTE PRINT: could not report job " + orderId + " as failed: " + error.what());
    }
}

// True only for a 200 reply; a missing code or an unusable address gives false without a call.
// Errors from the call itself reach the caller.
bool RemotePrintService::resetJob(const std::string& orderId, const std::shared_ptr<http::CancelToken>& cancel) const {
    const auto code = codeToSend();
    if (code.empty()) return false;
    auto request = makeRequest(RemotePrintEndpoint::resetjob, {{"locationcode", code}, {"orderid", orderId}});
    if (!request) return false;
    request->cancel = cancel;
    const auto reply = client_->send(*request);
    log_.info("REMOTE PRINT: reset job " + orderId + " (status: " + std::to_string(reply.status) + ")");
    return reply.status == 200;
}

std::optional<std::string> RemotePrintService::fetchJob(const std::string& orderId) const {
    const auto code = codeToSend();
    if (code.empty()) return std::nullopt;
    const auto request = makeRequest(RemotePrintEndpoint::getjob, {{"locationcode", code}, {"orderid", orderId}});
    if (!request) return std::nullopt;
    auto reply = client_->send(*request);
    if (reply.status != 200) return std::nullopt;
    // The body is a member of the reply, so without the explicit move it would be copied.
    return std::move(reply.body);
}

}  // namespace mevo
