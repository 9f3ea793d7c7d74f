/*
 * Runs a scripted HTTP or HTTPS service on a thread of its own, with a coroutine for each
 * connection. A connection reads a request, picks the reply, records the request, sends the reply
 * with its scripted fault and then reads on or ends. Tests add scripts and read results from other
 * threads, so scripts, records and counters share one mutex, and one condition variable announces
 * new requests and finished replies. Stopping ends the thread first and then destroys the context
 * along with the connections suspended in it.
 */
#include "support/FakeHttpServer.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ssl.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "server/http/RequestReader.h"
#include "support/TestCertificate.h"

namespace mevo::testing {
namespace {

using asio::ip::tcp;
using asio::use_awaitable;

std::string reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 404: return "Not Found";
    default: return "Status";
    }
}

// Suspends only the calling coroutine; the one thread goes on serving the other connections.
asio::awaitable<void> pause(std::chrono::steady_clock::duration duration) {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(use_awaitable);
}

// Until the fake stops (its context is then torn down with this frame).
asio::awaitable<void> stallForever() {
    for (;;) co_await pause(std::chrono::hours(1));
}

struct Script {
    std::deque<FakeReply> queued;
    FakeHttpServer::Responder responder;
};

}  // namespace

struct FakeHttpServer::State {
    // Declared before the context: streams in coroutine frames use it until the context goes.
    asio::ssl::context tls{asio::ssl::context::tls_server};
    // Held by pointer so that `stop` can destroy it while the recorded requests stay readable.
    std::unique_ptr<asio::io_context> context = std::make_unique<asio::io_context>();
    std::thread thread;
    // Set before the thread starts and not changed afterwards, so it needs no lock.
    bool https = false;

    mutable std::mutex mutex;
    // Notified for new requests and for finished replies alike; each waiter checks its own count.
    mutable std::condition_variable arrived;
    std::map<std::pair<std::string, std::string>, Script> scripts;  // guarded by mutex
    std::vector<RecordedRequest> recorded;                          // guarded by mutex
    std::size_t accepted = 0;                                       // guarded by mutex
    std::size_t replied = 0;                                        // guarded by mutex

    FakeReply replyFor(const http::HTTPRequest& request) {
        FakeHttpServer::Responder responder;
        {
            // The lock covers only the lookup. A queued reply is moved out and so is used once,
            // while the responder is copied and serves again and again.
            const std::lock_guard lock(mutex);
            const auto found = scripts.find({std::string(toString(request.method)), request.path});
            if (found != scripts.end()) {
                auto& script = found->second;
                if (!script.queued.empty()) {
                    FakeReply reply = std::move(script.queued.front());
                    script.queued.pop_front();
                    return reply;
                }
                responder = script.responder;
            }
        }
        // Outside the lock: a responder may look at what the fake has seen.
        if (responder) return responder(request);
        return FakeReply::text(404, "{\"error\":\"Not found\"}", "application/json");
    }

    void record(RecordedRequest request) {
        const std::lock_guard lock(mutex);
        recorded.push_back(std::move(request));
        arrived.notify_all();
    }

    // Reads one request; none when the client left first. `pending` carries bytes that came
    // after it on the same connection.
    template <typename Stream>
    asio::awaitable<std::optional<RecordedRequest>> readRequest(Stream& stream, std::string& pending) {
        // The reader parses the request while `buffer` keeps the raw bytes, from which the head
        // and target are cut afterwards.
        http::RequestReader reader(http::RequestReader::Limits{});
        std::string buffer = std::move(pending);
        pending.clear();
        // Leftover bytes are fed first: they may already hold a whole request, and waiting on the
        // socket would then stall.
        auto status = reader.feed(buffer);
        char chunk[16 * 1024];
        while (status == http::RequestReader::Status::incomplete) {
            std::size_t read = 0;
            try {
                read = co_await stream.async_read_some(asio::buffer(chunk), use_awaitable);
            } catch (const std::exception&) {
                co_return std::nullopt;
            }
            buffer.append(chunk, read);
            status = reader.feed(std::string_view(chunk, read));
        }
        if (status != http::RequestReader::Status::complete) co_return std::nullopt;
        RecordedRequest recorded{reader.request(), {}, {}};
        const auto headEnd = *http::HTTPRequest::headerEnd(buffer);
        recorded.head = buffer.substr(0, headEnd);
        // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
        // from 4, "/a?b=1".
        const auto firstSpace = recorded.head.find(' ');
        const auto secondSpace = recorded.head.find(' ', firstSpace + 1);
        recorded.target = recorded.head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        // The 4 steps over the blank line's "\r\n\r\n". With the head ending at 100, a 20-byte
        // body and 150 bytes read, 124 are consumed and 26 are kept for the next request.
        const auto consumed = headEnd + 4 + static_cast<std::size_t>(recorded.request.contentLength().value_or(0));
        pending = buffer.substr(std::min(consumed, buffer.size()));
        co_return recorded;
    }

    // Sends `reply`; false when the connection must close afterwards.
    template <typename Stream>
    asio::awaitable<bool> answer(Stream& stream, tcp::socket& socket, const FakeReply& reply, bool headRequest) {
        using Fault = FakeReply::Fault;
        while (reply.heldUntil && !reply.heldUntil->released()) co_await pause(std::chrono::milliseconds(5));
        // These faults replace the whole reply, so they are dealt with before a head is built. The
        // remaining ones send a normal head first and are handled further down.
        switch (reply.fault) {
        case Fault::drop: socket.close(); co_return false;
        case Fault::reset:
            // A linger time of zero makes the close send a reset instead of an orderly end.
            socket.set_option(asio::socket_base::linger(true, 0));
            socket.close();
            co_return false;
        case Fault::stallBeforeHead: co_await stallForever(); co_return false;
        case Fault::notHttp:
            co_await asio::async_write(stream, asio::buffer(reply.body), use_awaitable);
            socket.close();
            co_return false;
        default: break;
        }
        const bool endless = reply.fault == Fault::endlessBody;
        // The connection can stay open only if the client can tell where the body ends. A 5-byte
        // body announced as 10 must close, or the client would wait for 5 bytes that never come;
        // announced as 5 it stays open.
        const bool closeAfter = endless || reply.noLength || (reply.announcedLength && *reply.announcedLength != reply.body.size());
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        if (!endless && !reply.noLength) {
            head += "Content-Length: " + std::to_string(reply.announcedLength.value_or(reply.body.size())) + "\r\n";
        }
        if (closeAfter) head += "Connection: close\r\n";
        head += "\r\n";
        co_await asio::async_write(stream, asio::buffer(head), use_awaitable);
        // A HEAD reply carries the headers of the full reply but no body, so the body faults below
        // do not apply to it.
        if (headRequest) co_return !closeAfter;

        switch (reply.fault) {
        case Fault::stallMidBody:
            // A `stallAfterBytes` beyond the body's length sends the whole body and then stalls.
            co_await asio::async_write(stream, asio::buffer(reply.body.substr(0, reply.stallAfterBytes)), use_awaitable);
            co_await stallForever();
            co_return false;
        case Fault::drip:
            for (const char byte : reply.body) {
                co_await asio::async_write(stream, asio::buffer(&byte, 1), use_awaitable);
                co_await pause(reply.dripInterval);
            }
            break;
        case Fault::endlessBody: {
            const std::string block(16 * 1024, 'x');
            // Left only by an exception: once the client has gone the write throws, and
            // `connection` catches it.
            for (;;) co_await asio::async_write(stream, asio::buffer(block), use_awaitable);
        }
        default: co_await asio::async_write(stream, asio::buffer(reply.body), use_awaitable); break;
        }
        if (closeAfter) socket.close();
        co_return !closeAfter;
    }

    // Handles the connection's requests strictly one after another. `stream` carries the data,
    // while `socket` is the TCP socket beneath it, which the faults close directly; without TLS
    // both are the same object.
    template <typename Stream>
    asio::awaitable<void> serve(Stream& stream, tcp::socket& socket) {
        std::string pending;
        for (;;) {
            auto request = co_await readRequest(stream, pending);
            if (!request) co_return;
            // Read now, because the request is moved into the records before the reply is sent.
            const bool headRequest = request->request.method == http::HTTPRequest::Method::HEAD;
            const FakeReply reply = replyFor(request->request);
            // Recorded before anything is sent, so a client that has its answer can count on
            // finding its request here. A responder runs earlier and does not yet see the request
            // it is answering.
            record(std::move(*request));
            const bool keepOpen = co_await answer(stream, socket, reply, headRequest);
            {
                const std::lock_guard lock(mutex);
                // Counted only after `answer` returns, so a reply that is held back or stalled is
                // not included.
                ++replied;
                arrived.notify_all();
            }
            if (!keepOpen) co_return;
        }
    }

    asio::awaitable<void> connection(tcp::socket socket) {
        try {
            if (https) {
                asio::ssl::stream<tcp::socket> stream(std::move(socket), tls);
                co_await stream.async_handshake(asio::ssl::stream_base::server, use_awaitable);
                // Passing the layer below TLS lets a fault cut the TCP connection without a TLS
                // goodbye.
                co_await serve(stream, stream.next_layer());
            } else {
                co_await serve(socket, socket);
            }
        } catch (const std::exception&) {
            // The client left or the handshake failed: the connection just ends.
        }
    }

    asio::awaitable<void> acceptLoop(tcp::acceptor acceptor) {
        for (;;) {
            tcp::socket socket = co_await acceptor.async_accept(use_awaitable);
            {
                const std::lock_guard lock(mutex);
                ++accepted;
            }
            // Started on its own, so that a stalled connection does not keep the next client from
            // being accepted.
            asio::co_spawn(*context, connection(std::move(socket)), asio::detached);
        }
    }
};

FakeReply FakeReply::text(int status, std::string body, std::string contentType) {
    FakeReply reply;
    reply.status = status;
    reply.headers.emplace_back("Content-Type", std::move(contentType));
    reply.body = std::move(body);
    return reply;
}

FakeReply FakeReply::redirect(int status, std::string location) {
    FakeReply reply;
    reply.status = status;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

FakeReply FakeReply::misbehaving(Fault fault) {
    FakeReply reply;
    // Only the fault is set; a caller fills in the body, interval or byte count the fault uses.
    reply.fault = fault;
    return reply;
}

FakeHttpServer::FakeHttpServer(bool https) : state_(std::make_unique<State>()), https_(https) {
    state_->https = https;
    if (https) {
        const auto certificate = TestCertificate::make();
        // The certificate goes in before the listener exists, so no handshake can start without
        // it.
        state_->tls.use_certificate_chain(asio::buffer(certificate.certificatePem));
        state_->tls.use_private_key(asio::buffer(certificate.privateKeyPem), asio::ssl::context::pem);
    }
    // Port 0 lets the system choose a free one, which is read back below. The acceptor listens
    // from here on, so a client that connects before the thread runs simply waits in the queue.
    tcp::acceptor acceptor(*state_->context, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    port_ = acceptor.local_endpoint().port();
    asio::co_spawn(*state_->context, state_->acceptLoop(std::move(acceptor)), asio::detached);
    // The accept loop has work pending at all times, which keeps `run` from returning before
    // `stop`.
    state_->thread = std::thread([context = state_->context.get()] { context->run(); });
}

FakeHttpServer::~FakeHttpServer() { stop(); }

void FakeHttpServer::stop() {
    // Lets a test stop the fake itself and the destructor call this again without effect.
    if (!state_->context) return;
    state_->context->stop();
    // The thread must have left `run` before the context is destroyed below.
    if (state_->thread.joinable()) state_->thread.join();
    // Tearing the context down destroys every connection's frame, and so closes its socket.
    state_->context.reset();
}

std::string FakeHttpServer::url(std::string_view pathAndQuery) const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(pathAndQuery);
}

void FakeHttpServer::enqueue(const std::string& method, const std::string& path, FakeReply reply) {
    const std::lock_guard lock(state_->mutex);
    // The first use of a method and path creates its script; later replies queue behind earlier
    // ones.
    state_->scripts[{method, path}].queued.push_back(std::move(reply));
}

void FakeHttpServer::respond(const std::string& method, const std::string& path, Responder responder) {
    const std::lock_guard lock(state_->mutex);
    // Replaces an earlier responder for the same method and path and leaves queued replies in
    // place.
    state_->scripts[{method, path}].responder = std::move(responder);
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
    const std::lock_guard lock(state_->mutex);
    return state_->recorded;
}

bool FakeHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds deadline) const {
    std::unique_lock lock(state_->mutex);
    // Counts from the fake's start, not from this call, so it returns at once when enough requests
    // are already in.
    return state_->arrived.wait_for(lock, deadline, [&] { return state_->recorded.size() >= count; });
}

bool FakeHttpServer::waitForReplies(std::size_t count, std::chrono::milliseconds deadline) const {
    std::unique_lock lock(state_->mutex);
    return state_->arrived.wait_for(lock, deadline, [&] { return state_->replied >= count; });
}

std::size_t FakeHttpServer::acceptedConnections() const {
    const std::lock_guard lock(state_->mutex);
    return state_->accepted;
}

}  // namespace mevo::testing
