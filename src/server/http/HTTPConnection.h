#pragma once

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/http/ConnectionRoster.h"
#include "server/http/HTTPServer.h"
#include "server/http/Reply.h"
#include "server/http/RequestReader.h"

namespace mevo::http {

// The peer's address for handlers and the gate: IPv4-mapped IPv6 becomes dotted decimal (so
// 127.0.0.1 stays loopback); IPv6 keeps its zone ("fe80::1%eth0").
std::string remoteIPText(const asio::ip::address& address);
// The peer as log lines show it: "127.0.0.1:53422", "[::1]:53422"; `ip` is its remoteIPText.
std::string endpointText(const std::string& ip, std::uint16_t port);

// One accepted connection, carried through exactly one request: read until the request is
// complete (bounded in size and time), hand it to the worker pool, send the one reply (in
// pieces, bounded in stall time), drain the peer's unread input, close. Everything touching
// the socket runs on the one thread of its socket context.
class HTTPConnection : public std::enable_shared_from_this<HTTPConnection> {
public:
    // `address` is the peer's remote address as counted against the per-peer limit (as
    // remoteIPText gives it; empty when the endpoint could not be read). `crowded`: the server
    // was crowded when it came, so it has less time for its first byte.
    HTTPConnection(std::shared_ptr<HTTPServer::Core> core, asio::ip::tcp::socket socket, std::uint64_t id,
                   std::string address, const std::optional<asio::ip::tcp::endpoint>& endpoint, bool crowded);
    ~HTTPConnection();

    void start();
    // From any thread: closes at once (a running handler sees its cancel).
    void close();
    // From any thread: the reply of the request (ignored once closed).
    void send(HTTPResponse response);
    // From any thread: closes it, for room (`forRoom`) or for the reply bytes it holds,
    // unless it has moved on from the filing `key` it was taken under. Ends the server's
    // pending eviction either way.
    void evict(std::uint64_t key, bool forRoom);
    // Its "CLIENT connected" line was written (before start()).
    void markLogged() { logged_ = true; }
    // Its first place on the roster, filed by accept under the server's count lock.
    void setArrivalFiling(ConnectionRoster::Filing filing) { filing_ = filing; }

    const std::string& peer() const { return peer_; }
    const std::string& address() const { return address_; }

private:
    enum class Phase { reading, handling, sending, draining, closed };

    void awaitReadable();
    // The 408 once `deadline` passes with the request still incomplete.
    void awaitRequestUntil(std::chrono::steady_clock::time_point deadline);
    void readable(const std::error_code& error);
    void didRead(const std::error_code& error, const char* bytes, std::size_t size);
    void requestComplete();
    void answerWithoutRequest(int status, const char* message, const char* logText);
    void write(HTTPResponse response);
    // The whole reply in one write on the spot, when the socket takes it; false leaves the
    // rest (or all of it) to writeNext.
    bool writtenAtOnce();
    void writeNext();
    void didWrite(const std::error_code& error, std::size_t size);
    void finishedSending();
    void closeNow();
    // Files it on the server's roster under `stage`, or takes it off.
    void fileAs(ConnectionRoster::Stage stage, std::size_t heldBytes = 0);
    void leaveRoster();
    void releaseReplyBytes();
    void armStallTimer();
    // Sends file bytes straight from the file as the socket takes them (sendfile).
    void sendFromFile(const std::error_code& error);
    Reply makeReply(const std::string& method, const std::string& path);

    const std::shared_ptr<HTTPServer::Core> core_;
    asio::ip::tcp::socket socket_;
    asio::steady_timer timer_;
    const std::uint64_t id_;
    const std::string address_;
    const bool crowded_;
    std::string peer_ = "unknown";
    std::optional<std::string> remoteIP_;

    // Touched only on the socket's thread.
    Phase phase_ = Phase::reading;
    RequestReader reader_;
    std::size_t reservedBodyBytes_ = 0;
    bool peerEnded_ = false;
    std::optional<ConnectionRoster::Filing> filing_;  // where it is on the server's roster
    std::size_t heldReplyBytes_ = 0;                 // counted against the reply budget
    bool logged_ = false;           // its connection lines are written
    bool evicted_ = false;          // closed for room
    bool firstByteWait_ = false;    // the timer holds the crowded wait for the first byte
    std::chrono::steady_clock::time_point arrivedAt_ = std::chrono::steady_clock::now();
    std::size_t drainedBytes_ = 0;
    ReplyHandle reply_;

    // The reply being sent: its head, then its body or its file. A file is never read into
    // memory: the kernel copies it to the socket as the peer takes it.
    std::string head_;
    std::string body_;
    std::shared_ptr<const std::string> sharedBody_;  // instead of body_
    std::shared_ptr<const ReadableFile> bodyFile_;
    std::uint64_t fileOffset_ = 0;
    std::size_t sent_ = 0;  // of head_ + body_
    std::array<asio::const_buffer, 2> writeBuffers_;
};

}  // namespace mevo::http
