#pragma once

#include <span>

#include "server/http/HTTPRequest.h"
#include "server/http/Router.h"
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

// Appends one route. What its handler throws is answered through the router's error map
// (ErrorReplies, set by registerRoutes): a RouteError with its own status and message.
void addRoute(Router& router, HTTPRequest::Method method, std::string_view path, RouteHandler handler);

// Appends every row of routeTable() to `router`, each handler built from `context`, in
// order, and sets the router's error map. Call once per new server object, before it starts
// listening.
void registerRoutes(Router& router, const RouteContext& context);

}  // namespace mevo::routes
