#pragma once

// The server's shared insides: kept alive by the HTTPServer and by every open connection, so
// sockets and timers never outlive the io_context they belong to.

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/BonjourAdvertiser.h"
#include "server/http/HTTPServer.h"

namespace mevo::http {

class HTTPConnection;

struct HTTPServer::Core : std::enable_shared_from_this<HTTPServer::Core> {
    explicit Core(HTTPServerOptions options);

    void acceptNext();  // with `mutex` held
    void accepted(const std::error_code& error, asio::ip::tcp::socket socket);
    void listenerReady();
    void listenerFailed();
    void connectionClosed(std::uint64_t id);
    void reportClients();
    // Takes `length` bytes of the shared body budget; false when they do not fit.
    bool reserveBody(std::size_t length);
    void releaseBody(std::size_t length);
    // True until the owner has released the server: afterwards nothing is reported.
    bool reporting() const { return !released.load(); }

    // The next socket thread's context, taking turns.
    asio::io_context& nextSocketContext();

    const HTTPServerOptions options;
    // One context per socket thread, each run by that thread alone: a connection lives on
    // one context from accept to close, so its steps never wait for a hand-off between
    // threads. The listener runs on the first.
    std::vector<std::unique_ptr<asio::io_context>> socketContexts;
    asio::io_context& io;  // the listener's: socketContexts.front()
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::size_t nextContext = 0;  // guarded by `mutex`, like every acceptNext()
    asio::thread_pool workers;
    std::vector<std::thread> ioThreads;

    // Written before start(), read-only afterwards.
    Router router;
    RequestGate gate;
    HTTPServerEvents events;

    std::atomic<bool> released = false;
    std::mutex reportMutex;  // orders clientsChanged reports

    std::mutex mutex;  // guards everything below
    asio::ip::tcp::acceptor acceptor;
    asio::steady_timer acceptRetry;
    bool started = false;
    bool stopped = false;
    bool running = false;
    bool failed = false;
    std::optional<std::uint16_t> port;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::shared_ptr<HTTPConnection>> connections;
    std::map<std::string, std::size_t> connectionsPerPeer;  // by remote address
    std::size_t connectionLimit = 0;                         // in all; set by start()
    std::optional<std::chrono::steady_clock::time_point> lastLimitLine;

    std::atomic<std::int64_t> bodyBytesHeld = 0;
    std::unique_ptr<BonjourAdvertiser> bonjour;
};

}  // namespace mevo::http
