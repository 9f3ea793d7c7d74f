#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/http/HTTPRequest.h"

namespace mevo::testing {

// Holds a scripted reply back until the test opens it.
class ReplyGate {
public:
    void release() { released_ = true; }
    bool released() const { return released_; }

private:
    std::atomic<bool> released_ = false;
};

// One scripted answer, with the ways an outside service misbehaves.
struct FakeReply {
    enum class Fault {
        none,
        stallBeforeHead,  // reads the request, then sends nothing until the fake stops
        stallMidBody,     // the head and `stallAfterBytes` of the body, then nothing
        drip,             // the body one byte per `dripInterval`
        endlessBody,      // a head without a length, then bytes until the client leaves
        drop,             // closes without a word
        reset,            // closes with a TCP reset
        notHttp,          // `body` as raw bytes instead of a reply, then closes
    };

    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Content-Length is the body's own unless `announcedLength` names another (the fake then
    // closes after the body) or `noLength` sends none (the body ends at the close).
    std::optional<std::uint64_t> announcedLength;
    bool noLength = false;
    Fault fault = Fault::none;
    std::size_t stallAfterBytes = 0;
    std::chrono::milliseconds dripInterval{50};
    std::shared_ptr<ReplyGate> heldUntil;

    static FakeReply text(int status, std::string body, std::string contentType = "text/plain");
    static FakeReply redirect(int status, std::string location);
    static FakeReply misbehaving(Fault fault);
};

// A request as the fake received it.
struct RecordedRequest {
    http::HTTPRequest request;  // read by the server's own RequestReader
    std::string head;     // the raw header block, up to (without) the blank line
    std::string target;   // the raw request target: path and query as sent
};

// An outside service on 127.0.0.1 (an ephemeral port, a thread of its own, optionally https
// with a self-signed certificate made for it), answering from a script per method and path:
// queued replies first, then a responder, else 404. Connections stay open between requests.
class FakeHttpServer {
public:
    explicit FakeHttpServer(bool https = false);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" (https when so) followed by `pathAndQuery`.
    std::string url(std::string_view pathAndQuery = "/") const;

    using Responder = std::function<FakeReply(const http::HTTPRequest&)>;
    void enqueue(const std::string& method, const std::string& path, FakeReply reply);
    void respond(const std::string& method, const std::string& path, Responder responder);

    std::vector<RecordedRequest> requests() const;
    // Waits (at most `deadline`) until `count` requests have arrived.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
    // Waits (at most `deadline`) until `count` replies have been written out in full (or
    // ended as their fault says).
    bool waitForReplies(std::size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
    std::size_t acceptedConnections() const;

    // Closes the listener and every connection at once; stalled replies end with it.
    void stop();

    struct State;

private:
    std::unique_ptr<State> state_;
    std::uint16_t port_ = 0;
    bool https_ = false;
};

}  // namespace mevo::testing
