#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/http/HTTPRequest.h"
#include "server/http/Reply.h"

namespace mevo::http {

// The pieces of a path between "/" characters, empty pieces dropped: "//status/" and "/status"
// both give {"status"}. The router and the gate segment paths the same way.
std::vector<std::string_view> pathSegments(std::string_view path);

// "/images/{id}/thumbnail": literal segments must equal the path's piece exactly (letter case
// included); "{name}" segments match any one piece and capture it.
class RoutePattern {
public:
    struct Literal {
        std::string text;
        bool operator==(const Literal&) const = default;
    };
    struct Parameter {
        std::string name;
        bool operator==(const Parameter&) const = default;
    };
    using Segment = std::variant<Literal, Parameter>;

    explicit RoutePattern(std::string_view text);

    const std::vector<Segment>& segments() const { return segments_; }
    // The captured parameters (empty for a pattern without any), or none.
    std::optional<std::map<std::string, std::string>> match(std::string_view path) const;
    // The same for a path already cut into its pieces (pathSegments).
    std::optional<std::map<std::string, std::string>> match(const std::vector<std::string_view>& pieces) const;

private:
    std::vector<Segment> segments_;
};

// The route list. Filled once, before the server starts, in the fixed registration order;
// only read afterwards (from any thread, without a lock). The first route whose method
// equals the request's and whose pattern matches its path wins; no match is the caller's 404
// (there is no 405, and HEAD is not answered as GET).
//
//     router.add(HTTPRequest::Method::GET, "/status", [&](const HTTPRequest& request) {
//         return HTTPResponse::json(statusRecord(request));
//     });
//     router.addParked(HTTPRequest::Method::GET, "/kioskcommands", [&](const HTTPRequest& request, Reply reply) {
//         commands.waitFor(request, std::move(reply));   // fires later, from any thread
//     });
//     router.addQuick(HTTPRequest::Method::GET, "/status", [&](const HTTPRequest&) {
//         return HTTPResponse::json(published.snapshot());  // memory only: on the socket thread
//     });
//     router.addShortcut(HTTPRequest::Method::GET, "/search", {kept, search});  // kept reply, else a worker
class Router {
public:
    struct Route {
        HTTPRequest::Method method;
        RoutePattern pattern;
        ParkedHandler handler;  // blocking and quick handlers are wrapped into this form
        bool quick = false;     // runs on the socket thread, not the worker pool (QuickHandler)
        bool parked = false;    // answers later through its Reply, holding no thread (addParked)
        // Tried on the socket thread first; `handler` runs on the workers when it gives nothing.
        std::function<std::optional<HTTPResponse>(const HTTPRequest&)> fromMemory;
        // A parked route started on the socket thread for a body of at most this (addQuickParked).
        std::size_t quickBodyBytes = 0;

        // Runs on the socket thread rather than the worker pool.
        bool startsQuick(const HTTPRequest& request) const {
            return quick || (quickBodyBytes > 0 && (!request.body || request.body->size() <= quickBodyBytes));
        }
    };
    struct Match {
        const Route* route;
        std::map<std::string, std::string> parameters;
    };

    void add(HTTPRequest::Method method, std::string_view pattern, BlockingHandler handler);
    void addParked(HTTPRequest::Method method, std::string_view pattern, ParkedHandler handler);
    void addQuickParked(HTTPRequest::Method method, std::string_view pattern, QuickParkedHandler handler);
    void addQuick(HTTPRequest::Method method, std::string_view pattern, QuickHandler handler);
    void addShortcut(HTTPRequest::Method method, std::string_view pattern, ShortcutHandler handler);

    std::optional<Match> match(const HTTPRequest& request) const;
    const std::vector<Route>& routes() const { return routes_; }

    // What every reply of this server makes of a thrown error (Reply::fail); set before start.
    void setErrorMap(Reply::ErrorMap errorMap) { errorMap_ = std::move(errorMap); }
    const Reply::ErrorMap& errorMap() const { return errorMap_; }

private:
    std::vector<Route> routes_;
    Reply::ErrorMap errorMap_;
};

}  // namespace mevo::http
