#pragma once

#include <span>

#include "server/HTTPRequest.h"
#include "server/Router.h"
#include "server/routes/RouteHandler.h"

namespace mevo::routes {

// One row of the kiosk API: method, path pattern, the handler's name and its factory.
struct RouteRow {
    HTTPRequest::Method method;
    const char* path;
    const char* handlerName;
    RouteHandlerFactory factory;
};

// The 64 routes in registration order, which is also the order they are tried in.
std::span<const RouteRow> routeTable();

// Appends one route whose handler answers a RouteError with its own status and message.
void addRoute(Router& router, HTTPRequest::Method method, std::string_view path, RouteHandler handler);

// Appends every row of routeTable() to `router`, each handler built from `context`, in
// order. Call once per new server object, before it starts listening. A RouteError thrown
// by a handler is answered with its own status and message.
void registerRoutes(Router& router, const RouteContext& context);

}  // namespace mevo::routes
