// RemotePrintService::pollNow and the loop that calls it at the set interval.
#include <algorithm>

#include "models/RemotePrintJobSummary.h"
#include "platform/MainLoop.h"
#include "platform/Unicode.h"
#include "platform/http/CancelToken.h"
#include "services/remoteprint/RemotePollLoop.h"
#include "services/remoteprint/RemotePrintService.h"
#include "state/AppSettings.h"
#include "state/AppState.h"

namespace mevo {
namespace {

// Carries an order from the pickup service to its confirmation. The background loop and pollNow()
// both go through poll(), which lets one caller in at a time, asks for the next order, parses it,
// has it processed, confirms it and may schedule an order sheet. Polls run off the main loop, so
// each change to the shown state is posted there by postState(). The status moves from polling
// through downloading and processing, and ends as idle or error. A stop reaches a poll through its
// cancel token, and a poll ended that way is not treated as a failure.
constexpr std::int64_t kOneDay = 24 * 60 * 60;
constexpr const char* kOutsideImagesFolder = "Image path outside the images folder";

// Sets both values together, so a status given without an error also clears the error left by an
// earlier poll.
void setStatus(AppState& state, RemotePrintStatus status, std::optional<std::string> error = std::nullopt) {
    state.setRemotePrintStatus(status);
    state.setRemotePrintLastError(std::move(error));
}

}  // namespace

// Zero and negative settings mean 30 seconds, not the minimum: 0 gives 30, 5 gives 10, and 100000
// gives 86400.
std::chrono::seconds RemotePrintService::pollInterval(std::int64_t setting) {
    if (setting < 1) return std::chrono::seconds(30);
    // Longer waits would overflow the clock's arithmetic.
    return std::chrono::seconds(std::clamp<std::int64_t>(setting, 10, kOneDay));
}

// Polls at once when started, then waits. The wait is counted from the end of a poll, so a
// 20-second poll at an interval of 30 starts the next one 50 seconds after it began. Both settings
// are read afresh each round, and with remote print switched off the loop keeps turning without
// polling.
void RemotePrintService::runLoop(PollLoop& loop) {
    const auto& clock = *work_.steadyClock;
    for (;;) {
        {
            // The lock is released before the poll, which may take long: endLoop() and
            // nextPollAt() need it meanwhile. The cleared time says that no poll is being waited
            // for.
            const std::lock_guard lock(loop.mutex);
            if (loop.stopping) return;
            loop.nextPollAt.reset();
        }
        if (settings_->remotePrintEnabled()) poll(loop.cancel);
        const auto deadline = clock.now() + pollInterval(settings_->remotePrintPollInterval());
        std::unique_lock lock(loop.mutex);
        loop.nextPollAt = deadline;
        while (!loop.stopping) {
            const auto now = clock.now();
            if (now >= deadline) break;
            // Sleeps in slices of at most clockCheck, because wait_for keeps its own time while
            // the deadline is set on the service's clock. The outer loop also absorbs spurious
            // wake-ups.
            loop.wake.wait_for(lock, std::min<std::chrono::nanoseconds>(deadline - now, work_.clockCheck));
        }
    }
}

// Runs in the caller's thread and blocks until the poll ends, including any wait for a poll
// already under way. The token is registered first so that stop() can cancel it even during that
// wait.
bool RemotePrintService::pollNow() {
    auto token = std::make_shared<http::CancelToken>();
    {
        const std::lock_guard lock(mutex_);
        pollNowTokens_.insert(token);
    }
    // Takes the token out again on every way out, exceptions included. It holds a reference to the
    // token, so it must be declared after it and is destroyed before it.
    struct Withdraw {
        RemotePrintService& service;
        const std::shared_ptr<http::CancelToken>& token;
        ~Withdraw() {
            const std::lock_guard lock(service.mutex_);
            service.pollNowTokens_.erase(token);
        }
    } withdraw{*this, token};
    return poll(token);
}

void RemotePrintService::endCancelledPoll() const {
    log_.info("REMOTE PRINT: poll cancelled");
    postState([](AppState& state) { setStatus(state, RemotePrintStatus::idle); });
}

// The posted change holds its own share of the state, so it can still run after the service is
// gone; changes passed in should therefore capture values and not the service. Without a state the
// change is dropped.
void RemotePrintService::postState(std::function<void(AppState&)> change) const {
    if (!appState_) return;
    mainLoop_.post([state = appState_, change = std::move(change)] { change(*state); });
}

// orderParsed tells whether the last job in the state belongs to this poll. When false, that job
// comes from an earlier poll and its outcome must stay as it is.
void RemotePrintService::failPoll(const std::string& description, bool orderParsed) const {
    log_.error("REMOTE PRINT: poll failed: " + description);
    postState([message = log_.storedError(description), orderParsed](AppState& state) {
        if (orderParsed) {
            if (auto job = state.remotePrintLastJob()) {
                job->outcome = RemotePrintJobSummary::Outcome::failed(message);
                state.setRemotePrintLastJob(std::move(job));
            }
        }
        setStatus(state, RemotePrintStatus::error, message);
    });
}

bool RemotePrintService::poll(const std::shared_ptr<http::CancelToken>& cancel) {
    // One poll at a time: two polls fetching the same unconfirmed order would both find its
    // items unrecorded and print each twice. A waiting poll then sees the first one's rows.
    const std::lock_guard serial(pollMutex_);
    // Stopped while it waited its turn.
    if (cancel && cancel->cancelled()) return false;
    // Read after the wait for the lock, so a code changed in the meantime is the one used.
    const std::string configured = log_.configuredCode();
    if (configured.empty()) {
        log_.error("REMOTE PRINT: no location or station code configured");
        postState([](AppState& state) { setStatus(state, RemotePrintStatus::error, "No location or station code configured"); });
        return false;
    }
    const std::string code = codeToSend(configured);
    postState([](AppState& state) { setStatus(state, RemotePrintStatus::polling); });

    // Three results are told apart: an exception is a failed or cancelled call, an empty value
    // means no request could be built from the base address, and a reply still needs its status
    // checked.
    std::optional<http::ClientReply> reply;
    try {
        reply = requestNextJob(code, cancel);
    } catch (const std::exception& error) {
        if (cancel && cancel->cancelled()) {
            endCancelledPoll();
        } else {
            failPoll(error.what(), false);
        }
        return false;
    }
    if (!reply) {
        postState([](AppState& state) { setStatus(state, RemotePrintStatus::error, "Invalid URL for getnextjob"); });
        return false;
    }
    if (reply->status < 100) {
        postState([](AppState& state) { setStatus(state, RemotePrintStatus::error, "Invalid server response"); });
        return false;
    }
    // Any real HTTP status counts as contact with the service, even 503; a call that threw does
    // not move this time.
    postState([now = work_.clock->now()](AppState& state) { state.setRemotePrintLastPoll(now); });
    const int status = reply->status;
    if (status != 200) {
        // Any status below 500 other than 200 is read as nothing to print: a 404 returns to idle,
        // a 503 shows an error.
        if (status < 500) {
            postState([](AppState& state) { setStatus(state, RemotePrintStatus::idle); });
        } else {
            log_.error("REMOTE PRINT: server error " + std::to_string(status));
            postState([status](AppState& state) {
                setStatus(state, RemotePrintStatus::error, "Server error: " + std::to_string(status));
            });
        }
        return false;
    }
    if (!unicode::isValidUtf8(reply->body)) {
        postState([](AppState& state) { setStatus(state, RemotePrintStatus::error, "Invalid XML encoding"); });
        return false;
    }

    log_.info("REMOTE PRINT: job found, parsing...");
    RemotePrintJob job;
    try {
        job = parseJob(reply->body);
    } catch (const std::exception& error) {
        failPoll(error.what(), false);
        return false;
    }
    const auto summary = RemotePrintJobSummary::printingFrom(job);
    // Posted before processing starts, so that a later success or failure has this order's summary
    // to write its outcome on.
    postState([summary](AppState& state) { state.setRemotePrintLastJob(summary); });
    std::string line = "REMOTE PRINT: job " + job.orderId + " \u2014 " + summary.routeLabels();
    if (const auto accountLocation = summary.accountLocationLine()) line += " \u2014 " + *accountLocation;
    log_.info(line);
    postState([](AppState& state) { setStatus(state, RemotePrintStatus::downloading); });

    RemoteOrderOutcome outcome;
    try {
        outcome = processJob(job, cancel);
    } catch (const std::exception& error) {
        // An order cut short by stop() did not fail: the pickup service offers it again.
        if (cancel && cancel->cancelled()) {
            endCancelledPoll();
            return false;
        }
        // The service is told just for orders with a non-pickup route; the local state shows the
        // failure in either case.
        if (job.hasNonPickupRoute()) reportJobError(job.orderId, code, log_.storedError(error.what()));
        failPoll(error.what(), true);
        return false;
    }
    // Items that name a path outside the images folder are the service's to see and fix;
    // the order is confirmed for the others, and not at all when none is left.
    for (const auto& printId : outcome.outsidePrintIds) {
        log_.error("REMOTE PRINT: job " + job.orderId + " item " + printId + ": " + kOutsideImagesFolder);
        reportJobError(job.orderId, code, log_.storedError(std::string(kOutsideImagesFolder) + ": " + printId));
    }
    // With 3 new items, 3 refused ones fail the order, while 1 refused lets it be confirmed. The
    // check for new items matters: without it an order with none would match as 0 equals 0 and
    // never be confirmed.
    if (outcome.newItems > 0 && outcome.outsidePrintIds.size() == outcome.newItems) {
        failPoll(kOutsideImagesFolder, true);
        return false;
    }
    postState([](AppState& state) { setStatus(state, RemotePrintStatus::processing); });

    try {
        confirmJob(job, code, cancel);
    } catch (const std::exception& error) {
        if (cancel && cancel->cancelled()) {
            endCancelledPoll();
        } else {
            failPoll(error.what(), true);
        }
        return false;
    }
    // The count is read and raised inside the posted change, so both happen on the main loop. With
    // some items refused the order still counts as printed, but the status stays on error to show
    // the refusal.
    postState([refused = !outcome.outsidePrintIds.empty()](AppState& state) {
        state.setRemotePrintJobsProcessed(state.remotePrintJobsProcessed() + 1);
        if (auto last = state.remotePrintLastJob()) {
            last->outcome = RemotePrintJobSummary::Outcome::printed();
            state.setRemotePrintLastJob(std::move(last));
        }
        if (refused) {
            setStatus(state, RemotePrintStatus::error, kOutsideImagesFolder);
        } else {
            setStatus(state, RemotePrintStatus::idle);
        }
    });
    if (settings_->orderSheetEnabled() && settings_->orderSheetAutoPrint()) {
        if (const auto sheets = orderSheets()) sheets->scheduleOrderSheet(job.orderId);
    }
    log_.info("REMOTE PRINT: job " + job.orderId + " processed (" + std::to_string(job.items.size()) + " items)");
    return true;
}

}  // namespace mevo
