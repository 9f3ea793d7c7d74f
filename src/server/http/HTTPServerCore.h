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
#include "server/http/ConnectionLogSummary.h"
#include "server/http/ConnectionRoster.h"
#include "server/http/HTTPServer.h"

namespace mevo::http {

class HTTPConnection;

struct HTTPServer::Core : std::enable_shared_from_this<HTTPServer::Core> {
    explicit Core(HTTPServerOptions options);

    // What accept does with a new connection from `address`. The caller holds countMutex, and
    // keeps it until the admitted connection is on the roster: a connection counted but not
    // yet filed could be neither closed for room nor passed over, and a burst at the cap
    // would then be refused with idle sockets open.
    struct Admission {
        bool admitted = false;
        bool crowded = false;                    // past the watermark: a short wait for the first byte
        std::optional<ConnectionRoster::Taken> evict;  // to close for room
        std::optional<std::string> limitLine;    // the minute's limit line, to log
    };
    Admission admit(const std::string& address);

    void acceptNext(std::size_t index);
    void accepted(std::size_t index, const std::error_code& error, asio::ip::tcp::socket socket);
    void listenerReady();
    void listenerFailed(std::uint16_t wantedPort, const std::string& cause);
    // `evicted`: closed to make room (makeRoom); its pending eviction ends with it.
    // `logged`: its "CLIENT connected" line was written, so its "disconnected" line is too.
    void connectionClosed(std::uint64_t id, const std::string& address, bool evicted, bool logged);
    // Takes an admitted connection off the counts; the connections left open.
    std::size_t uncount(const std::string& address, bool evicted = false);
    // Files a connection on the roster under `stage` (off its old filing), or takes it off.
    ConnectionRoster::Filing file(std::optional<ConnectionRoster::Filing> old, ConnectionRoster::Stage stage,
                                  const std::weak_ptr<HTTPConnection>& connection, std::size_t heldBytes = 0);
    void unfile(const ConnectionRoster::Filing& filing);
    // An eviction whose connection had moved on (or closed) meanwhile: for room (`forRoom`),
    // or for reply bytes taken under `key`.
    void evictionDropped(bool forRoom, std::uint64_t key);
    // Counts `bytes` of a reply about to be written; past the budget, the longest-stalled
    // writers are taken to be closed (returned) until the rest fits.
    std::vector<ConnectionRoster::Taken> holdReplyBytes(std::size_t bytes);
    // Gives back reply bytes held by the connection filed under `key`.
    void releaseReplyBytes(std::size_t bytes, std::uint64_t key);
    // The connection and timeout lines of the minute, and the summaries of those left out.
    bool logConnected(const std::string& address);
    // An ERROR line a peer can make the server write over and over: a few per address and
    // window, then counted (a reader closed for reply bytes counts as a reply not taken).
    enum class PeerError { requestTimeout, replyNotTaken, replyBytesOverBudget };
    void logPeerError(PeerError kind, const std::string& address, const std::string& peer);
    void flushLogSummaries(bool all);
    void armLogSummaryTimer();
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
    // The connections that may be closed for room or for reply bytes.
    ConnectionRoster roster;
    // Closed for room but not yet off the counts (their close runs on their own thread).
    std::size_t evicting = 0;
    // Reply bytes held by unfinished writes, and those of writers being closed for them (by
    // the key they were taken under).
    std::size_t replyBytesHeld = 0;
    std::size_t replyBytesReleasing = 0;
    std::unordered_map<std::uint64_t, std::size_t> releasingByKey;

    // Connection and timeout lines, a few per address per window, the rest summarised.
    std::mutex logMutex;
    ConnectionLogSummary connectionLines;
    ConnectionLogSummary timeoutLines;
    ConnectionLogSummary stallLines;
    asio::steady_timer logSummaryTimer;
    bool logSummaryTimerArmed = false;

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
