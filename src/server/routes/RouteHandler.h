#pragma once

#include <stdexcept>
#include <string>
#include <variant>

#include "server/http/Reply.h"
#include "server/http/Router.h"
#include "server/routes/RouteContext.h"

namespace mevo::routes {

// The handlers speak the transport's types throughout.
using http::BlockingHandler;
using http::HTTPRequest;
using http::HTTPResponse;
using http::ParkedHandler;
using http::QuickHandler;
using http::QuickParkedHandler;
using http::Reply;
using http::Router;
using http::ShortcutHandler;

// A route's handler in one of the server's forms (server/http/Reply.h): blocking, returning
// the reply or throwing; quick, the same but answering from memory on the socket thread;
// parked, firing its Reply later from any thread (quick parked: started on the socket thread
// for a small body); or a shortcut, answering from memory when it can and blocking on a
// worker when not.
using RouteHandler = std::variant<BlockingHandler, ParkedHandler, QuickHandler, ShortcutHandler, QuickParkedHandler>;

// Builds a route's handler from the context once, when the routes are registered.
using RouteHandlerFactory = RouteHandler (*)(const RouteContext&);

// A failure that has its own status and message, thrown anywhere inside a handler (a
// missing body, an absent service) and answered {"error": message} with that status. Any
// other exception a handler throws is answered 500 with its text.
class RouteError : public std::runtime_error {
public:
    RouteError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

}  // namespace mevo::routes
