#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "server/http/HTTPRequest.h"
#include "server/http/HTTPResponse.h"
#include "server/http/Router.h"

namespace mevo::http {

class ServerError : public std::runtime_error {
public:
    enum class Kind { invalidPort };
    explicit ServerError(Kind kind);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// How the server reports to its owner. Every hook runs on a server thread (never the main
// loop); an owner that keeps state on the main loop posts from here. Set before start().
struct HTTPServerEvents {
    std::function<void(std::uint16_t port)> ready;           // listening; the real port
    std::function<void()> failed;                            // the listener failed (once); build a new server
    std::function<void()> cancelled;                         // stop() ended a listener that was running
    std::function<void(std::size_t open)> clientsChanged;    // a connection opened or ended; `open` are left
    std::function<void(const std::string& method, const std::string& path, int status, std::int64_t milliseconds)>
        requestCompleted;                                    // after the REQUEST log line, before the send
};

// The authentication step before the handler: a refusal to send instead, or none to go on.
// Runs first for every complete request, on the worker pool, or on a socket thread for a
// quick route (Reply.h) and for a path no route takes (then 404), so it must not block.
using RequestGate =
    std::function<std::optional<HTTPResponse>(const HTTPRequest& request, const std::optional<std::string>& remoteIP)>;

// What the server advertises on the local network while it listens.
struct BonjourServiceInfo {
    std::string name;  // empty: the machine's host name
    std::string type = "_zema-kiosk._tcp";
    std::vector<std::pair<std::string, std::string>> txt;
};

struct HTTPServerOptions {
    std::size_t maxHeaderBytes = 64 * 1024;
    std::int64_t maxBodyBytes = 64 * 1024 * 1024;
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(60);  // until the request is complete
    // After the reply: how long and how much unread input is drained before closing, so the
    // peer's unread bytes do not reset the connection and destroy the reply.
    std::chrono::milliseconds drainTimeout = std::chrono::seconds(2);
    std::size_t drainMaxBytes = 1024 * 1024;
    std::chrono::milliseconds acceptRetryDelay = std::chrono::seconds(1);  // after an accept error (EMFILE)
    // A reply of which the peer takes no byte for this long ends the connection; every byte
    // taken starts the wait again, so a slow but moving peer is never cut off.
    std::chrono::milliseconds writeStallTimeout = std::chrono::seconds(60);
    // Open connections per peer address, and in all (never closer than 256 to the descriptor
    // limit). Past the address's cap a new connection is closed at once; at the total cap an
    // idle one makes room (below), else the new one is closed. An ERROR line at most once per
    // `limitLogInterval`.
    std::size_t maxConnectionsPerPeer = 256;
    std::size_t maxConnections = 4096;
    std::chrono::milliseconds limitLogInterval = std::chrono::minutes(1);
    // Idle sockets from a few addresses must not lock everyone else out: once more than
    // `crowdedPercent` of the total cap is open, a new connection has `crowdedFirstByteTimeout`
    // (not the request timeout) to send its first byte, and at the total cap one connection
    // is closed to make room for the new one: the one that has waited longest without a
    // complete request, else one whose reply is sent, else the longest-stalled writer, else
    // the newest parked request (ConnectionRoster). A running blocking handler's never is.
    unsigned crowdedPercent = 75;
    std::chrono::milliseconds crowdedFirstByteTimeout = std::chrono::seconds(10);
    // Bytes of request bodies held at once across all connections, reserved from each
    // Content-Length as its header block completes; past it 503 {"error": "Server busy"}.
    std::int64_t maxBufferedBodyBytes = std::int64_t{512} * 1024 * 1024;
    // Reply bytes held by unfinished writes across all connections; past it the writers the
    // peer has taken nothing from for longest are closed until the new reply fits. A file
    // reply holds none of its file: it goes from the file to the socket as the peer takes it.
    std::size_t maxHeldReplyBytes = 64 * 1024 * 1024;
    // "CLIENT connected" (with its "disconnected"), "request timeout" and "reply not taken"
    // lines: the first `connectionLinesPerPeer` of each per address in each
    // `connectionLogWindow`; the rest are counted into one line per address and kind when the
    // window ends.
    std::size_t connectionLinesPerPeer = 4;
    std::chrono::milliseconds connectionLogWindow = std::chrono::minutes(1);
    unsigned ioThreads = 4;
    unsigned workerThreads = 16;
    std::optional<BonjourServiceInfo> bonjour;  // none: not advertised
};

// The kiosk-facing HTTP/1.1 server: one request per connection, then close. What one peer can
// make it hold is bounded: connections (per peer and in all), request bodies (each and in
// all), reply bytes held for slow readers (in all), the time to send a request and to take
// a reply, and the connection lines it logs per address. A socket holds no read buffer
// of its own, and a file reply is read from its file as it is sent.
//
// Sockets run on the server's own Asio threads ("mevo-io"); a complete request runs on its
// worker pool ("mevo-worker"): gate, handler (Reply.h), the REQUEST log line and
// requestCompleted, then the send. A quick route and a path no route takes are answered on
// the socket thread instead, gate first all the same, with no hand-off.
// A server object is started once; after a failure or a stop the owner builds a new one.
class HTTPServer {
public:
    explicit HTTPServer(HTTPServerOptions options = {});
    // Stops, then waits for running handlers and the server's threads. Parked replies that
    // fire later find their connection gone and do nothing.
    ~HTTPServer();
    HTTPServer(const HTTPServer&) = delete;
    HTTPServer& operator=(const HTTPServer&) = delete;

    // Fill before start().
    Router& router();
    void setGate(RequestGate gate);
    void setEvents(HTTPServerEvents events);

    // Listens on every local address ("::" accepting IPv4 too; 0.0.0.0 without IPv6). Port 0
    // takes a free port, reported by `ready`. Throws ServerError(invalidPort) outside 0-65535
    // and std::system_error when the socket cannot be created; a port that cannot be bound is
    // the failed state (logged, `failed` called), and start() returns normally. Raises the
    // soft descriptor limit to the hard one first.
    void start(std::int64_t port);
    // Closes the listener and every open connection (parked handlers see their cancel).
    void stop();

    bool isRunning() const;
    std::optional<std::uint16_t> port() const;  // once ready
    // Once failed: why the port could not be bound, as the system says it ("Address already
    // in use"); `failed` may read it.
    std::optional<std::string> failureCause() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace mevo::http
