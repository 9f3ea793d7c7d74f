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
#include <unordered_map>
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

    // What accept does with a new connection from `address`, decided under countMutex.
    struct Admission {
        bool admitted = false;
        bool crowded = false;                    // past the watermark: a short wait for the first byte
        std::uint64_t arrival = 0;
        std::shared_ptr<HTTPConnection> evict;   // to close for room
        std::optional<std::string> limitLine;    // the minute's limit line, to log
    };
    Admission admit(const std::string& address);

    void acceptNext(std::size_t index);
    void accepted(std::size_t index, const std::error_code& error, asio::ip::tcp::socket socket);
    void listenerReady();
    void listenerFailed(std::uint16_t wantedPort, const std::string& cause);
    // `evicted`: closed to make room (makeRoom); its pending eviction ends with it.
    void connectionClosed(std::uint64_t id, const std::string& address, bool evicted = false);
    // Takes an admitted connection off the counts; the connections left open.
    std::size_t uncount(const std::string& address, bool evicted = false);
    // A connection still waiting for its request, by arrival; it leaves the list once its
    // request is complete or it closes (either may come first; leaving twice is harmless).
    void startWaiting(std::uint64_t arrival, const std::weak_ptr<HTTPConnection>& connection);
    void stopWaiting(std::uint64_t arrival);
    // An eviction whose connection had completed its request (or closed) meanwhile.
    void evictionDropped();
    void reportClients();
    // Takes `length` bytes of the shared body budget; false when they do not fit.
    bool reserveBody(std::size_t length);
    void releaseBody(std::size_t length);
    // True until the owner has released the server: afterwards nothing is reported.
    bool reporting() const { return !released.load(); }

    const HTTPServerOptions options;
    // One context per socket thread, each run by that thread alone: a connection lives on
    // one context from accept to close, so its steps never wait for a hand-off between
    // threads.
    std::vector<std::unique_ptr<asio::io_context>> socketContexts;
    asio::io_context& io;  // socketContexts.front(): the bound listener's
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
    asio::thread_pool workers;
    std::vector<std::thread> ioThreads;

    // Written before start(), read-only afterwards.
    Router router;
    RequestGate gate;
    HTTPServerEvents events;

    std::atomic<bool> released = false;
    std::atomic<bool> stopped = false;

    // One listening socket per socket context, sharing the port (HTTPServer::start): each
    // thread accepts the connections it then serves, so no thread is busier than the rest, a
    // new connection never waits for a wake-up of another thread, and it wakes one thread,
    // not all. Its mutex is shared with stop() alone.
    struct Listener {
        explicit Listener(asio::io_context& context) : acceptor(context), retry(context) {}
        std::mutex mutex;
        asio::ip::tcp::acceptor acceptor;
        asio::steady_timer retry;
    };
    std::vector<std::unique_ptr<Listener>> listeners;  // one per socket context

    // The connections each socket thread serves, so that accepting and closing on one thread
    // never wait for another; stop() is the only other visitor. Ids are `index` modulo the
    // number of shards.
    struct ConnectionShard {
        std::mutex mutex;
        std::uint64_t nextId = 0;
        std::unordered_map<std::uint64_t, std::shared_ptr<HTTPConnection>> connections;
    };
    std::vector<std::unique_ptr<ConnectionShard>> shards;  // one per socket context

    // The counts the limits are checked against: held for a few instructions per accept and
    // close, never across a system call.
    std::mutex countMutex;
    std::atomic<std::size_t> openConnections = 0;  // changed under countMutex, read by the reports without it
    std::unordered_map<std::string, std::size_t> connectionsPerPeer;  // by remote address
    std::size_t connectionLimit = 0;                                   // in all; set by start()
    std::size_t crowdedAbove = 0;                                      // set by start()
    std::optional<std::chrono::steady_clock::time_point> lastLimitLine;
    // Connections without a complete request, oldest arrival first: the ones closed for room.
    std::uint64_t nextArrival = 0;
    std::map<std::uint64_t, std::weak_ptr<HTTPConnection>> waiting;
    // Closed for room but not yet off the counts (their close runs on their own thread).
    std::size_t evicting = 0;

    // A change to report, and whether a thread is reporting (reportClients()).
    std::atomic<bool> clientsChangePending = false;
    std::atomic<bool> reportingClients = false;

    std::mutex mutex;  // guards everything below
    bool started = false;
    bool running = false;
    bool failed = false;
    std::optional<std::uint16_t> port;
    std::optional<std::string> failureCause;

    std::atomic<std::int64_t> bodyBytesHeld = 0;
    std::unique_ptr<BonjourAdvertiser> bonjour;
};

}  // namespace mevo::http
