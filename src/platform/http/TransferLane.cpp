/*
 * Performs one hop of an HTTP request on handles that outlive it, so that connections can be
 * reused. The calling thread drives libcurl in a loop; libcurl calls back into a per-hop state,
 * which collects the reply or passes it to the request's sink and records why a transfer had to
 * stop. After each step the loop looks at that record, the cancel flag and two clocks, one for
 * idleness and one for the whole transfer. A lane has a single easy handle, so it can run only one
 * hop at a time, while cancelling may come from another thread.
 */
#include "platform/http/TransferLane.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <optional>

#include "platform/PlainText.h"
#include "platform/http/ClientError.h"

namespace mevo::http {
namespace {

using SteadyClock = std::chrono::steady_clock;

// A followed redirect's body is dropped; past this much the connection is dropped instead.
constexpr std::size_t kRedirectBodyLimit = 64 * 1024;
constexpr const char* kIdleText = "Request timed out: nothing moved";
constexpr const char* kTotalText = "Request timed out: the transfer took too long";

// The longest sleep between checks of our own timers.
constexpr std::chrono::milliseconds kLongestPoll{1000};

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The length 3 is spelled out because a view made from the literal alone would end before the NUL.
bool hasLineBreakOrNul(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos; }

// What the callbacks see of one hop.
struct HopState {
    HopState(const ClientRequest& request, const Hop& hop, CURL* easy) : request(request), hop(hop), easy(easy) {}

    const ClientRequest& request;
    const Hop& hop;
    CURL* easy;
    HopOutcome outcome;
    bool headComplete = false;
    std::string lastHeader;  // for a folded continuation line
    std::size_t dropped = 0;
    // Set by a callback that stops the transfer; libcurl itself would report no more than a write
    // error.
    std::optional<ClientError> failure;
    // An exception must not unwind through libcurl's C code, so it is parked here and rethrown by
    // run().
    std::exception_ptr sinkError;
    // Starts with the hop, so time spent connecting counts as idle until something moves.
    SteadyClock::time_point lastActivity = SteadyClock::now();
    curl_off_t lastUp = 0;
    curl_off_t lastDown = 0;

    // Returns false so that a callback can record the reason and stop in one statement.
    bool fail(ClientError::Kind kind, const std::string& text) {
        failure.emplace(kind, text);
        return false;
    }

    // The head is complete: decide what the body is for, and tell the sink.
    bool finishHead() {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 100 && status < 200) {  // an interim head; the real one follows
            outcome.headers.clear();
            return true;
        }
        headComplete = true;
        outcome.status = static_cast<int>(status);
        // A redirect status without a Location, or one the request does not follow, is an ordinary
        // reply: its body is kept and the sink hears of it.
        outcome.redirect = request.followRedirects && isRedirectStatus(outcome.status) &&
                           outcome.headers.contains("Location");
        // The sink is not told of a followed redirect, so it never sees the head of an
        // intermediate hop.
        if (outcome.redirect) return true;
        if (request.sink) {
            try {
                if (!request.sink->head(outcome.status, outcome.headers)) {
                    return fail(ClientError::Kind::cancelled, "Transfer stopped by its receiver");
                }
            } catch (...) {
                sinkError = std::current_exception();
                return false;
            }
            return true;
        }
        curl_off_t announced = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // Refuses an oversized reply before its body is downloaded. A HEAD reply may announce a
        // large length although no body follows, so it is exempt; an unknown length stays -1 and
        // is left to the check in bodyBytes().
        if (hop.method != Method::HEAD && announced > 0 && static_cast<std::uint64_t>(announced) > request.replyCap) {
            return fail(ClientError::Kind::tooLarge, ClientError::kTooLargeText);
        }
        return true;
    }

    bool headerLine(std::string_view line) {
        lastActivity = SteadyClock::now();
        // A status line begins a new head, for instance after an interim reply or a proxy's answer
        // to CONNECT, so the headers gathered before it are dropped.
        if (line.starts_with("HTTP/")) {
            outcome.headers.clear();
            lastHeader.clear();
            return true;
        }
        if (line == "\r\n" || line == "\n") return finishHead();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.empty()) return true;
        // A folded line continues the previous header: "X: a" followed by " b" gives "a b".
        if (line.front() == ' ' || line.front() == '\t') {
            const auto found = outcome.headers.find(lastHeader);
            if (found != outcome.headers.end()) found->second += " " + std::string(trimSpacesAndTabs(line));
            return true;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) return true;
        const std::string name(trimSpacesAndTabs(line.substr(0, colon)));
        const std::string value(trimSpacesAndTabs(line.substr(colon + 1)));
        auto [entry, added] = outcome.headers.emplace(name, value);
        // A repeated header is joined to the first one, as "a, b", because emplace leaves an
        // existing entry untouched.
        if (!added) entry->second += ", " + value;
        lastHeader = name;
        return true;
    }

    bool bodyBytes(std::string_view chunk) {
        lastActivity = SteadyClock::now();
        if (outcome.redirect) {
            dropped += chunk.size();
            // Stops without recording a failure: run() then sees libcurl's write error together
            // with the redirect flag and still returns the hop. Exactly 65536 bytes pass, one more
            // stops.
            return dropped <= kRedirectBodyLimit;
        }
        if (request.sink) {
            try {
                if (!request.sink->body(chunk)) return fail(ClientError::Kind::cancelled, "Transfer stopped by its receiver");
            } catch (...) {
                sinkError = std::current_exception();
                return false;
            }
            return true;
        }
        // Tested before appending, so the stored body never exceeds the cap even when no length
        // was announced.
        if (outcome.body.size() + chunk.size() > request.replyCap) {
            return fail(ClientError::Kind::tooLarge, ClientError::kTooLargeText);
        }
        outcome.body.append(chunk);
        return true;
    }

    // libcurl also calls this while nothing moves, so only a changed counter counts as activity;
    // otherwise a stalled transfer would never look idle. It is also what notices a long upload,
    // during which no header or body arrives.
    void progress(curl_off_t down, curl_off_t up) {
        if (down != lastDown || up != lastUp) lastActivity = SteadyClock::now();
        lastDown = down;
        lastUp = up;
    }
};

// Any return value other than the length makes libcurl end the transfer with a write error; zero
// serves as that signal here and in onBody().
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* state) {
    const std::size_t length = size * count;
    return static_cast<HopState*>(state)->headerLine(std::string_view(data, length)) ? length : 0;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* state) {
    const std::size_t length = size * count;
    return static_cast<HopState*>(state)->bodyBytes(std::string_view(data, length)) ? length : 0;
}

// Returns 0, "go on", whatever the counters say; timeouts and cancelling are decided in the loop
// of run().
int onProgress(void* state, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    static_cast<HopState*>(state)->progress(down, up);
    return 0;
}

// Rounds up and gives at least 1 ms: 0.4 ms left becomes 1. Zero would mean "no limit" to
// CURLOPT_TIMEOUT_MS and would make the poll return without sleeping.
std::chrono::milliseconds remaining(SteadyClock::time_point until, SteadyClock::time_point now) {
    return std::max(std::chrono::milliseconds(1), std::chrono::ceil<std::chrono::milliseconds>(until - now));
}

// The list is a raw pointer until the final return wraps it, so each throw in here frees it first.
std::unique_ptr<curl_slist, SlistFree> headerList(const ClientRequest& request, const Hop& hop) {
    curl_slist* list = nullptr;
    const auto add = [&list](const std::string& line) {
        // On failure the append returns null and leaves the old list intact, hence the separate
        // variable.
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (!grown) {
            curl_slist_free_all(list);
            throw ClientError(ClientError::Kind::transport, "Out of memory");
        }
        list = grown;
    };
    // An empty value with ":" would remove the header; ";" sends it empty.
    for (const auto& [name, value] : request.headers) {
        // A line break would start another header line, and a NUL would cut the C string short.
        if (name.empty() || hasLineBreakOrNul(name) || hasLineBreakOrNul(value) || name.find(':') != std::string::npos) {
            curl_slist_free_all(list);
            throw ClientError(ClientError::Kind::badUrl, "Invalid request header");
        }
        add(value.empty() ? name + ";" : name + ": " + value);
    }
    // Removes the "Expect: 100-continue" libcurl may add to larger bodies, which would hold the
    // body back while waiting for an interim reply.
    add("Expect:");
    if (hop.body && !hop.contentType.empty()) {
        if (hasLineBreakOrNul(hop.contentType)) {
            curl_slist_free_all(list);
            throw ClientError(ClientError::Kind::badUrl, "Invalid request header");
        }
        add("Content-Type: " + hop.contentType);
    } else if (hop.body) {
        add("Content-Type:");  // libcurl would claim a form otherwise
    }
    return std::unique_ptr<curl_slist, SlistFree>(list);
}

}  // namespace

TransferLane::TransferLane(CURLSH* share) {
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
    // The destructor does not run for an object whose constructor throws, so whichever handle was
    // made is released here.
    if (!multi_ || !easy_) {
        if (easy_) curl_easy_cleanup(easy_);
        if (multi_) curl_multi_cleanup(multi_);
        throw ClientError(ClientError::Kind::transport, "Could not set up a transfer");
    }
    curl_easy_setopt(easy_, CURLOPT_SHARE, share);
}

TransferLane::~TransferLane() {
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
}

// The flag is set before the wakeup, so the woken loop is sure to see it; the other way round it
// could go back to sleep for up to a second. The flag stays set until rearm(), so a cancel that
// falls between two hops stops the next one.
void TransferLane::cancel() {
    cancelled_ = true;
    curl_multi_wakeup(multi_);
}

// Blocks until the hop ends. request.timeout limits silence and starts afresh whenever something
// moves, while the deadline is fixed: with 30 s and a deadline 120 s away, a silent server is
// given up after 30 s, a slow but steady download after 120 s.
HopOutcome TransferLane::run(const ClientRequest& request, const Hop& hop, SteadyClock::time_point deadline) {
    if (cancelled_) throw ClientError(ClientError::Kind::cancelled, "Request cancelled");
    const auto start = SteadyClock::now();
    if (start >= deadline) throw ClientError(ClientError::Kind::timedOut, kTotalText);

    // Keeps the connections, the share and nothing else of the last request.
    curl_easy_reset(easy_);
    // libcurl keeps bare pointers to the header list, the state and the error buffer, so all three
    // must live until the handle is reset after the loop.
    const auto headers = headerList(request, hop);
    HopState state(request, hop, easy_);
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(easy_, CURLOPT_URL, hop.url.text.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects go back to the caller as outcomes, so libcurl must not follow them itself.
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, &state);
    // Despite its name, this switches the progress callback on; without it the idle clock would
    // miss uploads.
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    // At least 1, because 0 would select libcurl's own default connect timeout.
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, request.timeout.count())));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(remaining(deadline, start).count()));
    // A loopback address never goes through a proxy the environment names.
    if (isLoopbackHost(hop.url.host)) curl_easy_setopt(easy_, CURLOPT_PROXY, "");

    switch (hop.method) {
    case Method::GET: curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L); break;
    case Method::HEAD: curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L); break;
    case Method::POST: curl_easy_setopt(easy_, CURLOPT_POST, 1L); break;
    // libcurl copies this string, so the temporary may go at once.
    default: curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, std::string(toString(hop.method)).c_str()); break;
    }
    static const std::string kNoBody;
    // A POST without a body still sets an empty one, or libcurl would try to read the data through
    // its read callback. The explicit size lets a body contain NUL bytes. libcurl does not copy
    // the data, so the hop's body must outlive the transfer.
    if (hop.body || hop.method == Method::POST) {
        const std::string& body = hop.body ? *hop.body : kNoBody;
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.data());
    }

    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
        throw ClientError(ClientError::Kind::transport, "Could not start the transfer");
    }
    std::optional<ClientError> stopped;
    std::optional<CURLcode> result;
    // Each turn lets libcurl work, picks up a result, looks for a reason to stop and then sleeps
    // until something can happen.
    while (!result) {
        int running = 0;
        if (curl_multi_perform(multi_, &running) != CURLM_OK) {
            stopped.emplace(ClientError::Kind::transport, "Transfer failed");
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg == CURLMSG_DONE) result = message->data.result;
        }
        // Comes before the cancel and clock checks, so a transfer that finished in this turn
        // counts as finished even if it was cancelled or ran out of time meanwhile.
        if (result || state.failure || state.sinkError) break;
        if (cancelled_) {
            stopped.emplace(ClientError::Kind::cancelled, "Request cancelled");
            break;
        }
        const auto now = SteadyClock::now();
        const auto idleUntil = state.lastActivity + request.timeout;
        if (now >= deadline) {
            stopped.emplace(ClientError::Kind::timedOut, kTotalText);
            break;
        }
        if (now >= idleUntil) {
            stopped.emplace(ClientError::Kind::timedOut, kIdleText);
            break;
        }
        // The nearest limit wins: with 5 s of idle time and 400 ms in total left it sleeps 400 ms,
        // with 5 s and 20 s it sleeps 1000 ms. Socket activity or cancel() ends the sleep early.
        const auto wait = std::min({remaining(idleUntil, now), remaining(deadline, now), kLongestPoll});
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
    // An unfinished transfer's connection is closed here, never reused.
    curl_multi_remove_handle(multi_, easy_);
    // Nothing of this hop (buffers, callbacks' state) stays pointed at once it returns.
    curl_easy_reset(easy_);

    // The most exact reason goes first: the sink's own exception, then what a callback recorded,
    // then what the loop decided. The loop ends without a result only for one of these, so the
    // result is present below.
    if (state.sinkError) std::rethrow_exception(state.sinkError);
    if (state.failure) throw *state.failure;
    if (stopped) throw *stopped;
    if (*result == CURLE_OK) return std::move(state.outcome);
    // A followed redirect whose body we stopped reading.
    if (state.headComplete && state.outcome.redirect) return std::move(state.outcome);
    if (*result == CURLE_OPERATION_TIMEDOUT) {
        // libcurl's own clocks: connecting too long, or the whole transfer.
        const bool idle = SteadyClock::now() - state.lastActivity >= request.timeout;
        throw ClientError(ClientError::Kind::timedOut, idle ? kIdleText : kTotalText);
    }
    // libcurl does not fill the buffer for every error, hence the general text for the code.
    const std::string text = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(*result));
    throw ClientError(ClientError::Kind::transport, text);
}

}  // namespace mevo::http
