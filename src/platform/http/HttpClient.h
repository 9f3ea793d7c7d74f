#pragma once

#include <functional>
#include <memory>

#include "platform/http/ClientError.h"
#include "platform/http/ClientRequest.h"

namespace mevo::http {

struct HttpClientOptions {
    // Only 127.0.0.1, ::1 and localhost, first address and every redirect alike; any other
    // host fails before a name is looked up. Forced on by MEVO_LOOPBACK_ONLY=1 (every test).
    bool loopbackOnly = false;
    // True on the thread that must never wait on the network (the main loop).
    std::function<bool()> isForbiddenThread;
    int maxRedirects = 10;
};

// The one outbound HTTP client of the process, shared by every service that calls out. Only
// http and https; TLS peer and host verification always on; connections and TLS sessions are
// reused. It logs nothing. Calls block and may come from any worker thread at once.
class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = HttpClientOptions());
    // Shuts down and waits for the transfers still running to end.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The final reply, any status. Throws ClientError, or what the request's sink threw.
    // Redirects are followed here (each hop checked like the first address); a POST answered
    // 301-303 goes on as GET.
    ClientReply send(const ClientRequest& request);

    // Ends every transfer (`cancelled`), stalled ones too; every later request fails at once.
    void shutdown();

    bool loopbackOnly() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mevo::http
