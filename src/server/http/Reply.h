#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "server/http/HTTPRequest.h"
#include "server/http/HTTPResponse.h"

namespace mevo::http {

// The handler contract every route uses.
//
// A handler gets the request (path parameters and peer address filled in) and a one-shot
// Reply. Two forms, chosen when the route is registered (Router):
//
//   Blocking (Router::add): HTTPResponse handler(const HTTPRequest&). The common form. It
//   runs on the server's worker pool, may block on services, and returns the response or
//   throws; a thrown error becomes 500 {"error": <what()>}.
//
//   Quick (Router::addQuick): a blocking handler that never blocks: it answers from memory
//   (a published snapshot, the settings) and waits on no service, lock holder or peer. It
//   runs on the socket thread as the request completes, with no hand-off to the workers.
//
//   Shortcut (Router::addShortcut): a quick part that may answer from memory on the socket
//   thread, and a blocking handler the workers run when it does not.
//
//   Parked (Router::addParked): void handler(const HTTPRequest&, Reply). It runs on the
//   worker pool too but should return at once, keeping the Reply and firing it later from
//   any thread; a long poll waits this way without holding a thread. Reply::onCancel tells it
//   when the peer has closed its side first, so it can stop waiting; firing afterwards is
//   still allowed (a peer that only half-closed still gets the reply).
//
// Firing rules: the first fire wins and later ones are ignored. A Reply whose last copy is
// dropped unfired answers 500 and writes an ERROR line, unless the peer was already gone
// (then nothing is sent or logged). Firing never blocks on the network.
class Reply {
public:
    using Sink = std::function<void(HTTPResponse)>;
    // Turns what a handler threw into the response; the server above the transport supplies
    // it (Router::setErrorMap), so error texts are decided in one place.
    using ErrorMap = std::function<HTTPResponse(std::exception_ptr)>;
    // `sink` receives the one response (on the firing thread); `describe` names the request
    // in the ERROR line of a dropped reply; `errorMap` answers fail() (none: internalErrorReply);
    // `abandoned` runs instead of the sink when the reply is dropped unfired after the peer
    // has gone, so the connection can close.
    Reply(Sink sink, std::string describe, ErrorMap errorMap = {}, std::function<void()> abandoned = {});

    // Sends the response. Ignored after the first fire.
    void operator()(HTTPResponse response) const;
    // Sends what the error map makes of `error`. Ignored after the first fire.
    void fail(std::exception_ptr error) const;

    // `callback` runs once, on a server thread, when the peer closes before the reply went out;
    // at once on the calling thread when that has already happened. Keep it short.
    void onCancel(std::function<void()> callback) const;
    bool isCancelled() const;

    // Called by the connection when the peer has gone; runs the cancel callback once.
    void cancel() const;

    struct State;

private:
    std::shared_ptr<State> state_;

    friend class ReplyHandle;
};

// What the connection keeps of a Reply it handed out: enough to cancel it without keeping
// it alive (so that a handler dropping its copies is noticed).
class ReplyHandle {
public:
    ReplyHandle() = default;
    explicit ReplyHandle(const Reply& reply) : state_(reply.state_) {}
    void cancel() const;

private:
    std::weak_ptr<Reply::State> state_;
};

// The transport's own answer to a thrown error: 500 with the error's description ("Reply
// could not be encoded" for a value that cannot be written as JSON, "Unknown error" for
// what is no std::exception).
HTTPResponse internalErrorReply(std::exception_ptr error);

using BlockingHandler = std::function<HTTPResponse(const HTTPRequest&)>;
using ParkedHandler = std::function<void(const HTTPRequest&, Reply)>;
// A BlockingHandler marked as answering without blocking (see Reply above).
struct QuickHandler {
    BlockingHandler handler;
};
// A parked handler that only decodes its request and hands it on: for a body of at most
// `mostBodyBytes` it starts on the socket thread, without a hand-off to the workers and back;
// a larger body is decoded on the worker pool. Either way it fires its Reply later.
struct QuickParkedHandler {
    ParkedHandler handler;
    std::size_t mostBodyBytes = 0;
};
// A blocking handler with a way around the workers: `fromMemory` runs on the socket thread,
// after the gate, and answers what it can from memory under the quick rules; when it gives
// nothing, `handler` runs on the worker pool as any blocking one.
struct ShortcutHandler {
    std::function<std::optional<HTTPResponse>(const HTTPRequest&)> fromMemory;
    BlockingHandler handler;
};

}  // namespace mevo::http
