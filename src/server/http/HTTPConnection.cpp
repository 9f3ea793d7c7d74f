#include "server/http/HTTPConnection.h"

#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <array>
#include <span>
#include <system_error>
#include <utility>

#include <sys/sendfile.h>

#include "platform/Log.h"
#include "server/http/HTTPServerCore.h"

namespace mevo::http {
namespace {

// One read asks for at most this much; the reader keeps what a request needs.
constexpr std::size_t kReadSize = 65536;
// After the request only the peer's end (and bytes to drain) are read.
constexpr std::size_t kAfterRequestReadSize = 4096;
// A file reply goes to the socket at most this much per turn, so one fast reader does not
// keep the socket thread from the others.
constexpr std::size_t kFileBytesPerTurn = 1024 * 1024;

// The gate's refusal, when it refuses: then `reply` has been fired.
bool refusedByGate(const HTTPServer::Core& core, const HTTPRequest& request,
                   const std::optional<std::string>& remoteIP, const Reply& reply) {
    if (!core.gate) return false;
    auto refusal = core.gate(request, remoteIP);
    if (!refusal) return false;
    reply(std::move(*refusal));
    return true;
}

// Gate (unless `gated`: passed already), then the route `match` found, or 404: on the worker
// pool, or on the socket thread for a quick route and for no route at all. Every path ends
// in exactly one fire of `reply` (or its drop, which the Reply turns into a 500).
// The request is handed on, not copied: its body may be large.
void handle(const HTTPServer::Core& core, HTTPRequest request, std::optional<Router::Match> match,
            const std::optional<std::string>& remoteIP, const Reply& reply, bool gated = false) {
    try {
        if (!gated && refusedByGate(core, request, remoteIP, reply)) return;
        if (!match) {
            // The same bytes every time: encoded once, copied per request.
            static const HTTPResponse notFound = HTTPResponse::error("Not Found", 404);
            reply(notFound);
            return;
        }
        request.pathParameters = std::move(match->parameters);
        request.remoteIP = remoteIP;
        match->route->handler(request, reply);
    } catch (...) {
        reply.fail(std::current_exception());
    }
}

// A shortcut route's answer from memory, gate first, on the socket thread. True when the
// request has been answered (or refused); false leaves it, gated, for the workers.
bool answeredFromMemory(const HTTPServer::Core& core, HTTPRequest& request, const Router::Match& match,
                        const std::optional<std::string>& remoteIP, const Reply& reply) {
    try {
        if (refusedByGate(core, request, remoteIP, reply)) return true;
        request.pathParameters = match.parameters;
        request.remoteIP = remoteIP;
        auto response = match.route->fromMemory(request);
        if (!response) return false;
        reply(std::move(*response));
    } catch (...) {
        reply.fail(std::current_exception());
    }
    return true;
}

}  // namespace

std::string remoteIPText(const asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

std::string endpointText(const std::string& ip, std::uint16_t port) {
    const bool v6 = ip.find(':') != std::string::npos;
    return (v6 ? "[" + ip + "]" : ip) + ":" + std::to_string(port);
}

HTTPConnection::HTTPConnection(std::shared_ptr<HTTPServer::Core> core, asio::ip::tcp::socket socket, std::uint64_t id,
                               std::string address, const std::optional<asio::ip::tcp::endpoint>& endpoint,
                               bool crowded)
    : core_(std::move(core)),
      socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      id_(id),
      address_(std::move(address)),
      crowded_(crowded),
      reader_({core_->options.maxHeaderBytes, core_->options.maxBodyBytes}, [this](std::size_t length) {
          if (!core_->reserveBody(length)) return false;
          reservedBodyBytes_ = length;
          return true;
      }) {
    if (endpoint) {
        peer_ = endpointText(address_, endpoint->port());
        remoteIP_ = address_;
    }
}

HTTPConnection::~HTTPConnection() { core_->releaseBody(std::exchange(reservedBodyBytes_, 0)); }

void HTTPConnection::start() {
    // Run at once on the accepting thread, which is the socket's own.
    asio::dispatch(socket_.get_executor(), [self = shared_from_this()] {
        if (self->phase_ == Phase::closed) return;
        std::error_code ignored;
        self->socket_.non_blocking(true, ignored);
        const auto& options = self->core_->options;
        self->firstByteWait_ = self->crowded_ && options.crowdedFirstByteTimeout < options.requestTimeout;
        self->awaitRequestUntil(self->arrivedAt_ +
                                (self->firstByteWait_ ? options.crowdedFirstByteTimeout : options.requestTimeout));
        // A kiosk sends its request right after connecting, so it is often here already:
        // read at once and wait for readiness only when nothing has come.
        self->readable({});
    });
}

void HTTPConnection::awaitRequestUntil(std::chrono::steady_clock::time_point deadline) {
    timer_.expires_at(deadline);
    timer_.async_wait([self = shared_from_this()](const std::error_code& error) {
        if (error || self->phase_ != Phase::reading) return;
        self->core_->logPeerError(HTTPServer::Core::PeerError::requestTimeout, self->address_, self->peer_);
        self->answerWithoutRequest(408, "Request timeout", nullptr);
    });
}

void HTTPConnection::evict(std::uint64_t key, bool forRoom) {
    asio::post(socket_.get_executor(), [self = shared_from_this(), key, forRoom] {
        if (self->phase_ == Phase::closed || !self->filing_ || self->filing_->key != key) {
            self->core_->evictionDropped(forRoom, key);
            return;
        }
        if (!forRoom) {
            self->core_->logPeerError(HTTPServer::Core::PeerError::replyBytesOverBudget, self->address_, self->peer_);
        }
        self->evicted_ = forRoom;
        self->closeNow();
    });
}

void HTTPConnection::fileAs(ConnectionRoster::Stage stage, std::size_t heldBytes) {
    filing_ = core_->file(filing_, stage, weak_from_this(), heldBytes);
}

void HTTPConnection::leaveRoster() {
    if (const auto filing = std::exchange(filing_, std::nullopt)) core_->unfile(*filing);
}

void HTTPConnection::releaseReplyBytes() {
    // Under the key it was filed with while sending, so a close for these bytes is settled.
    const auto bytes = std::exchange(heldReplyBytes_, 0);
    if (bytes > 0) core_->releaseReplyBytes(bytes, filing_ ? filing_->key : 0);
}

void HTTPConnection::close() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->closeNow(); });
}

void HTTPConnection::send(HTTPResponse response) {
    // Written at once when the reply comes from the socket's own thread (a quick route).
    asio::dispatch(socket_.get_executor(), [self = shared_from_this(), response = std::move(response)]() mutable {
        if (self->phase_ != Phase::handling) return;  // closed meanwhile
        self->write(std::move(response));
    });
}

// Waiting for readability instead of reading into a buffer: an idle socket holds no buffer.
void HTTPConnection::awaitReadable() {
    socket_.async_wait(asio::socket_base::wait_read, [self = shared_from_this()](const std::error_code& error) {
        self->readable(error);
    });
}

void HTTPConnection::readable(const std::error_code& error) {
    if (phase_ == Phase::closed) return;
    if (error) {
        didRead(error, nullptr, 0);
        return;
    }
    // Each read is consumed before the next on this thread, so they share the thread's buffer:
    // a socket holds no read buffer of its own, idle or not.
    thread_local std::vector<char> readBuffer(kReadSize);
    std::error_code readError;
    const auto size = socket_.read_some(
        asio::buffer(readBuffer.data(), phase_ == Phase::reading ? kReadSize : kAfterRequestReadSize), readError);
    if (readError == asio::error::would_block || readError == asio::error::try_again) {
        awaitReadable();
        return;
    }
    didRead(readError, readBuffer.data(), size);
}

void HTTPConnection::didRead(const std::error_code& error, const char* bytes, std::size_t size) {
    if (phase_ == Phase::closed) return;
    if (error) {
        // End of the peer's data or a broken connection.
        peerEnded_ = true;
        switch (phase_) {
        case Phase::handling:
            // Keep the socket for the reply (the peer may have closed only its sending side);
            // a parked handler learns that it may stop waiting.
            reply_.cancel();
            return;
        case Phase::sending: return;  // the write ends or stalls out
        default: closeNow(); return;
        }
    }
    switch (phase_) {
    case Phase::reading:
        if (size > 0 && std::exchange(firstByteWait_, false)) {
            // It has spoken: the whole request time from its arrival, as for any other.
            awaitRequestUntil(arrivedAt_ + core_->options.requestTimeout);
        }
        switch (reader_.feed(std::string_view(bytes, size))) {
        case RequestReader::Status::complete: requestComplete(); break;
        case RequestReader::Status::tooLarge:
            answerWithoutRequest(413, "Request too large", "CLIENT request too large from ");
            break;
        case RequestReader::Status::refused:
            answerWithoutRequest(503, "Server busy", "CLIENT request bodies over their budget, refused from ");
            break;
        case RequestReader::Status::incomplete: break;
        }
        break;
    case Phase::draining:
        drainedBytes_ += size;
        if (drainedBytes_ > core_->options.drainMaxBytes) {
            closeNow();
            return;
        }
        break;
    default: break;  // bytes after the request (a pipelined second request) are not read as one
    }
    if (phase_ != Phase::closed) awaitReadable();
}

Reply HTTPConnection::makeReply(const std::string& method, const std::string& path) {
    const auto started = std::chrono::steady_clock::now();
    return Reply(
        [weak = weak_from_this(), core = core_, method, path, started](HTTPResponse response) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
            if (response.encodingFailure) {
                logError("REQUEST " + method + " " + path + " reply could not be encoded", *response.encodingFailure);
            }
            logRequest(method, path, response.statusCode, elapsed);
            if (core->reporting() && core->events.requestCompleted) {
                core->events.requestCompleted(method, path, response.statusCode, elapsed);
            }
            if (const auto self = weak.lock()) self->send(std::move(response));
        },
        method + " " + path, core_->router.errorMap(),
        [weak = weak_from_this()] {
            if (const auto self = weak.lock()) self->close();
        });
}

void HTTPConnection::requestComplete() {
    timer_.cancel();
    leaveRoster();
    phase_ = Phase::handling;
    HTTPRequest request = std::move(reader_.request());
    auto reply = makeReply(std::string(toString(request.method)), request.path);
    reply_ = ReplyHandle(reply);
    auto match = core_->router.match(request);
    // A parked request holds no thread while it waits, so it may be closed for room; a
    // blocking handler's work is under way and is left alone.
    if (match && match->route->parked) fileAs(ConnectionRoster::Stage::parked);
    if (!match || match->route->startsQuick(request)) {
        // Nothing that blocks: answered here, without a hand-off to the workers and back.
        handle(*core_, std::move(request), std::move(match), remoteIP_, reply);
        return;
    }
    const bool gated = static_cast<bool>(match->route->fromMemory);
    if (gated && answeredFromMemory(*core_, request, *match, remoteIP_, reply)) return;
    asio::post(core_->workers, [core = core_, request = std::move(request), match = std::move(match), remoteIP = remoteIP_,
                                reply = std::move(reply), gated]() mutable {
        handle(*core, std::move(request), std::move(match), remoteIP, reply, gated);
    });
}

void HTTPConnection::answerWithoutRequest(int status, const char* message, const char* logText) {
    timer_.cancel();
    leaveRoster();
    if (logText) logError(logText + peer_);
    phase_ = Phase::handling;
    write(HTTPResponse::error(message, status));
}

void HTTPConnection::write(HTTPResponse response) {
    phase_ = Phase::sending;
    core_->releaseBody(std::exchange(reservedBodyBytes_, 0));  // the handler is done with the body
    head_ = response.serializeHead();
    bodyFile_ = std::move(response.bodyFile);
    if (!bodyFile_) sharedBody_ = std::move(response.sharedBody);
    if (!bodyFile_ && !sharedBody_ && response.body) body_ = std::move(*response.body);
    // The bytes held until the peer takes them share one budget: past it the writers stalled
    // longest are closed, never this one. A file reply holds only its short head.
    heldReplyBytes_ = bodyFile_ ? 0 : head_.size() + (sharedBody_ ? sharedBody_->size() : body_.size());
    for (const auto& stalled : core_->holdReplyBytes(heldReplyBytes_)) stalled.connection->evict(stalled.key, false);
    fileAs(ConnectionRoster::Stage::sending, heldReplyBytes_);
    if (!bodyFile_ && writtenAtOnce()) return;
    writeNext();
}

bool HTTPConnection::writtenAtOnce() {
    // A reply in memory mostly fits the socket's send buffer: one write on the spot, with no
    // stall timer armed and no completion to come back for. What is left goes the usual way.
    const std::string& body = sharedBody_ ? *sharedBody_ : body_;
    const std::array<asio::const_buffer, 2> buffers{asio::buffer(head_), asio::buffer(body)};
    std::error_code error;
    const auto size = socket_.write_some(buffers, error);
    if (error == asio::error::would_block || error == asio::error::try_again) return false;
    if (error) {
        closeNow();
        return true;
    }
    sent_ = size;
    if (sent_ < head_.size() + body.size()) return false;
    finishedSending();
    return true;
}

void HTTPConnection::armStallTimer() {
    // Any byte taken starts the wait again; a peer that takes none for the whole wait is gone.
    timer_.expires_after(core_->options.writeStallTimeout);
    timer_.async_wait([self = shared_from_this()](const std::error_code& error) {
        if (error || self->phase_ != Phase::sending) return;
        self->core_->logPeerError(HTTPServer::Core::PeerError::replyNotTaken, self->address_, self->peer_);
        self->closeNow();
    });
}

void HTTPConnection::writeNext() {
    auto& buffers = writeBuffers_;  // a member: the write refers to it until it completes
    std::size_t count = 0;
    if (sent_ < head_.size()) buffers[count++] = asio::buffer(head_) + sent_;
    const std::size_t bodySent = sent_ > head_.size() ? sent_ - head_.size() : 0;
    if (!bodyFile_) {
        const std::string& body = sharedBody_ ? *sharedBody_ : body_;
        if (bodySent < body.size()) buffers[count++] = asio::buffer(body) + bodySent;
    }
    if (count == 0) {
        if (bodyFile_ && fileOffset_ < bodyFile_->size()) {
            armStallTimer();
            socket_.async_wait(asio::socket_base::wait_write,
                               [self = shared_from_this()](const std::error_code& error) { self->sendFromFile(error); });
            return;
        }
        finishedSending();
        return;
    }
    armStallTimer();
    socket_.async_write_some(std::span(buffers.data(), count),
                             [self = shared_from_this()](const std::error_code& error, std::size_t size) {
                                 self->didWrite(error, size);
                             });
}

void HTTPConnection::sendFromFile(const std::error_code& error) {
    if (phase_ == Phase::closed) return;
    if (error) {
        closeNow();
        return;
    }
    // What the socket does not take stays in the file, not in memory: a reader that takes
    // nothing holds no bytes of its reply.
    std::size_t turn = 0;
    bool moved = false;
    while (turn < kFileBytesPerTurn && fileOffset_ < bodyFile_->size()) {
        auto offset = static_cast<off_t>(fileOffset_);
        const auto wanted = static_cast<std::size_t>(
            std::min<std::uint64_t>(kFileBytesPerTurn - turn, bodyFile_->size() - fileOffset_));
        const auto sent = ::sendfile(socket_.native_handle(), bodyFile_->descriptor(), &offset, wanted);
        if (sent > 0) {
            fileOffset_ += static_cast<std::uint64_t>(sent);
            turn += static_cast<std::size_t>(sent);
            moved = true;
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (sent < 0 && errno != EPIPE && errno != ECONNRESET) {
            logError("CLIENT reply file could not be read for " + peer_,
                     std::error_code(errno, std::system_category()).message());
        }
        // The file shrank under the reply, or the peer has gone: the peer sees a short body.
        closeNow();
        return;
    }
    if (!moved) {
        // Nothing taken: the stall wait goes on as it was.
        socket_.async_wait(asio::socket_base::wait_write,
                           [self = shared_from_this()](const std::error_code& waitError) { self->sendFromFile(waitError); });
        return;
    }
    fileAs(ConnectionRoster::Stage::sending, heldReplyBytes_);
    writeNext();
}

void HTTPConnection::didWrite(const std::error_code& error, std::size_t size) {
    if (phase_ == Phase::closed) return;
    if (error) {
        closeNow();
        return;
    }
    sent_ += size;
    // Filed again as it moves, so the writer closed for bytes is the one stalled longest.
    if (size > 0) fileAs(ConnectionRoster::Stage::sending, heldReplyBytes_);
    writeNext();
}

void HTTPConnection::finishedSending() {
    timer_.cancel();
    releaseReplyBytes();
    std::string().swap(head_);
    std::string().swap(body_);
    sharedBody_.reset();
    bodyFile_.reset();
    if (peerEnded_) {
        closeNow();
        return;
    }
    // Closing with unread input would reset the connection and could destroy the reply on
    // its way; so end our side and read until the peer ends its side, within bounds.
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    phase_ = Phase::draining;
    fileAs(ConnectionRoster::Stage::draining);
    timer_.expires_after(core_->options.drainTimeout);
    timer_.async_wait([self = shared_from_this()](const std::error_code& timerError) {
        if (!timerError && self->phase_ == Phase::draining) self->closeNow();
    });
}

void HTTPConnection::closeNow() {
    if (phase_ == Phase::closed) return;
    phase_ = Phase::closed;
    timer_.cancel();
    std::error_code ignored;
    socket_.close(ignored);
    reply_.cancel();
    core_->releaseBody(std::exchange(reservedBodyBytes_, 0));
    releaseReplyBytes();
    leaveRoster();
    std::string().swap(body_);  // a closed connection may linger in a queued handler
    core_->connectionClosed(id_, address_, evicted_, logged_);
}

}  // namespace mevo::http
