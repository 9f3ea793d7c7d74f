#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "platform/http/ClientRequest.h"
#include "platform/http/HttpUrl.h"

typedef void CURLM;
typedef void CURL;
typedef void CURLSH;

namespace mevo::http {

// One hop of a request: where it goes and what it sends (a 303 turns a POST into a GET, so
// these may differ from the request's own).
struct Hop {
    const HttpUrl& url;
    Method method;
    const std::string* body;  // none: no body
    const std::string& contentType;
};

struct HopOutcome {
    int status = 0;
    HeaderMap headers;
    std::string body;
    bool redirect = false;  // a 3xx with a Location that the request follows; its body dropped
};

// One easy handle inside a multi handle of its own. The multi handle keeps the connections
// between requests; driving it ourselves lets another thread wake a stalled transfer at once.
class TransferLane {
public:
    explicit TransferLane(CURLSH* share);  // throws ClientError (transport)
    ~TransferLane();
    TransferLane(const TransferLane&) = delete;
    TransferLane& operator=(const TransferLane&) = delete;

    // Throws ClientError, or what the request's sink threw.
    HopOutcome run(const ClientRequest& request, const Hop& hop, std::chrono::steady_clock::time_point deadline);

    // Any thread: ends the running transfer (`cancelled`), or the next one at once.
    void cancel();
    // Before the lane serves another request.
    void rearm() { cancelled_ = false; }

private:
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    std::atomic<bool> cancelled_ = false;
};

}  // namespace mevo::http
