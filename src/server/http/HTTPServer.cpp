#include "server/http/HTTPServer.h"

#include <asio/ip/v6_only.hpp>
#include <asio/post.hpp>
#include <algorithm>
#include <chrono>
#include <system_error>

#include "platform/DescriptorLimit.h"
#include "platform/Log.h"
#include "platform/ThreadName.h"
#include "server/http/HTTPConnection.h"
#include "server/http/HTTPServerCore.h"

namespace mevo::http {

ServerError::ServerError(Kind kind) : std::runtime_error("Invalid port number"), kind_(kind) {}

namespace {

std::vector<std::unique_ptr<asio::io_context>> makeSocketContexts(unsigned count) {
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    for (unsigned i = 0; i < std::max(1u, count); ++i) contexts.push_back(std::make_unique<asio::io_context>(1));
    return contexts;
}

}  // namespace

HTTPServer::Core::Core(HTTPServerOptions options)
    : options(std::move(options)),
      socketContexts(makeSocketContexts(this->options.ioThreads)),
      io(*socketContexts.front()),
      workers(std::max(1u, this->options.workerThreads)),
      acceptor(io),
      acceptRetry(io) {
    for (auto& context : socketContexts) work.push_back(asio::make_work_guard(*context));
    nameThreadsOf(workers, std::max(1u, this->options.workerThreads), "mevo-worker");
}

asio::io_context& HTTPServer::Core::nextSocketContext() {
    auto& context = *socketContexts[nextContext];
    nextContext = (nextContext + 1) % socketContexts.size();
    return context;
}

void HTTPServer::Core::acceptNext() {
    // Each context has one thread, so a connection's handlers never run at once and need no
    // strand.
    acceptor.async_accept(nextSocketContext(), [self = shared_from_this()](const std::error_code& error, asio::ip::tcp::socket socket) {
        self->accepted(error, std::move(socket));
    });
}

void HTTPServer::Core::accepted(const std::error_code& error, asio::ip::tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (error) {
        // Out of descriptors (EMFILE) and the like: pause, then accept again, rather than spin.
        logError("SERVER accept failed", error.message());
        std::lock_guard lock(mutex);
        if (stopped) return;
        acceptRetry.expires_after(options.acceptRetryDelay);
        acceptRetry.async_wait([self = shared_from_this()](const std::error_code& timerError) {
            std::lock_guard retryLock(self->mutex);
            if (!timerError && !self->stopped) self->acceptNext();
        });
        return;
    }

    std::error_code endpointError;
    const auto endpoint = socket.remote_endpoint(endpointError);
    const std::string address = endpointError ? std::string() : remoteIPText(endpoint.address());
    std::shared_ptr<HTTPConnection> connection;
    std::optional<std::size_t> limitToReport;
    {
        std::lock_guard lock(mutex);
        if (stopped) return;  // the socket closes as it goes
        acceptNext();
        auto& fromPeer = connectionsPerPeer[address];
        const bool peerFull = fromPeer >= options.maxConnectionsPerPeer;
        if (peerFull || connections.size() >= connectionLimit) {
            if (fromPeer == 0) connectionsPerPeer.erase(address);
            const auto now = std::chrono::steady_clock::now();
            if (!lastLimitLine || now - *lastLimitLine >= options.limitLogInterval) {
                lastLimitLine = now;
                limitToReport = peerFull ? options.maxConnectionsPerPeer : connectionLimit;
            }
        } else {
            ++fromPeer;
            const auto id = nextId++;
            connection = std::make_shared<HTTPConnection>(shared_from_this(), std::move(socket), id, address);
            connections.emplace(id, connection);
        }
    }
    if (!connection) {
        // Closed before a byte is read or a buffer allocated: one peer cannot starve the rest.
        std::error_code ignored;
        socket.close(ignored);
        if (limitToReport) {
            logError("SERVER connection limit reached (" + std::to_string(*limitToReport) + "); closing new connections");
        }
        return;
    }
    logInfo("CLIENT connected from " + connection->peer());
    reportClients();
    connection->start();
}

void HTTPServer::Core::listenerReady() {
    std::uint16_t readyPort = 0;
    {
        std::lock_guard lock(mutex);
        if (stopped) return;
        std::error_code error;
        readyPort = acceptor.local_endpoint(error).port();
        running = true;
        port = readyPort;
        acceptNext();
    }
    logInfo("SERVER listener ready on port " + std::to_string(readyPort));
    if (reporting() && events.ready) events.ready(readyPort);
    if (options.bonjour) {
        // Outside the lock: the advertiser may log, and stop() may be waiting for the lock.
        auto advertiser = std::make_unique<BonjourAdvertiser>(
            BonjourAdvertiser::Service{options.bonjour->name, options.bonjour->type, readyPort, options.bonjour->txt});
        std::lock_guard lock(mutex);
        if (!stopped) bonjour = std::move(advertiser);
    }
}

void HTTPServer::Core::listenerFailed() {
    {
        std::lock_guard lock(mutex);
        running = false;
        failed = true;
    }
    logError("SERVER listener failed");
    if (reporting() && events.failed) events.failed();
}

void HTTPServer::Core::connectionClosed(std::uint64_t id) {
    std::size_t open = 0;
    {
        std::lock_guard lock(mutex);
        const auto found = connections.find(id);
        if (found != connections.end()) {
            const auto peer = connectionsPerPeer.find(found->second->address());
            if (peer != connectionsPerPeer.end() && --peer->second == 0) connectionsPerPeer.erase(peer);
            connections.erase(found);
        }
        open = connections.size();
    }
    if (!reporting()) return;
    logInfo("CLIENT disconnected (" + std::to_string(open) + " remaining)");
    reportClients();
}

bool HTTPServer::Core::reserveBody(std::size_t length) {
    const auto wanted = static_cast<std::int64_t>(length);
    auto held = bodyBytesHeld.load();
    do {
        if (wanted > options.maxBufferedBodyBytes - held) return false;
    } while (!bodyBytesHeld.compare_exchange_weak(held, held + wanted));
    return true;
}

void HTTPServer::Core::releaseBody(std::size_t length) { bodyBytesHeld -= static_cast<std::int64_t>(length); }

void HTTPServer::Core::reportClients() {
    if (!reporting() || !events.clientsChanged) return;
    // Reporters queue here and each reports the count as it is now, so the last report is
    // always the true count even when an accept and a close race.
    std::lock_guard reportLock(reportMutex);
    std::size_t open = 0;
    {
        std::lock_guard lock(mutex);
        open = connections.size();
    }
    events.clientsChanged(open);
}

HTTPServer::HTTPServer(HTTPServerOptions options) : core_(std::make_shared<Core>(std::move(options))) {}

HTTPServer::~HTTPServer() {
    stop();
    // Handlers still running finish first; their replies find their connections closed.
    core_->workers.join();
    core_->work.clear();
    for (auto& thread : core_->ioThreads) thread.join();
    core_->released = true;
}

Router& HTTPServer::router() { return core_->router; }
void HTTPServer::setGate(RequestGate gate) { core_->gate = std::move(gate); }
void HTTPServer::setEvents(HTTPServerEvents events) { core_->events = std::move(events); }

void HTTPServer::start(std::int64_t port) {
    if (port < 0 || port > 65535) throw ServerError(ServerError::Kind::invalidPort);
    auto& core = *core_;
    std::lock_guard lock(core.mutex);
    if (core.started) throw std::logic_error("HTTPServer is started once");
    const auto descriptors = raiseDescriptorLimit();
    core.connectionLimit = std::min<std::uint64_t>(core.options.maxConnections, descriptors > 512 ? descriptors - 256 : 256);

    // Socket creation errors go to the caller; nothing is kept.
    std::error_code error;
    asio::ip::tcp::endpoint endpoint(asio::ip::address_v6::any(), static_cast<std::uint16_t>(port));
    core.acceptor.open(endpoint.protocol(), error);
    if (error == asio::error::address_family_not_supported) {
        endpoint = asio::ip::tcp::endpoint(asio::ip::address_v4::any(), static_cast<std::uint16_t>(port));
        error.clear();
        core.acceptor.open(endpoint.protocol(), error);
    }
    if (error) throw std::system_error(error, "SERVER listener socket");
    if (endpoint.address().is_v6()) core.acceptor.set_option(asio::ip::v6_only(false), error);
    // Address reuse only: a port another listener holds still fails to bind.
    core.acceptor.set_option(asio::socket_base::reuse_address(true), error);
    core.started = true;

    core.acceptor.bind(endpoint, error);
    if (!error) core.acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        asio::post(core.io, [self = core_] { self->listenerFailed(); });
    } else {
        asio::post(core.io, [self = core_] { self->listenerReady(); });
    }
    for (auto& context : core.socketContexts) {
        core.ioThreads.emplace_back([context = context.get()] {
            nameThisThread("mevo-io");
            context->run();
        });
    }
}

void HTTPServer::stop() {
    auto& core = *core_;
    std::map<std::uint64_t, std::shared_ptr<HTTPConnection>> open;
    bool wasRunning = false;
    std::unique_ptr<BonjourAdvertiser> bonjour;
    {
        std::lock_guard lock(core.mutex);
        if (core.stopped) return;
        core.stopped = true;
        wasRunning = core.running;
        core.running = false;
        std::error_code ignored;
        core.acceptor.close(ignored);
        core.acceptRetry.cancel();
        open.swap(core.connections);
        core.connectionsPerPeer.clear();
        bonjour = std::move(core.bonjour);
    }
    bonjour.reset();  // withdraws the advertisement
    for (const auto& [id, connection] : open) connection->close();
    if (wasRunning) {
        logInfo("SERVER listener cancelled");
        if (core.events.cancelled) core.events.cancelled();
    }
}

bool HTTPServer::isRunning() const {
    std::lock_guard lock(core_->mutex);
    return core_->running;
}

std::optional<std::uint16_t> HTTPServer::port() const {
    std::lock_guard lock(core_->mutex);
    return core_->port;
}

}  // namespace mevo::http
