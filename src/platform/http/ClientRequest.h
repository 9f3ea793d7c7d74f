#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http/CancelToken.h"
#include "platform/http/HeaderMap.h"

namespace mevo::http {

enum class Method { GET, HEAD, POST, PUT, PATCH, DELETE };
std::string_view toString(Method method);

// Receives a reply as it streams (downloads). head() comes once, before the first body byte,
// and only for the reply the transfer ends with (never a redirect that is followed); then
// body() per chunk. Returning false stops the transfer (`cancelled`); an exception thrown
// here stops it too and leaves send() unchanged.
class ReplySink {
public:
    virtual ~ReplySink() = default;
    virtual bool head(int status, const HeaderMap& headers) = 0;
    virtual bool body(std::string_view chunk) = 0;
};

struct ClientRequest {
    Method method = Method::GET;
    std::string url;
    HeaderMap headers;
    std::optional<std::string> body;  // sent with its Content-Length
    std::string contentType;          // the body's "Content-Type", when not empty

    // A key, code or password rides in it: it never follows a redirect to another scheme,
    // host or port.
    bool secret = false;

    // Connecting, or no byte moving either way, this long ends the transfer (`timedOut`).
    std::chrono::milliseconds timeout = std::chrono::seconds(30);
    // The whole transfer, redirects included.
    std::chrono::milliseconds totalTimeout = std::chrono::seconds(120);

    // The body read into memory stops here (`tooLarge`); unused with a sink.
    std::size_t replyCap = 16 * 1024 * 1024;
    ReplySink* sink = nullptr;  // not owned; outlives send()

    // Off: a 3xx is the reply itself.
    bool followRedirects = true;

    std::shared_ptr<CancelToken> cancel;
};

struct ClientReply {
    int status = 0;
    HeaderMap headers;
    std::string body;  // empty when a sink took it
    std::string url;   // where the reply came from, after redirects

    std::optional<std::string> header(std::string_view name) const;
};

}  // namespace mevo::http
