/*
 * Sends blocking HTTP requests over libcurl, following redirects itself so that each new address
 * is checked before it is contacted. send() checks the address, leases a transfer lane, runs one
 * hop after another on it under a single deadline, and hands the lane back for reuse. The lanes
 * share TLS sessions and DNS results through one curl share, guarded by locks of its own. Idle and
 * busy lanes and the stopping flag are guarded by one mutex, through which shutdown() finds the
 * transfers to cancel. The destructor shuts down and waits for the busy set to empty.
 */
#include "platform/http/HttpClient.h"

#include <curl/curl.h>

#include <array>
#include <cassert>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "platform/http/HttpUrl.h"
#include "platform/http/TransferLane.h"

namespace mevo::http {
namespace {

// Idle lanes kept with their open connections; more are closed when they come back.
constexpr std::size_t kMaxIdleLanes = 16;

// Any value other than exactly "1", such as "true", leaves the restriction to the options.
bool loopbackOnlyFromEnvironment() {
    const char* value = std::getenv("MEVO_LOOPBACK_ONLY");
    return value && std::string_view(value) == "1";
}

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Resolves as a browser would: from the path /a/b, the location "c" leads to /a/c. Schemes unknown
// to curl are let through here so that parseHttpUrl makes the decision. Both curl allocations are
// released on success and failure alike.
std::optional<HttpUrl> resolveLocation(const HttpUrl& base, const std::string& location) {
    CURLU* url = curl_url();
    if (!url) return std::nullopt;
    std::optional<HttpUrl> resolved;
    char* text = nullptr;
    if (curl_url_set(url, CURLUPART_URL, base.text.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
        resolved = parseHttpUrl(text);
    }
    curl_free(text);
    curl_url_cleanup(url);
    return resolved;
}

}  // namespace

struct HttpClient::Impl {
    // Must stay declared before loopbackOnly, whose initialiser reads it. The environment can
    // switch the restriction on but not off.
    HttpClientOptions options;
    bool loopbackOnly;
    CURLSH* share = nullptr;
    // One lock for each kind of shared data, indexed by the value curl passes to the callbacks.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> shareLocks;

    std::mutex mutex;
    std::condition_variable idleChanged;
    bool stopping = false;                             // guarded by mutex
    std::vector<std::unique_ptr<TransferLane>> idle;   // guarded by mutex
    std::set<TransferLane*> busy;                      // guarded by mutex

    explicit Impl(HttpClientOptions given)
        : options(std::move(given)), loopbackOnly(options.loopbackOnly || loopbackOnlyFromEnvironment()) {
        initialiseCurlOnce();
        share = curl_share_init();
        // The client is still constructed without a share; send() then reports a transport error.
        if (!share) return;
        // The unary plus turns the lambda into a plain function pointer, which a variadic call
        // needs.
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, +[](CURL*, curl_lock_data data, curl_lock_access, void* impl) {
            static_cast<Impl*>(impl)->shareLocks[data].lock();
        });
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, +[](CURL*, curl_lock_data data, void* impl) {
            static_cast<Impl*>(impl)->shareLocks[data].unlock();
        });
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    ~Impl() {
        idle.clear();  // the handles go before the share they use
        if (share) curl_share_cleanup(share);
    }

    // A lane of our own for one request, watched by shutdown() and the request's token.
    class Lease {
    public:
        Lease(Impl& impl, const std::shared_ptr<CancelToken>& token) : impl_(impl), token_(token) {
            {
                std::unique_lock lock(impl_.mutex);
                if (impl_.stopping) throw ClientError(ClientError::Kind::cancelled, "Request cancelled");
                if (!impl_.idle.empty()) {
                    lane_ = std::move(impl_.idle.back());
                    impl_.idle.pop_back();
                } else {
                    // Building a lane happens outside the lock so that other requests are not held
                    // up. shutdown() may run in that gap, which is why `stopping` is tested again
                    // afterwards.
                    lock.unlock();
                    lane_ = std::make_unique<TransferLane>(impl_.share);
                    lock.lock();
                    if (impl_.stopping) throw ClientError(ClientError::Kind::cancelled, "Request cancelled");
                }
                // Done under the same lock as the insert: shutdown() can reach the lane only once
                // it is in `busy`, so its cancel comes after rearm() and not before.
                lane_->rearm();
                impl_.busy.insert(lane_.get());
            }
            // Attached after the impl lock is released, because attach() takes the token's lock
            // and runs the wake at once if the token is already cancelled.
            if (token_) {
                TransferLane* lane = lane_.get();
                tokenWake_ = token_->attach([lane] { lane->cancel(); });
            }
        }
        ~Lease() {
            // Comes first because the wake holds a bare pointer to the lane. detach() waits for a
            // running wake, so a late cancel cannot hit the next request that gets this lane.
            if (token_) token_->detach(tokenWake_);
            const std::lock_guard lock(impl_.mutex);
            impl_.busy.erase(lane_.get());
            if (!impl_.stopping && impl_.idle.size() < kMaxIdleLanes) impl_.idle.push_back(std::move(lane_));
            impl_.idleChanged.notify_all();
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        TransferLane& lane() { return *lane_; }

    private:
        Impl& impl_;
        std::shared_ptr<CancelToken> token_;
        std::uint64_t tokenWake_ = 0;
        std::unique_ptr<TransferLane> lane_;
    };

    HttpUrl checkedUrl(const std::string& text) const {
        auto url = parseHttpUrl(text);
        if (!url) throw ClientError(ClientError::Kind::badUrl, "Not an http or https address");
        if (loopbackOnly && !isLoopbackHost(url->host)) {
            throw ClientError(ClientError::Kind::badUrl, "Only loopback addresses may be reached");
        }
        return *url;
    }

    // Applies the first request's rules to each hop. `from` is the address that sent the redirect,
    // so a secret request, held to the same origin at every step, stays on the origin it began
    // with. A reply without a Location is refused as well.
    HttpUrl checkedRedirect(const ClientRequest& request, const HttpUrl& from, const HopOutcome& outcome) const {
        const auto location = outcome.headers.find("Location");
        const auto to = location == outcome.headers.end() ? std::nullopt : resolveLocation(from, location->second);
        if (!to) throw ClientError(ClientError::Kind::redirectRefused, "Redirect to an address that is not http or https refused");
        if (loopbackOnly && !isLoopbackHost(to->host)) {
            throw ClientError(ClientError::Kind::redirectRefused, "Redirect off loopback refused");
        }
        if (request.secret && !to->sameOrigin(from)) {
            throw ClientError(ClientError::Kind::redirectRefused, "Redirect to another origin refused");
        }
        return *to;
    }
};

HttpClient::HttpClient(HttpClientOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Must not run inside a send() of this client on the same thread, for instance from its ReplySink:
// that lane would stay busy and the wait would not end.
HttpClient::~HttpClient() {
    shutdown();
    std::unique_lock lock(impl_->mutex);
    impl_->idleChanged.wait(lock, [this] { return impl_->busy.empty(); });
}

bool HttpClient::loopbackOnly() const { return impl_->loopbackOnly; }

// Final, as nothing resets `stopping`. The flag and the cancels share one lock, so no lane can
// join `busy` between them and be missed. A repeated call is harmless.
void HttpClient::shutdown() {
    const std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
    for (TransferLane* lane : impl_->busy) lane->cancel();
    impl_->idle.clear();
}

// Blocks until the reply is complete. The assert on the calling thread is gone in builds with
// NDEBUG.
ClientReply HttpClient::send(const ClientRequest& request) {
    assert(!(impl_->options.isForbiddenThread && impl_->options.isForbiddenThread()) && "network call on the main loop");
    HttpUrl url = impl_->checkedUrl(request.url);
    if (request.cancel && request.cancel->cancelled()) throw ClientError(ClientError::Kind::cancelled, "Request cancelled");
    if (!impl_->share) throw ClientError(ClientError::Kind::transport, "Could not set up a transfer");
    // Fixed once for all hops: with 120 seconds in total, a first hop of 50 leaves 70 for the
    // rest.
    const auto deadline = std::chrono::steady_clock::now() + request.totalTimeout;
    // Held across all redirects and given back by its destructor, also when a hop throws.
    Impl::Lease lease(*impl_, request.cancel);

    Method method = request.method;
    // Points into `request`, which outlives the loop. Null means no body, which differs from an
    // empty one.
    const std::string* body = request.body ? &*request.body : nullptr;
    std::string contentType = request.contentType;
    for (int redirects = 0;; ++redirects) {
        HopOutcome outcome = lease.lane().run(request, Hop{url, method, body, contentType}, deadline);
        if (!outcome.redirect) {
            return ClientReply{outcome.status, std::move(outcome.headers), std::move(outcome.body), url.text};
        }
        // With a limit of 2, two redirects are followed and the third throws, so at most three
        // hops run.
        if (redirects == impl_->options.maxRedirects) {
            throw ClientError(ClientError::Kind::redirectRefused, "Too many redirects");
        }
        url = impl_->checkedRedirect(request, url, outcome);
        // A redirected POST becomes a GET without a body for 301, 302 and 303. Statuses such as
        // 307 and 308 repeat the method and body, as do other methods at any status.
        if (method == Method::POST && outcome.status >= 301 && outcome.status <= 303) {
            method = Method::GET;
            body = nullptr;
            contentType.clear();
        }
    }
}

std::string_view toString(Method method) {
    switch (method) {
    case Method::GET: return "GET";
    case Method::HEAD: return "HEAD";
    case Method::POST: return "POST";
    case Method::PUT: return "PUT";
    case Method::PATCH: return "PATCH";
    case Method::DELETE: return "DELETE";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new one is not handled.
    return "GET";
}

// Returns a copy. nullopt means the header is absent, while a header sent without a value gives an
// empty string.
std::optional<std::string> ClientReply::header(std::string_view name) const {
    const auto found = headers.find(name);
    if (found == headers.end()) return std::nullopt;
    return found->second;
}

const char* toString(ClientError::Kind kind) {
    switch (kind) {
    case ClientError::Kind::badUrl: return "badUrl";
    case ClientError::Kind::timedOut: return "timedOut";
    case ClientError::Kind::tooLarge: return "tooLarge";
    case ClientError::Kind::cancelled: return "cancelled";
    case ClientError::Kind::redirectRefused: return "redirectRefused";
    case ClientError::Kind::transport: return "transport";
    }
    return "transport";
}

}  // namespace mevo::http
