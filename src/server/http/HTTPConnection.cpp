#include "server/http/HTTPConnection.h"

#include <asio/post.hpp>
#include <asio/write.hpp>

#include "platform/Log.h"
#include "server/http/HTTPServerCore.h"

namespace mevo::http {
namespace {

// One read asks for at most this much; the reader keeps what a request needs.
constexpr std::size_t kReadSize = 65536;

// Gate, router and handler, on the worker pool. Every path ends in exactly one fire of
// `reply` (or its drop, which the Reply turns into a 500).
void handle(const HTTPServer::Core& core, const HTTPRequest& request, const std::optional<std::string>& remoteIP,
            const Reply& reply) {
    try {
        if (core.gate) {
            if (auto refusal = core.gate(request, remoteIP)) {
                reply(std::move(*refusal));
                return;
            }
        }
        auto match = core.router.match(request);
        if (!match) {
            reply(HTTPResponse::error("Not Found", 404));
            return;
        }
        HTTPRequest handlerRequest = request;
        handlerRequest.pathParameters = std::move(match->parameters);
        handlerRequest.remoteIP = remoteIP;
        match->route->handler(handlerRequest, reply);
    } catch (...) {
        reply.fail(std::current_exception());
    }
}

}  // namespace

std::string remoteIPText(const asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

std::string endpointText(const asio::ip::tcp::endpoint& endpoint) {
    const auto ip = remoteIPText(endpoint.address());
    const bool v6 = ip.find(':') != std::string::npos;
    return (v6 ? "[" + ip + "]" : ip) + ":" + std::to_string(endpoint.port());
}

HTTPConnection::HTTPConnection(std::shared_ptr<HTTPServer::Core> core, asio::ip::tcp::socket socket, std::uint64_t id)
    : core_(std::move(core)),
      socket_(std::move(socket)),
      timer_(socket_.get_executor()),
      id_(id),
      reader_({core_->options.maxHeaderBytes, core_->options.maxBodyBytes}) {
    std::error_code error;
    const auto endpoint = socket_.remote_endpoint(error);
    if (!error) {
        peer_ = endpointText(endpoint);
        remoteIP_ = remoteIPText(endpoint.address());
    }
}

void HTTPConnection::start() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] {
        if (self->phase_ == Phase::closed) return;
        self->readBuffer_.resize(kReadSize);
        self->timer_.expires_after(self->core_->options.requestTimeout);
        self->timer_.async_wait([self](const std::error_code& error) {
            if (error || self->phase_ != Phase::reading) return;
            self->answerWithoutRequest(408, "Request timeout", "CLIENT request timeout from ");
        });
        self->readSome();
    });
}

void HTTPConnection::close() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->closeNow(); });
}

void HTTPConnection::send(HTTPResponse response) {
    asio::post(socket_.get_executor(), [self = shared_from_this(), bytes = response.serialize()]() mutable {
        if (self->phase_ != Phase::handling) return;  // closed meanwhile
        self->write(std::move(bytes));
    });
}

void HTTPConnection::readSome() {
    socket_.async_read_some(asio::buffer(readBuffer_), [self = shared_from_this()](const std::error_code& error, std::size_t size) {
        self->didRead(error, size);
    });
}

void HTTPConnection::didRead(const std::error_code& error, std::size_t size) {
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
        case Phase::sending: return;  // didWrite closes
        default: closeNow(); return;
        }
    }
    switch (phase_) {
    case Phase::reading:
        switch (reader_.feed(std::string_view(readBuffer_.data(), size))) {
        case RequestReader::Status::complete: requestComplete(); break;
        case RequestReader::Status::tooLarge:
            answerWithoutRequest(413, "Request too large", "CLIENT request too large from ");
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
    if (phase_ != Phase::closed) readSome();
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
        method + " " + path, core_->router.errorMap());
}

void HTTPConnection::requestComplete() {
    timer_.cancel();
    phase_ = Phase::handling;
    HTTPRequest request = std::move(reader_.request());
    auto reply = makeReply(std::string(toString(request.method)), request.path);
    reply_ = ReplyHandle(reply);
    asio::post(core_->workers, [core = core_, request = std::move(request), remoteIP = remoteIP_, reply = std::move(reply)] {
        handle(*core, request, remoteIP, reply);
    });
}

void HTTPConnection::answerWithoutRequest(int status, const char* message, const char* logText) {
    timer_.cancel();
    logError(logText + peer_);
    phase_ = Phase::handling;
    write(HTTPResponse::error(message, status).serialize());
}

void HTTPConnection::write(std::string bytes) {
    phase_ = Phase::sending;
    auto shared = std::make_shared<std::string>(std::move(bytes));
    asio::async_write(socket_, asio::buffer(*shared), [self = shared_from_this(), shared](const std::error_code& error, std::size_t) {
        self->didWrite(error);
    });
}

void HTTPConnection::didWrite(const std::error_code& error) {
    if (phase_ == Phase::closed) return;
    if (error || peerEnded_) {
        closeNow();
        return;
    }
    // Closing with unread input would reset the connection and could destroy the reply on
    // its way; so end our side and read until the peer ends its side, within bounds.
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    phase_ = Phase::draining;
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
    core_->connectionClosed(id_);
}

}  // namespace mevo::http
