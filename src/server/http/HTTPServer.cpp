#include "server/http/HTTPServer.h"

#include <asio/ip/v6_only.hpp>
#include <asio/post.hpp>
#include <algorithm>
#include <chrono>
#include <system_error>

#include <sys/socket.h>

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

void openListeningSocket(asio::ip::tcp::acceptor& acceptor, const asio::ip::tcp::endpoint& endpoint, bool shared,
                         std::error_code& error) {
    acceptor.open(endpoint.protocol(), error);
    if (error) return;
    std::error_code ignored;
    if (endpoint.address().is_v6()) acceptor.set_option(asio::ip::v6_only(false), ignored);
    // Address reuse: a restart binds past connections still in TIME_WAIT; it shares nothing
    // with another listener.
    acceptor.set_option(asio::socket_base::reuse_address(true), ignored);
    if (!shared) return;
    const int on = 1;
    if (::setsockopt(acceptor.native_handle(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0) {
        error = std::error_code(errno, std::system_category());
    }
}

}  // namespace

HTTPServer::Core::Core(HTTPServerOptions options)
    : options(std::move(options)),
      socketContexts(makeSocketContexts(this->options.ioThreads)),
      io(*socketContexts.front()),
      workers(std::max(1u, this->options.workerThreads)),
      connectionLines(this->options.connectionLinesPerPeer, this->options.connectionLogWindow),
      timeoutLines(this->options.connectionLinesPerPeer, this->options.connectionLogWindow),
      stallLines(this->options.connectionLinesPerPeer, this->options.connectionLogWindow),
      logSummaryTimer(io) {
    for (auto& context : socketContexts) {
        work.push_back(asio::make_work_guard(*context));
        listeners.push_back(std::make_unique<Listener>(*context));
        shards.push_back(std::make_unique<ConnectionShard>());
    }
    nameThreadsOf(workers, std::max(1u, this->options.workerThreads), "mevo-worker");
}

void HTTPServer::Core::acceptNext(std::size_t index) {
    // Each context has one thread, so a connection's handlers never run at once and need no
    // strand. The lock only keeps stop() from closing the acceptor under the call.
    auto& listener = *listeners[index];
    std::lock_guard lock(listener.mutex);
    if (!listener.acceptor.is_open()) return;
    listener.acceptor.async_accept(*socketContexts[index], [self = shared_from_this(), index](const std::error_code& error, asio::ip::tcp::socket socket) {
        self->accepted(index, error, std::move(socket));
    });
}

void HTTPServer::Core::accepted(std::size_t index, const std::error_code& error, asio::ip::tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (error) {
        // Out of descriptors (EMFILE) and the like: pause, then accept again, rather than spin.
        logError("SERVER accept failed", error.message());
        auto& listener = *listeners[index];
        std::lock_guard lock(listener.mutex);
        if (stopped || !listener.acceptor.is_open()) return;
        listener.retry.expires_after(options.acceptRetryDelay);
        listener.retry.async_wait([self = shared_from_this(), index](const std::error_code& timerError) {
            if (!timerError && !self->stopped) self->acceptNext(index);
        });
        return;
    }
    acceptNext(index);

    std::error_code endpointError;
    auto endpoint = socket.remote_endpoint(endpointError);
    std::string address = endpointError ? std::string() : remoteIPText(endpoint.address());
    std::unique_lock countLock(countMutex);
    const auto admission = admit(address);
    if (!admission.admitted) {
        countLock.unlock();
        // Closed before a byte is read or a buffer allocated: one peer cannot starve the rest.
        std::error_code ignored;
        socket.close(ignored);
        if (admission.limitLine) logError(*admission.limitLine);
        return;
    }

    auto& shard = *shards[index];
    std::shared_ptr<HTTPConnection> connection;
    {
        // Checked under the shard's lock: stop() sets `stopped` before it empties the shards,
        // so a connection is either refused here or closed by stop().
        std::lock_guard lock(shard.mutex);
        if (!stopped) {
            const auto id = shard.nextId++ * shards.size() + index;
            connection = std::make_shared<HTTPConnection>(
                shared_from_this(), std::move(socket), id, std::move(address),
                endpointError ? std::nullopt : std::optional(endpoint),
                admission.crowded);
            shard.connections.emplace(id, connection);
        }
    }
    if (connection) connection->setArrivalFiling(roster.file(std::nullopt, ConnectionRoster::Stage::waiting, connection));
    countLock.unlock();

    if (admission.limitLine) logError(*admission.limitLine);
    if (admission.evict) admission.evict->connection->evict(admission.evict->key, /*forRoom=*/true);
    if (!connection) {
        uncount(address);  // the socket closes as it goes
        return;
    }
    if (logConnected(connection->address())) {
        connection->markLogged();
        logInfo("CLIENT connected from " + connection->peer());
    }
    reportClients();
    connection->start();
}

HTTPServer::Core::Admission HTTPServer::Core::admit(const std::string& address) {
    // Closing for room is bounded, so descriptors never run past the cap by more than this
    // while the closes are on their way (the cap keeps 256 below the descriptor limit).
    constexpr std::size_t kMaxEvicting = 64;
    Admission admission;
    auto& fromPeer = connectionsPerPeer[address];
    const bool peerFull = fromPeer >= options.maxConnectionsPerPeer;
    const bool full = openConnections - evicting >= connectionLimit;
    if (!peerFull && full && evicting < kMaxEvicting) {
        admission.evict = roster.takeForRoom();
        if (admission.evict) ++evicting;
    }
    admission.admitted = !peerFull && (!full || admission.evict);
    const auto now = std::chrono::steady_clock::now();
    if ((!admission.admitted || admission.evict) &&
        (!lastLimitLine || now - *lastLimitLine >= options.limitLogInterval)) {
        lastLimitLine = now;
        admission.limitLine = "SERVER connection limit reached (" +
                              std::to_string(peerFull ? options.maxConnectionsPerPeer : connectionLimit) + "); " +
                              (admission.admitted ? "closing idle connections" : "closing new connections");
    }
    if (!admission.admitted) {
        if (fromPeer == 0) connectionsPerPeer.erase(address);
        return admission;
    }
    ++fromPeer;
    ++openConnections;
    admission.crowded = openConnections > crowdedAbove;
    return admission;
}

ConnectionRoster::Filing HTTPServer::Core::file(std::optional<ConnectionRoster::Filing> old,
                                                ConnectionRoster::Stage stage,
                                                const std::weak_ptr<HTTPConnection>& connection, std::size_t heldBytes) {
    std::lock_guard lock(countMutex);
    return roster.file(old, stage, connection, heldBytes);
}

void HTTPServer::Core::unfile(const ConnectionRoster::Filing& filing) {
    std::lock_guard lock(countMutex);
    roster.remove(filing);
}

void HTTPServer::Core::evictionDropped(bool forRoom, std::uint64_t key) {
    std::lock_guard lock(countMutex);
    if (forRoom) {
        --evicting;
        return;
    }
    if (const auto found = releasingByKey.find(key); found != releasingByKey.end()) {
        replyBytesReleasing -= found->second;
        releasingByKey.erase(found);
    }
}

std::vector<ConnectionRoster::Taken> HTTPServer::Core::holdReplyBytes(std::size_t bytes) {
    std::vector<ConnectionRoster::Taken> closing;
    std::lock_guard lock(countMutex);
    replyBytesHeld += bytes;
    // Writers already being closed count as gone, so a burst of replies does not close more
    // of them than the budget needs.
    while (replyBytesHeld - replyBytesReleasing > options.maxHeldReplyBytes) {
        auto taken = roster.takeStalledWriter();
        if (!taken) break;  // the new reply alone is over the budget: it goes all the same
        replyBytesReleasing += taken->heldBytes;
        releasingByKey.emplace(taken->key, taken->heldBytes);
        closing.push_back(std::move(*taken));
    }
    return closing;
}

void HTTPServer::Core::releaseReplyBytes(std::size_t bytes, std::uint64_t key) {
    std::lock_guard lock(countMutex);
    replyBytesHeld -= bytes;
    if (const auto found = releasingByKey.find(key); found != releasingByKey.end()) {
        replyBytesReleasing -= found->second;
        releasingByKey.erase(found);
    }
}

bool HTTPServer::Core::logConnected(const std::string& address) {
    std::lock_guard lock(logMutex);
    const bool write = connectionLines.take(address, std::chrono::steady_clock::now());
    if (!write) armLogSummaryTimer();
    return write;
}

void HTTPServer::Core::logPeerError(PeerError kind, const std::string& address, const std::string& peer) {
    const bool timeout = kind == PeerError::requestTimeout;
    {
        std::lock_guard lock(logMutex);
        if (!(timeout ? timeoutLines : stallLines).take(address, std::chrono::steady_clock::now())) {
            armLogSummaryTimer();
            return;
        }
    }
    switch (kind) {
    case PeerError::requestTimeout: logError("CLIENT request timeout from " + peer); break;
    case PeerError::replyNotTaken: logError("CLIENT reply not taken, closing the connection from " + peer); break;
    case PeerError::replyBytesOverBudget:
        logError("CLIENT reply bytes over their budget, closing the longest-stalled reader " + peer);
        break;
    }
}

void HTTPServer::Core::armLogSummaryTimer() {
    // Under logMutex. One timer for both kinds, running while anything is counted.
    if (logSummaryTimerArmed || stopped) return;
    logSummaryTimerArmed = true;
    logSummaryTimer.expires_after(options.connectionLogWindow);
    logSummaryTimer.async_wait([self = shared_from_this()](const std::error_code& error) {
        if (error) return;
        {
            std::lock_guard lock(self->logMutex);
            self->logSummaryTimerArmed = false;
        }
        self->flushLogSummaries(false);
    });
}

void HTTPServer::Core::flushLogSummaries(bool all) {
    std::vector<ConnectionLogSummary::Summary> connections;
    std::vector<ConnectionLogSummary::Summary> timeouts;
    std::vector<ConnectionLogSummary::Summary> stalls;
    {
        std::lock_guard lock(logMutex);
        const auto now = std::chrono::steady_clock::now();
        connections = connectionLines.takeSummaries(now, all);
        timeouts = timeoutLines.takeSummaries(now, all);
        stalls = stallLines.takeSummaries(now, all);
        if (!all && (connectionLines.hasCounts() || timeoutLines.hasCounts() || stallLines.hasCounts())) {
            armLogSummaryTimer();
        }
    }
    for (const auto& each : connections) {
        logInfo("CLIENT " + std::to_string(each.count) + " more connections from " + each.address +
                " in the last minute");
    }
    for (const auto& each : timeouts) {
        logError("CLIENT " + std::to_string(each.count) + " more request timeouts from " + each.address +
                 " in the last minute");
    }
    for (const auto& each : stalls) {
        logError("CLIENT " + std::to_string(each.count) + " more replies not taken from " + each.address +
                 " in the last minute");
    }
}

void HTTPServer::Core::listenerReady() {
    std::uint16_t readyPort = 0;
    {
        std::lock_guard lock(mutex);
        if (stopped) return;
        std::error_code error;
        readyPort = listeners.front()->acceptor.local_endpoint(error).port();
        running = true;
        port = readyPort;
        for (std::size_t index = 0; index < listeners.size(); ++index) acceptNext(index);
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

void HTTPServer::Core::listenerFailed(std::uint16_t wantedPort, const std::string& cause) {
    {
        std::lock_guard lock(mutex);
        running = false;
        failed = true;
        failureCause = cause;
    }
    logError("SERVER listener failed");
    // The same failure with its reason, for whoever reads the log without the source.
    logError("SERVER listener failed on port " + std::to_string(wantedPort) + ": " + cause);
    if (reporting() && events.failed) events.failed();
}

void HTTPServer::Core::connectionClosed(std::uint64_t id, const std::string& address, bool evicted, bool logged) {
    {
        auto& shard = *shards[id % shards.size()];
        std::lock_guard lock(shard.mutex);
        shard.connections.erase(id);
    }
    const auto open = uncount(address, evicted);
    if (!reporting()) return;
    if (logged) logInfo("CLIENT disconnected (" + std::to_string(open) + " remaining)");
    reportClients();
}

std::size_t HTTPServer::Core::uncount(const std::string& address, bool evicted) {
    std::lock_guard lock(countMutex);
    if (evicted) --evicting;
    const auto peer = connectionsPerPeer.find(address);
    if (peer != connectionsPerPeer.end() && --peer->second == 0) connectionsPerPeer.erase(peer);
    return --openConnections;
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
    // Whoever is reporting reports the count as it is then, for its own change and for every
    // change made meanwhile; the others leave at once. So no socket thread ever waits for
    // another, and the last report always carries the true count, however accepts and closes
    // race.
    clientsChangePending = true;
    while (clientsChangePending && !reportingClients.exchange(true)) {
        while (clientsChangePending.exchange(false)) events.clientsChanged(openConnections);
        reportingClients = false;
    }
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
    core.crowdedAbove = core.connectionLimit * std::min(core.options.crowdedPercent, 100u) / 100;

    // Socket creation errors go to the caller; nothing is kept.
    asio::ip::tcp::endpoint endpoint(asio::ip::address_v6::any(), static_cast<std::uint16_t>(port));
    std::error_code error;
    auto& acceptor = core.listeners.front()->acceptor;
    openListeningSocket(acceptor, endpoint, /*shared=*/false, error);
    if (error == asio::error::address_family_not_supported) {
        endpoint = asio::ip::tcp::endpoint(asio::ip::address_v4::any(), static_cast<std::uint16_t>(port));
        error.clear();
        openListeningSocket(acceptor, endpoint, /*shared=*/false, error);
    }
    if (error) throw std::system_error(error, "SERVER listener socket");
    core.started = true;

    acceptor.bind(endpoint, error);
    if (!error && core.listeners.size() > 1) {
        // One listening socket per socket thread, so that a new connection wakes one thread
        // instead of every thread waiting on a shared socket (each woken thread's accept then
        // contends for the socket's lock, and the wake-ups are paid by the connecting peer).
        // They share the port through SO_REUSEPORT. The plain bind above comes first and is
        // let go only once it has succeeded: a port anyone holds, another server of this
        // program included, still fails as before. A program of the same user that asks for
        // SO_REUSEPORT itself could share the port; no other can.
        const auto bound = acceptor.local_endpoint(error);
        std::error_code ignored;
        acceptor.close(ignored);
        if (!error) endpoint.port(bound.port());
        for (std::size_t index = 0; !error && index < core.listeners.size(); ++index) {
            auto& listener = core.listeners[index]->acceptor;
            std::error_code listenerError;
            openListeningSocket(listener, endpoint, /*shared=*/true, listenerError);
            if (!listenerError) listener.bind(endpoint, listenerError);
            if (!listenerError) listener.listen(asio::socket_base::max_listen_connections, listenerError);
            if (!listenerError) continue;
            // Without its own socket a thread takes no new connections; the others still do.
            listener.close(ignored);
            if (index == 0) error = listenerError;
        }
    } else if (!error) {
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    if (error) {
        asio::post(core.io, [self = core_, wantedPort = static_cast<std::uint16_t>(port), cause = error.message()] {
            self->listenerFailed(wantedPort, cause);
        });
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
    bool wasRunning = false;
    std::unique_ptr<BonjourAdvertiser> bonjour;
    {
        std::lock_guard lock(core.mutex);
        if (core.stopped.exchange(true)) return;
        wasRunning = core.running;
        core.running = false;
        bonjour = std::move(core.bonjour);
    }
    std::error_code ignored;
    for (auto& listener : core.listeners) {
        std::lock_guard lock(listener->mutex);
        listener->acceptor.close(ignored);
        listener->retry.cancel();
    }
    std::vector<std::shared_ptr<HTTPConnection>> open;
    for (auto& shard : core.shards) {
        std::lock_guard lock(shard->mutex);
        for (auto& [id, connection] : shard->connections) open.push_back(std::move(connection));
        shard->connections.clear();
    }
    bonjour.reset();  // withdraws the advertisement
    for (const auto& connection : open) connection->close();
    {
        std::lock_guard lock(core.logMutex);
        core.logSummaryTimer.cancel();
    }
    core.flushLogSummaries(/*all=*/true);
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

std::optional<std::string> HTTPServer::failureCause() const {
    std::lock_guard lock(core_->mutex);
    return core_->failureCause;
}

}  // namespace mevo::http
